/*
 * Centres a dialog's outer frame on its owner's and then takes the margins off again to set the
 * dialog's client geometry. A hidden owner that has a planned frame, stored as a dynamic property,
 * is centred on that plan instead.
 */
#include "app/placement/centring.h"

#include "app/placement/framewatch.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr char PlannedFrame[] = "kolvenPlannedFrame";

QRect frameOf(const QWidget *window)
{
    const QVariant planned = window->property(PlannedFrame);
    if (!window->isVisible() && planned.isValid())
        return planned.toRect();
    return window->geometry().marginsAdded(FrameWatch::marginsOf(window));
}

} // namespace

void centreOnOwner(QWidget *dialog, const QMargins &frame)
{
    const QWidget *owner = dialog->parentWidget();
    if (!owner || !dialog->isVisible())
        return;
    const QRect ownerFrame = frameOf(owner->window());
    const QMargins own = frame.isNull() ? FrameWatch::marginsOf(owner->window()) : frame;
    const QSize outer = dialog->size().grownBy(own);
    // Integer halves: an owner 800 wide and a dialog 300 wide give the left edge as owner.left +
    // 250.
    const QPoint corner(ownerFrame.left() + (ownerFrame.width() - outer.width()) / 2,
                        ownerFrame.top() + (ownerFrame.height() - outer.height()) / 2);
    dialog->setGeometry(QRect(corner, outer).marginsRemoved(own));
}

void setPlannedFrame(QWidget *window, const QRect &frame) { window->setProperty(PlannedFrame, frame); }
