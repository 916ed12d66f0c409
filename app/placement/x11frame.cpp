/*
 * Reads the frame an X11 window manager reports, through XCB on Qt's own connection; without X11
 * support the functions answer nothing. extents reads the property in one blocking round trip and
 * converts it to Qt's pixels. requestExtents asks the manager through a client message to the root
 * window, then polls extents until the answer or the deadline. isExtentsChange picks the property
 * notifications for that atom from native events.
 */
#include "app/placement/x11frame.h"

#include <QGuiApplication>
#include <QWindow>

#if defined(KOLVEN_XCB) && QT_CONFIG(xcb)

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <string_view>

#include <cstdlib>
#include <memory>
#include <thread>

namespace x11frame {
namespace {

// Null when no application exists or the platform is not xcb; each public function checks this
// first, so off X11 they do nothing.
xcb_connection_t *connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// XCB replies are allocated with malloc and the caller must free them, so each reply is held with
// std::free as deleter.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// With only_if_exists 0 the server creates the atom if it does not exist yet; a failed reply gives
// XCB_ATOM_NONE.
xcb_atom_t atomNamed(std::string_view name)
{
    xcb_connection_t *c = connection();
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.data()), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Asked once: atoms live as long as the display.
xcb_atom_t extentsAtom()
{
    static const xcb_atom_t atom = atomNamed("_NET_FRAME_EXTENTS");
    return atom;
}

xcb_window_t rootOf(xcb_connection_t *c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// Whether the running window manager lists the atom in _NET_SUPPORTED.
bool managerSupports(xcb_connection_t *c, xcb_atom_t atom)
{
    const xcb_atom_t supported = atomNamed("_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE || atom == XCB_ATOM_NONE)
        return false;
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, rootOf(c), supported, XCB_ATOM_ATOM, 0, 4096), nullptr),
        &std::free);
    // Type and format are checked before the bytes are read as 32-bit atoms; the length is in
    // bytes, hence the division.
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, atom) != atoms + count;
}

} // namespace

bool available() { return connection() != nullptr; }

std::optional<QMargins> extents(const QWindow *window)
{
    xcb_connection_t *c = connection();
    // A window with no native handle is left alone, since winId would create one.
    if (!c || !window || !window->handle() || extentsAtom() == XCB_ATOM_NONE)
        return std::nullopt;
    const auto id = xcb_window_t(window->winId());
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, extentsAtom(), XCB_ATOM_CARDINAL, 0, 4), nullptr),
        &std::free);
    // Four 32-bit cardinals make exactly 16 bytes; any other shape is not trusted as extents.
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32
        || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    // The property holds left, right, top, bottom in the screen's pixels;
    // the widgets count in Qt's, which QT_SCALE_FACTOR makes larger.
    const auto *v = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    const qreal scale = window->devicePixelRatio();
    const auto logical = [scale](quint32 pixels) { return qRound(pixels / scale); };
    // The property's order is left, right, top, bottom and QMargins takes left, top, right,
    // bottom. At a ratio of 2, 8 screen pixels give 4, and 3 give 2 (1.5 rounded).
    return QMargins(logical(v[0]), logical(v[2]), logical(v[1]), logical(v[3]));
}

void requestExtents(const QWindow *window, std::chrono::milliseconds wait)
{
    xcb_connection_t *c = connection();
    // Nothing is asked when the property is already set.
    if (!c || !window || !window->handle() || extents(window))
        return;
    const xcb_atom_t request = atomNamed("_NET_REQUEST_FRAME_EXTENTS");
    if (!managerSupports(c, request))
        return;
    // Zeroed, so the request's data words are all 0; the message carries only its type and window.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = request;
    // The manager selects substructure redirect on the root window, so a message sent there with
    // these masks reaches it.
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
    // The answer is a property the manager sets on the window. Qt's event
    // queue is left alone: the property is read until it is there, each
    // read a round trip to the server.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Each check blocks on a round trip; the loop ends at the first answer or once the deadline
    // has passed.
    while (!extents(window) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

bool isExtentsChange(const void *nativeEvent, quintptr windowId)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(nativeEvent);
    // The 0x80 bit marks events sent by another client, so it is masked off before the type is
    // compared.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *property = static_cast<const xcb_property_notify_event_t *>(nativeEvent);
    return property->window == windowId && property->atom == extentsAtom();
}

} // namespace x11frame

#else

// Built without X11: the frame is always Qt's own reading.
namespace x11frame {

bool available() { return false; }

std::optional<QMargins> extents(const QWindow *) { return std::nullopt; }

void requestExtents(const QWindow *, std::chrono::milliseconds) {}

bool isExtentsChange(const void *, quintptr) { return false; }

} // namespace x11frame

#endif
