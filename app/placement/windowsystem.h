#pragma once

#include <QRect>

class QWidget;

// What the window system lets a program do with its windows.
namespace windowsystem {

// Whether a program places its own windows and learns where they are. Not
// so on Wayland: the compositor places every window and tells no program
// where.
[[nodiscard]] bool placesWindows();

// The screen area, in Qt's pixels, that a window of the widget opens within:
// the whole screen where the program places its windows, else the part that
// panels leave free, since the compositor keeps the window there.
[[nodiscard]] QRect placementArea(const QWidget *widget);

} // namespace windowsystem
