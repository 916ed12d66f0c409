#include "dialogs.h"

#include <QFileDialog>

namespace {

const QString Title = QStringLiteral("Kolven");

constexpr qsizetype LineLength = 40;

// Where a line of Japanese may break: after a blank or closing punctuation,
// before an opening bracket; never inside a word of kana or letters.
bool breaksBefore(const QString &line, qsizetype i)
{
    static const QString after = QStringLiteral("、。）」 ・：");
    static const QString before = QStringLiteral("（「");
    return after.contains(line[i - 1]) || before.contains(line[i]);
}

// One paragraph in lines of at most about LineLength characters.
QStringList wrapped(QString line)
{
    QStringList lines;
    while (line.size() > LineLength) {
        qsizetype at = LineLength;
        while (at > 0 && !breaksBefore(line, at))
            --at;
        if (at == 0)
            at = LineLength;
        lines.append(line.first(at));
        line.remove(0, at);
    }
    lines.append(line);
    return lines;
}

// Texts use CR LF as the files do; a message box wants LF alone. A box
// wraps Japanese at any character, inside a word too, so long lines are
// broken here first, short enough for the box to keep them.
QString forDisplay(const QString &text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines;
    for (const QString &paragraph : unified.split(u'\n'))
        lines += wrapped(paragraph);
    return lines.join(u'\n');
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
