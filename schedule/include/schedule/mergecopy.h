#pragma once

#include "schedule/datafolder.h"
#include "schedule/error.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace schedule {

// What became of merging a copy of the data file (a sync tool's conflict
// copy) into the data file.
struct CopyMerge {
    // Added: lines were added. NothingNew: the data file or the archive
    // already held every line. Failed: nothing was written.
    enum class Outcome { Added, NothingNew, Failed };
    Outcome outcome = Outcome::Failed;
    QStringList added;                  // for Added: the lines, in the copy's order
    Errors error;                       // for Failed: why, then CopyNotMerged
    std::optional<files::Error> notice; // what to tell all the same (see WriteSession::notice)
};

// Appends to the data file of paths each line of the file at copy that
// neither the data file nor its archive holds: every line after line 1
// (the copy's header), empty ones aside, once, in the copy's order. Both
// files are read as the data file is (their own encoding, line breaks and
// limits); the lines are written in the data file's encoding and line
// break, holding the folder's write session. All or nothing: a line the
// data file's encoding cannot hold, or a data file that would go beyond
// its limits, adds none. The copy is never changed.
[[nodiscard]] CopyMerge mergeCopy(const QString &copy, const DataPaths &paths);

} // namespace schedule
