#pragma once

#include "schedule/error.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace schedule {

// A vdir is a folder of calendar files, one event in each, which khal reads
// and vdirsyncer keeps in step with a CalDAV server. The program's events
// there are files named by their UID, which ends in "@kolven"; files of any
// other name, and files of that name whose content gives another UID, are
// the user's or another program's and are never touched.

// One event of the mirror: its UID and its calendar, a VCALENDAR holding
// that event alone.
struct VdirEvent {
    QByteArray uid;
    QByteArray calendar;
};

// Hands each event of the mirror to take, in turn; take returns false to
// stop early (a failed write).
using VdirEvents = std::function<void(const std::function<bool(const VdirEvent &)> &take)>;

// What a mirror changed, and where it could not.
struct VdirResult {
    int added = 0;
    int changed = 0;
    int removed = 0;
    Errors errors; // one per file that could not be made, replaced or removed
};

// Makes folder, and the folders it lies in, where missing; nothing when it
// is there afterwards, else why not.
[[nodiscard]] std::optional<Error> makeVdir(const QString &folder);

// Makes folder hold exactly events among the program's files: an event
// without a file gets one, a file whose event changed is replaced, and the
// program's files of events that are gone are removed. A file is rewritten
// only when more than its DTSTAMP changed, so that a run with no change
// writes nothing. Each file is written whole (a temporary file renamed into
// place) and only while it still holds what was read, so that a sync
// writing into the folder meanwhile is never overwritten: that file is an
// error, and the next run takes it up. folder is made when it is missing.
[[nodiscard]] VdirResult mirrorToVdir(const QString &folder, const VdirEvents &events);

} // namespace schedule
