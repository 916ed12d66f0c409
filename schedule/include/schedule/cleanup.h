#pragma once

#include "schedule/datafile.h"
#include "schedule/datafolder.h"
#include "schedule/error.h"

#include <QDate>
#include <QString>

#include <optional>

namespace schedule {

// What clean-up does to the files: the new data file and the lines to
// append to the archive, both as bytes in the data file's own encoding and
// line break.
struct CleanPlan {
    QByteArray data;
    QByteArray archive;
    int archived = 0;
};

// One-off entries whose date plus after-days lies before today go to the
// archive in file order; empty lines go; line 1 stays first, whole; every
// other line stays with its bytes, in key order.
[[nodiscard]] CleanPlan planClean(const DataFile &file, QDate today, int noticeAfter);

// Whether planClean on today moves the line (a line after line 1) to the
// archive; false for comments, empty lines and every line it keeps.
[[nodiscard]] bool isArchivedOn(const QString &line, QDate today, int noticeAfter);

struct CleanResult {
    enum class Outcome { Moved, NothingToClean, Failed };
    Outcome outcome = Outcome::Failed;
    int archived = 0;                   // lines moved; after a failure, those left in both files
    QString archivePath;                // where the lines went
    Errors error;                       // for Failed: what failed, then what the files were left as
    files::Warnings warnings;           // for the others: what went wrong after the data file was replaced
    std::optional<files::Error> notice; // told with any outcome, not a failure (see WriteSession::notice)

    // False when a file could not be read or written, or something went
    // wrong after the data file was replaced.
    [[nodiscard]] bool ok() const { return outcome != Outcome::Failed && warnings.isEmpty(); }
};

// Runs the clean-up on the folder's files, holding its lock: the data
// file is read, the archive appended and synced, and only then is the data
// file replaced, while it still holds the bytes read. A record beside the
// files lets the next writer finish or undo a run that is cut short, so
// every line ends up in exactly one file. noticeAfter is the after-days in
// force; without it, the header's (the defaults when it is damaged).
[[nodiscard]] CleanResult DataClean(const DataPaths &paths, QDate today, std::optional<int> noticeAfter = std::nullopt);

} // namespace schedule
