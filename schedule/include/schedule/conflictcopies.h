#pragma once

#include "schedule/datafolder.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace schedule {

// A copy of the data file that a sync tool kept beside it when two
// computers changed the file while apart: the other computer's lines,
// which are in no view until the user moves them into the data file.
struct ConflictCopy {
    QString name; // the file's name in the data folder
    QDate date;   // the day the name carries
    friend bool operator==(const ConflictCopy &, const ConflictCopy &) = default;
};

// The conflict copies of KOLVEN.DAT among names, by the names the tools
// give them, in their case: Syncthing's
// "KOLVEN.sync-conflict-20261212-101500-ABCDEFG.DAT", Nextcloud's
// "KOLVEN (conflicted copy 2026-12-12 101500).DAT" (a user name may come
// before the date, and the time may be left out) and Dropbox's "KOLVEN (名前's conflicted copy 2026-12-12).DAT"
// (a number may follow the date). Oldest first, then by name; empty when none.
[[nodiscard]] std::vector<ConflictCopy> conflictCopies(const QStringList &names);

// The conflict copies in the data folder of paths; empty when none or when
// the folder cannot be listed.
[[nodiscard]] std::vector<ConflictCopy> conflictCopiesBeside(const DataPaths &paths);

} // namespace schedule
