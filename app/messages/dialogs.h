#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Every message box and file dialog the program shows goes through here, so
// that tests can read what would be shown and give the answers.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box with an OK button.
    virtual void tell(QWidget *parent, QMessageBox::Icon icon, const QString &text);

    // A question; the button the user chose.
    virtual QMessageBox::StandardButton ask(QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton);

    // The file-open dialog; the chosen file's full path, empty when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &startPath);
};
