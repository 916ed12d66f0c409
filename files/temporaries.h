#pragma once

#include <QFileDevice>
#include <QString>

namespace files {

// A write's temporary file is named after its file and six letters or
// digits, from the start or, where the system has unnamed files, just
// before the rename; a write cut short leaves it behind. Writers that hold
// their folder's lock note each temporary file (the file it stands in for
// and its identity on disk) in a list in that folder, and the next writer
// removes the noted files still there, and the list. Files the user named
// alike are never touched: they are not on the list. Where the system gives
// files no identity (see platform/identity.h), nothing is noted.

// Notes in list that file, open, is the temporary file of a write to path.
void noteTemporary(const QFileDevice &file, const QString &path, const QString &list);

// Removes the files noted in list that are still there, then list.
void removeNotedTemporaries(const QString &list);

} // namespace files
