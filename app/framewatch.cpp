#include "framewatch.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

FrameWatch::FrameWatch(QWidget *window, std::function<void()> changed)
    : QObject(window), m_window(window), m_changed(std::move(changed))
{
    window->winId();
    window->windowHandle()->installEventFilter(this);
    m_margins = marginsOf(window);
}

QRect FrameWatch::outerGeometry() const
{
    return m_window->geometry().marginsAdded(m_margins);
}

QMargins FrameWatch::marginsOf(const QWidget *window)
{
    const QWindow *native = window->windowHandle();
    const QMargins m = native ? native->frameMargins() : QMargins();
    if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
        return {};
    return m;
}

void FrameWatch::check()
{
    // QWidget::frameGeometry() keeps a copy of the frame that can go stale;
    // the native window reads the window manager's own word.
    const QMargins now = marginsOf(m_window);
    if (now == m_margins)
        return;
    m_margins = now;
    m_changed();
}

bool FrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Expose:
    case QEvent::WindowStateChange:
        // Checked once the widget has taken in the event, so that the
        // callback sees the widget's new geometry.
        QMetaObject::invokeMethod(this, &FrameWatch::check, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
