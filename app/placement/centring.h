#pragma once

#include <QMargins>

class QWidget;

// Puts a dialog's frame in the middle of its owner's frame. frame is the
// dialog's own, empty until the window manager tells it; the owner's then
// stands for it, since the same manager draws both. Does nothing for a
// hidden dialog or one without an owner.
void centreOnOwner(QWidget *dialog, const QMargins &frame);
