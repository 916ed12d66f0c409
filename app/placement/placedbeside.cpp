#include "app/placement/placedbeside.h"

#include "app/placement/beside.h"
#include "app/placement/framewatch.h"
#include "app/placement/windowsystem.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <utility>

PlacedBeside::PlacedBeside(QWidget *window, const FrameWatch *ownerFrame, QList<const QWidget *> keepClear)
    : QObject(window),
      m_window(window),
      m_frame(new FrameWatch(window)),
      m_ownerFrame(ownerFrame),
      m_keepClear(std::move(keepClear))
{
    connect(m_frame, &FrameWatch::marginsChanged, this, &PlacedBeside::frameChanged);
    window->installEventFilter(this);
}

void PlacedBeside::show()
{
    if (!m_window->isVisible()) {
        // Hidden and shown again, a window keeps the place it had.
        if (!m_opened && windowsystem::placesWindows())
            place(m_frame->margins());
        m_opened = true;
        m_window->show();
    }
    m_window->raise();
    m_window->activateWindow();
}

// Until the window manager has framed the window, its frame is taken to be
// the owner's: the same manager draws both.
void PlacedBeside::place(const QMargins &frame)
{
    const QMargins outer = frame.isNull() ? m_ownerFrame->margins() : frame;
    const QWidget *owner = m_window->parentWidget();
    // Shown, the window grows to what its layout needs.
    const QSize smallest = m_window->minimumSizeHint().expandedTo(m_window->minimumSize());
    beside::Input in;
    in.owner = m_ownerFrame->outerGeometry();
    in.keepClear = keepClearOnScreen();
    in.wanted = m_window->size().expandedTo(smallest).grownBy(outer);
    in.smallest = smallest.grownBy(outer);
    in.area = (owner ? owner : m_window)->screen()->availableGeometry();
    m_window->setGeometry(beside::place(in).marginsRemoved(outer));
    m_standIn = frame.isNull();
}

// A maximized window's frame is not its normal one.
void PlacedBeside::frameChanged()
{
    const QMargins now = m_frame->margins();
    if (m_standIn && !now.isNull() && m_window->windowState() == Qt::WindowNoState)
        place(now);
}

QRect PlacedBeside::keepClearOnScreen() const
{
    QRect all;
    for (const QWidget *control : m_keepClear)
        all |= QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    return all;
}

bool PlacedBeside::eventFilter(QObject *watched, QEvent *event)
{
    // From its first closing on, the place is the user's.
    if (watched == m_window && event->type() == QEvent::Hide)
        m_standIn = false;
    return QObject::eventFilter(watched, event);
}
