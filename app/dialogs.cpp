#include "dialogs.h"

#include <QFileDialog>

namespace {

const QString Title = QStringLiteral("Kolven");

// Texts use CR LF as the files do; a message box wants LF alone.
QString forDisplay(const QString &text)
{
    QString shown = text;
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

void Dialogs::tell(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, Title, forDisplay(text), QMessageBox::Ok, parent);
    box.exec();
}

QMessageBox::StandardButton Dialogs::ask(QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(QMessageBox::Question, Title, forDisplay(text), buttons, parent);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString Dialogs::openFileName(QWidget *parent, const QString &startPath)
{
    return QFileDialog::getOpenFileName(parent, QString(), startPath);
}
