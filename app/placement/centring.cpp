#include "app/placement/centring.h"

#include "app/placement/framewatch.h"

#include <QWidget>

void centreOnOwner(QWidget *dialog, const QMargins &frame)
{
    const QWidget *owner = dialog->parentWidget();
    if (!owner || !dialog->isVisible())
        return;
    const QMargins ownerMargins = FrameWatch::marginsOf(owner->window());
    const QRect ownerFrame = owner->window()->geometry().marginsAdded(ownerMargins);
    const QMargins own = frame.isNull() ? ownerMargins : frame;
    const QSize outer = dialog->size().grownBy(own);
    const QPoint corner(ownerFrame.left() + (ownerFrame.width() - outer.width()) / 2,
                        ownerFrame.top() + (ownerFrame.height() - outer.height()) / 2);
    dialog->setGeometry(QRect(corner, outer).marginsRemoved(own));
}
