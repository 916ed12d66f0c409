#include "app/placement/framewatch.h"
#include "app/placement/x11frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

FrameWatch::FrameWatch(QWidget *window) : QObject(window), m_window(window)
{
    window->winId();
    window->windowHandle()->installEventFilter(this);
    if (x11frame::available())
        QCoreApplication::instance()->installNativeEventFilter(this);
    // Known before the window shows, it is placed right the first time.
    x11frame::requestExtents(window->windowHandle(), std::chrono::milliseconds(200));
    m_margins = marginsOf(window);
}

FrameWatch::~FrameWatch()
{
    if (x11frame::available())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

QRect FrameWatch::outerGeometry() const { return m_window->geometry().marginsAdded(m_margins); }

QMargins FrameWatch::marginsOf(const QWidget *window)
{
    const QWindow *native = window->windowHandle();
    // On X11 Qt guesses the frame from the window tree until the manager
    // sets the property, and the guess made while the manager is still
    // framing the window is wrong; only the manager's word counts there.
    if (x11frame::available())
        return x11frame::extents(native).value_or(QMargins());
    const QMargins m = native ? native->frameMargins() : QMargins();
    if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
        return {};
    return m;
}

void FrameWatch::check()
{
    const QMargins now = marginsOf(m_window);
    if (now == m_margins)
        return;
    m_margins = now;
    emit marginsChanged();
}

// Checked once the event has been handled, so that the signal's receivers
// see the widget's new geometry.
void FrameWatch::checkLater() { QMetaObject::invokeMethod(this, &FrameWatch::check, Qt::QueuedConnection); }

bool FrameWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType == "xcb_generic_event_t" && m_window->windowHandle()
        && x11frame::isExtentsChange(message, m_window->windowHandle()->winId()))
        checkLater();
    return false;
}

bool FrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Expose:
    case QEvent::WindowStateChange:
        checkLater();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
