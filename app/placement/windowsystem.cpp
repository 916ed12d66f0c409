/*
 * Decides from Qt's platform name whether the program places its windows, and from that which part
 * of the screen a window opens in.
 */
#include "app/placement/windowsystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace windowsystem {

bool placesWindows()
{
    // "wayland", "wayland-egl" and the like.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QRect placementArea(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    return placesWindows() ? screen->geometry() : screen->availableGeometry();
}

} // namespace windowsystem
