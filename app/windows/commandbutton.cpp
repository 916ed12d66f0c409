/*
 * Takes an unambiguous shortcut itself, focusing and clicking the button at once; ambiguous
 * shortcuts and other events go to QPushButton.
 */
#include "app/windows/commandbutton.h"

#include <QShortcutEvent>

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

bool CommandButton::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
        setFocus(Qt::ShortcutFocusReason);
        click();
        return true;
    }
    return QPushButton::event(event);
}
