#pragma once

#include "layout.h"

#include "schedule/grammar.h"

#include <QDate>
#include <QString>

#include <functional>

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

// Starts the program with its main window; the exit status.
int Main();

} // namespace Start
