#pragma once

#include <QDate>
#include <QString>

#include <functional>

class Dialogs;

// What the main window and the options dialog are started with: the
// command line, the program's folder and settings file, today's date, the
// message boxes and the end of the program. Tests give their own.
struct Environment {
    QString argumentText; // the command line after the program name
    QString programFolder;
    QString iniFile;
    std::function<QDate()> today;
    Dialogs *dialogs = nullptr;
    std::function<void()> endProgram;
};
