#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Puts a dialog's frame in the middle of its owner's frame. frame is the
// dialog's own, empty until the window manager tells it; the owner's then
// stands for it, since the same manager draws both. Does nothing for a
// hidden dialog or one without an owner.
void centreOnOwner(QWidget *dialog, const QMargins &frame);

// The frame, in Qt's pixels, a window not yet shown will be shown at. A box
// shown before its owner is mapped is centred there: until the owner is
// mapped its geometry says nothing sure (showing a window it owns may give
// it a native window of a default size).
void setPlannedFrame(QWidget *window, const QRect &frame);
