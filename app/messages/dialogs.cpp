/*
 * Shows every message box through MessageBox, so its text is broken between words and its frame
 * centred on the owner, and opens files through OpenFileDialog; each call is modal and returns
 * once the user answers.
 */
#include "app/messages/dialogs.h"

#include "app/messages/messagebox.h"
#include "app/windows/filedialog.h"

void Dialogs::tell(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    MessageBox box(icon, text, QMessageBox::Ok, parent);
    box.exec();
}

QMessageBox::StandardButton Dialogs::ask(QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton)
{
    MessageBox box(QMessageBox::Question, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString Dialogs::openFileName(QWidget *parent, const QString &startPath)
{
    OpenFileDialog dialog(parent, startPath);
    // A cancelled dialog and an accepted one with no selection both give the empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
