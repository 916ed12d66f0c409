#pragma once

#include "layout.h"

#include "schedule/grammar.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class Dialogs;

namespace Start {

// The values the whole program shares for as long as it runs.
struct Shared {
    layout::Constants layout;
    QString DatFile;
    QString OldFile;
    schedule::NoticeDays notice; // NoticeBefore and NoticeAfter
    QDate LastShownDay;
};

// What the main window is started with. Tests give their own folder,
// settings file, day, dialogs and end of the program.
struct Environment {
    QString argumentText;  // the command line after the program name
    QString programFolder;
    QString iniFile;
    std::function<QDate()> today;
    Dialogs *dialogs = nullptr;
    std::function<void()> endProgram;
};

// The layout constants, set in the order the layout rule builds on them.
[[nodiscard]] layout::Constants layoutConstants();

// The text a command line of exactly "--help" or "--version" asks for, to
// print instead of opening the window; nothing for any other command line,
// which names the data folder.
[[nodiscard]] std::optional<QString> answerWithoutWindow(const QString &argumentText);

// Starts the program with its main window for the command line after the
// program name; the exit status.
int Main(const QString &argumentText);

} // namespace Start
