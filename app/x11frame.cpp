/*
 * Reads the window manager's _NET_FRAME_EXTENTS property for a window over XCB, and tells whether
 * a native event changes it, so the frame around a window can be known from the window manager
 * itself. Without XCB in the build, or with no X11 connection at run time, available() is false
 * and extents() gives nothing, so the caller must rely on Qt's own reading. extents() and
 * isExtentsChange() share one interned atom.
 */
#include "x11frame.h"

#include <QGuiApplication>
#include <QWindow>

#if defined(KOLVEN_XCB) && QT_CONFIG(xcb)

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace x11frame {
namespace {

xcb_connection_t *connection()
{
    // qGuiApp is null before a QGuiApplication exists, and nativeInterface gives null on any
    // platform other than xcb.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Asked once: atoms live as long as the display.
xcb_atom_t extentsAtom()
{
    // The lambda runs on the first call only, and its result is kept for the rest of the run; if
    // that one request fails, XCB_ATOM_NONE stays and extents() then gives nothing.
    static const xcb_atom_t atom = [] {
        xcb_connection_t *c = connection();
        const char name[] = "_NET_FRAME_EXTENTS";
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }();
    return atom;
}

} // namespace

bool available()
{
    return connection() != nullptr;
}

std::optional<QMargins> extents(const QWindow *window)
{
    xcb_connection_t *c = connection();
    if (!c || !window || !window->handle() || extentsAtom() == XCB_ATOM_NONE)
        return std::nullopt;
    const auto id = xcb_window_t(window->winId());
    // Asks for four 32-bit values from the start of the property, typed CARDINAL.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, extentsAtom(), XCB_ATOM_CARDINAL, 0, 4), nullptr),
        &std::free);
    // Exactly 16 bytes, that is four 32-bit values; any other shape is taken as no reading.
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    // The property holds left, right, top, bottom in the screen's pixels;
    // the widgets count in Qt's, which QT_SCALE_FACTOR makes larger.
    const auto *v = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    const qreal scale = window->devicePixelRatio();
    const auto logical = [scale](quint32 pixels) { return qRound(pixels / scale); };
    // QMargins takes left, top, right, bottom, so v[2] (top) goes second; with a ratio of 2, a
    // left edge of 8 screen pixels becomes 4.
    return QMargins(logical(v[0]), logical(v[2]), logical(v[1]), logical(v[3]));
}

bool isExtentsChange(const void *nativeEvent, quintptr windowId)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(nativeEvent);
    // The high bit marks events sent by another client, so masking it lets those count as well.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *property = static_cast<const xcb_property_notify_event_t *>(nativeEvent);
    return property->window == windowId && property->atom == extentsAtom();
}

} // namespace x11frame

#else

// Built without X11: the frame is always Qt's own reading.
namespace x11frame {

bool available()
{
    return false;
}

std::optional<QMargins> extents(const QWindow *)
{
    return std::nullopt;
}

bool isExtentsChange(const void *, quintptr)
{
    return false;
}

} // namespace x11frame

#endif
