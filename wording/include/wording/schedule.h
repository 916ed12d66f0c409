#pragma once

#include "schedule/cleanup.h"
#include "schedule/conflictcopies.h"
#include "schedule/error.h"
#include "schedule/merge.h"
#include "schedule/mergecopy.h"

#include <QString>
#include <QStringList>

#include <vector>

#include <QStringView>

namespace wording {

// What is said when line 1 of the data file is no valid header: the
// entries are read with the default notice days meanwhile.
inline constexpr QStringView DamagedHeaderMessage = u"告知日数設定が破損しています。修正してください。";

// The sentence that tells the error, naming its file and reason.
[[nodiscard]] QString say(const schedule::Error &error);

// The sentences of each, one after another; empty when none.
[[nodiscard]] QString say(const schedule::Errors &errors);

// What the user is told of a clean-up, line by line.
[[nodiscard]] QStringList cleanReport(const schedule::CleanResult &result);

// What kolven-cli check says of one conflict copy: its name, its date and
// what to do.
[[nodiscard]] QString conflictCopyFinding(const schedule::ConflictCopy &copy);

// The note the window and the reminder give of the copies, one sentence
// that names each with its date and says what to do; empty when none.
[[nodiscard]] QString conflictCopiesNote(const std::vector<schedule::ConflictCopy> &copies);

// The question asked when the edit and another program both changed line 1
// of the data file: it names the line each answer keeps. Yes saves the
// edit with its line 1; no saves nothing and leaves the edit as it is.
[[nodiscard]] QString headerConflictQuestion(const QString &datFile, const schedule::HeaderConflict &conflict);

// What kolven-cli merge prints of a merge that was done: the lines added,
// or that there were none, and that the copy is left for the user to delete.
[[nodiscard]] QStringList copyMergeReport(const QString &copy, const QString &datFile,
                                          const schedule::CopyMerge &merge);

} // namespace wording
