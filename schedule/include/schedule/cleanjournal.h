#pragma once

#include "schedule/datafolder.h"
#include "schedule/error.h"

#include "files/fence.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace schedule {

// Clean-up changes two files: it appends to the archive, then replaces the
// data file. Before it touches either, it records what it is about to do
// beside them; a run cut short at any instant (killed, power lost) leaves
// that record, and the next writer of the folder finishes or undoes the
// run from it, so that every moved line is in exactly one of the files.
// The archive is always the folder's own (DataPaths::archive).
struct CleanIntent {
    bool archiveExisted = false;
    qint64 archiveSize = 0; // before the append
    QByteArray lines;       // what is appended
    QByteArray oldData;     // the data file before
    QByteArray newData;     // the data file after
};

// Writes the record to the folder's journal, synced to disk; nothing, or
// why it could not be written. Each step that changes a file here and below
// first asks fence (see files/fence.h), and stops with its error.
[[nodiscard]] std::optional<files::Error> recordIntent(const DataPaths &paths, const CleanIntent &intent,
                                                       const files::Fence &fence = {});

// Removes the record once both files are as intended; nothing, or the
// fence's error (the record then stays).
[[nodiscard]] std::optional<files::Error> forgetIntent(const DataPaths &paths, const files::Fence &fence = {});

// Brings the archive in line with the data file after a run that left its
// record in the folder's journal, and removes the record. The appended
// lines stay in the archive when the data file was replaced, or no longer
// holds them; else the run's own bytes are taken out of the archive (it is
// removed when the run made it and it holds nothing else), and nothing
// else: lines appended after them stay. Nothing happens without a record.
// Only a well-formed record that is a regular file of this user or root (no
// link), of at most a few KiB, and that names the folder's archive is
// acted on, and only while the archive past its old end holds the run's
// bytes. Nothing, or why the record cannot be resolved (one of the Record
// failures, or the fence's; the record then stays, and nothing is changed
// but what the sentence says).
[[nodiscard]] std::optional<Error> recoverIntent(const DataPaths &paths, const files::Fence &fence = {});

} // namespace schedule
