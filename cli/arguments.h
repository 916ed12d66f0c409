#pragma once

#include "schedule/icalendar.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace cli {

// The command line of kolven-cli: a command, its options and an optional
// data folder.
struct Arguments {
    QString command;
    std::optional<QDate> date; // --date
    std::optional<QDate> from; // --from
    std::optional<QDate> to;   // --to
    QString line;              // add: the line to add
    QString copy;              // merge: the file whose lines to add
    QString vdir;              // vdir: the folder of event files
    schedule::Alarms alarms;   // --alarm and --all-day-alarm
    QString folder;            // empty when none was named
    bool force = false;        // --force
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Arguments arguments;
    QString error; // a sentence naming the argument; empty when all is well
};

// Reads the arguments after the program name. Options may stand anywhere
// before a "--"; everything after it is a command, add's line, merge's file or a folder,
// also when it starts with '-'. With --help or --version nothing else is
// checked.
[[nodiscard]] ParseResult parseArguments(const QStringList &args);

[[nodiscard]] QString usage();

} // namespace cli
