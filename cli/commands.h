#pragma once

#include "arguments.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

namespace cli {

// What a command prints and its exit status: 0 success, 1 a file or data
// problem (for check: a line reported), 2 a usage error.
struct Outcome {
    QString out; // standard output, LF line breaks
    QString err; // standard error
    int status = 0;
    QByteArray bytes; // standard output after out, written unchanged
    // Standard output after bytes, handed to write as it is made, when the
    // command writes more than it should hold in memory; write says false
    // when standard output takes no more.
    std::function<void(const std::function<bool(QByteArrayView)> &write)> stream;
};

// Runs the command for the data file in folder, today being today; now is
// the time a calendar export is stamped with.
[[nodiscard]] Outcome runCommand(const Arguments &arguments, const QString &folder, QDate today, const QDateTime &now);

} // namespace cli
