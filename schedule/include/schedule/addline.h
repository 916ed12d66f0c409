#pragma once

#include "schedule/check.h"
#include "schedule/editing.h"

#include <QDate>
#include <QString>

#include <vector>

namespace schedule {

// What became of a line to add to the data file.
struct AddResult {
    // Added: the line is the file's last line. Reported: check finds fault
    // with it. Refused: nothing was written. Failed: the write failed and
    // was undone as far as the error says.
    enum class Outcome { Added, Reported, Refused, Failed };
    Outcome outcome = Outcome::Refused;
    int line = 0;                       // for Added and Reported: its number in the file, from 1
    std::vector<Finding> findings;      // what check says of that line (with force, added all the same)
    Errors error;                       // for Refused and Failed: why, then NotAdded
    std::optional<files::Error> notice; // for Added: what to tell all the same (see WriteSession::notice)
};

// Appends line to the data file in folder, holding the folder's write
// session, in the file's own encoding, byte order mark and line break. A
// missing folder is made or refused as missing says; a missing or empty
// data file is first given the header a new file starts with. Checked on
// today as `check` would check the file with the line; with force, what
// check finds does not stop it. Refused whatever force says: an empty line,
// one with a line break or a control character other than a tab, one the
// file's encoding cannot hold or that would not read back as given, and one
// that takes the file beyond the limits its reader enforces.
[[nodiscard]] AddResult addLine(const QString &folder, MissingFolder missing, const QString &line, QDate today,
                                bool force);

} // namespace schedule
