// Does what the window does when the user saves: reads the data file as
// edit mode begins, adds a line where the caret is, and saves (as after the
// user said to keep the edited line 1, with a third argument "overwrite").
// Prints the outcome: "saved", "changed" (line 1 changed on both sides: the
// window would ask) or the error. For tests that run it beside other writers.
#include "schedule/editing.h"
#include "wording/schedule.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool overwrite = argc == 4 && std::strcmp(argv[3], "overwrite") == 0;
    if (argc != 3 && !overwrite) {
        std::fputs("usage: save_once FOLDER LINE [overwrite]\n", stderr);
        return 2;
    }
    schedule::DataEdit edit(schedule::DataPaths::inFolder(QString::fromLocal8Bit(argv[1])));
    const schedule::DataEdit::Begun begun = edit.begin(QDate(2001, 8, 10), schedule::NoticeDays{});
    if (begun.error) {
        std::puts(qPrintable(wording::say(*begun.error)));
        return 1;
    }
    QString text = begun.text;
    text.insert(begun.caret, QString::fromLocal8Bit(argv[2]));
    const schedule::DataEdit::Saved saved = edit.save(text, overwrite);
    switch (saved.outcome) {
    case schedule::DataEdit::Outcome::Saved:
        std::puts("saved");
        return 0;
    case schedule::DataEdit::Outcome::ChangedOnDisk:
        std::puts("changed");
        return 0;
    default:
        std::puts(qPrintable(saved.error ? wording::say(*saved.error) : QString()));
        return 1;
    }
}
