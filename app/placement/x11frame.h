#pragma once

#include <QMargins>

#include <chrono>
#include <optional>

class QWindow;

// The frame an X11 window manager says it drew around a window, read from
// the window's _NET_FRAME_EXTENTS property.
//
// Qt's own reading guesses from the window tree while the manager has not
// yet set the property, and that guess can be wrong for a moment (the frame
// not yet around the window); the property is the manager's own word.
namespace x11frame {

// Whether the program runs on an X11 display, where this reading applies.
[[nodiscard]] bool available();

// The window's frame widths in Qt's pixels (the screen's divided by the
// window's device pixel ratio); nullopt when the manager has not set them
// (yet, or ever: some managers never tell) or the window is not on X11.
[[nodiscard]] std::optional<QMargins> extents(const QWindow *window);

// Asks the window manager, before the window is first shown, which frame it
// will draw around it (_NET_REQUEST_FRAME_EXTENTS), so that the window can be
// placed right at once instead of moved once it shows; waits up to wait for
// the answer. A manager that does not offer this is not asked.
void requestExtents(const QWindow *window, std::chrono::milliseconds wait);

// Whether a native event tells that the frame widths of the window with the
// given id have changed.
[[nodiscard]] bool isExtentsChange(const void *nativeEvent, quintptr windowId);

} // namespace x11frame
