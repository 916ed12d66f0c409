#pragma once

#include "arguments.h"

#include <QString>

namespace cli {

// What a command prints and its exit status: 0 success, 1 a file or data
// problem, 2 a usage error.
struct Outcome {
    QString out; // standard output, LF line breaks
    QString err; // standard error
    int status = 0;
};

// Runs the command for the data file in folder, today being today.
[[nodiscard]] Outcome runCommand(const Arguments &arguments, const QString &folder, QDate today);

} // namespace cli
