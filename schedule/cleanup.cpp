#include "schedule/cleanup.h"

#include "files/numeric.h"
#include "schedule/calendar.h"
#include "schedule/cleanjournal.h"
#include "schedule/grammar.h"
#include "schedule/sortedlist.h"
#include "schedule/writesession.h"

#include "files/filewrite.h"

#include <QFileInfo>

namespace schedule {

namespace {

// Whether an entry is a one-off date whose date plus after-days lies before
// today; lines whose fields or token values cannot be read are kept.
bool isExpired(const QString &line, qsizetype space, DayNumber today, int noticeAfter)
{
    const QString dateText = line.first(space);
    if (!cleanupTakesAsOneOff(dateText))
        return false;
    const QString token = cleanupToken(QStringView(line).sliced(space + 1));
    const auto days = tokenDays(token, NoticeDays{0, noticeAfter});
    if (!days)
        return false;
    const QStringList parts = dateText.split(u'/');
    const auto year = files::fieldToInteger(parts[0]);
    const auto month = files::fieldToInteger(parts[1]);
    const auto day = files::fieldToInteger(parts[2]);
    if (!year || !month || !day)
        return false;
    const DayNumber date = MakeDate(*year, *month, *day);
    if (!toDate(date))
        return false;
    return date + days->after < today;
}

CleanResult failed(const Errors &error) { return {CleanResult::Outcome::Failed, 0, {}, error, {}, {}}; }

CleanResult nothingToClean() { return {CleanResult::Outcome::NothingToClean, 0, {}, {}, {}, {}}; }

// After a replace that failed once the lines were appended. The data file
// may now be another program's, made from the new content while that was
// in place for an instant, so the record decides, as after a run cut
// short: the lines stay in the archive only when the data file no longer
// holds them.
CleanResult settledByTheRecord(const DataPaths &paths, const Error &message, int moved,
                               const files::AppendResult &archived, const files::Fence &fence)
{
    if (std::optional<Error> error = recoverIntent(paths, fence))
        return failed({message, *error});
    const QFileInfo archive(paths.archive);
    const bool cutBack = archived.existed ? archive.size() == archived.oldSize : !archive.exists();
    if (cutBack)
        return failed({message, Error{.what = Failure::NothingMoved}});
    return failed({message, Error{.what = Failure::MovedLinesStay, .otherPath = paths.archive, .count = moved}});
}

// The clean-up itself, once the session holds the folder.
CleanResult cleanIn(const DataPaths &paths, QDate today, std::optional<int> noticeAfter, const files::Fence &fence)
{
    const QString &datFile = paths.data;
    const QString &oldFile = paths.archive;
    const LoadResult loaded = readDataFile(datFile);
    if (!loaded.file)
        return failed({*loaded.error});
    const DataFile &file = *loaded.file;
    const CleanPlan plan = planClean(file, today, noticeAfter.value_or(headerOf(file.lines).notice.after));
    if (plan.data == file.bytes)
        return nothingToClean();
    // A file that was just under the limit must not come out over it.
    if (sizeRefusal(datFile, plan.data.size()))
        return failed({Error{.what = Failure::CleanWouldBeTooLarge, .path = datFile}});

    files::AppendResult archived;
    if (plan.archived > 0) {
        const QFileInfo archive(oldFile);
        const CleanIntent intent{archive.exists(), archive.size(), plan.archive, file.bytes, plan.data};
        if (const std::optional<files::Error> error = recordIntent(paths, intent, fence))
            return failed({fromFiles(*error), Error{.what = Failure::NothingMoved}});
        archived = files::appendLines(oldFile, plan.archive, file.lineBreak, fence);
        if (archived.error) {
            // The record stays when the lock was lost: it is the next
            // holder's to resolve.
            (void)forgetIntent(paths, fence);
            return failed({fromFiles(*archived.error), Error{.what = Failure::DataFileUnchanged}});
        }
    }
    // The data file is replaced only while it holds what was read, so that
    // lines another program added meanwhile are neither lost nor archived twice.
    const files::ReplaceResult replaced = files::replaceUnchangedFile(datFile, plan.data, file.bytes, TemporaryPrefix,
                                                                      fence);
    if (replaced.status != files::ReplaceResult::Status::Replaced) {
        const Error message = replaced.status == files::ReplaceResult::Status::ChangedOnDisk
            ? Error{.what = Failure::CleanChangedMidway, .path = datFile}
            : fromFiles(*replaced.error);
        if (plan.archived == 0)
            return failed({message});
        // A writer that lost its lock leaves everything to the one that took
        // it over: the record tells that one what this run did.
        if (const std::optional<files::Error> lost = files::lostLock(fence))
            return failed(replaced.error == lost ? Errors{fromFiles(*lost)} : Errors{message, fromFiles(*lost)});
        if (replaced.status == files::ReplaceResult::Status::Failed)
            return settledByTheRecord(paths, message, plan.archived, archived, fence);
        if (const std::optional<files::Error> undone = files::undoAppend(oldFile, archived.existed, archived.oldSize,
                                                                         archived.written, TemporaryPrefix, fence)) {
            // The record stays: the next writer cuts the archive back.
            CleanResult r = failed(
                {message, fromFiles(*undone),
                 Error{.what = Failure::MovedLinesGoNextTime, .otherPath = oldFile, .count = plan.archived}});
            r.archived = plan.archived;
            return r;
        }
        if (const std::optional<files::Error> lost = forgetIntent(paths, fence))
            return failed({message, fromFiles(*lost)});
        return failed({message, Error{.what = Failure::NothingMoved}});
    }
    if (const std::optional<files::Error> lost = forgetIntent(paths, fence)) {
        // The data file is replaced and the lines archived: the record left
        // behind is resolved by the next writer to the same end.
        CleanResult r{CleanResult::Outcome::Moved, plan.archived, oldFile, {}, {}, {}};
        r.warnings = replaced.warnings;
        r.warnings.append(*lost);
        return r;
    }
    CleanResult r = plan.archived == 0 ? nothingToClean()
                                       : CleanResult{CleanResult::Outcome::Moved, plan.archived, oldFile, {}, {}, {}};
    r.warnings = replaced.warnings;
    return r;
}

} // namespace

CleanPlan planClean(const DataFile &file, QDate today, int noticeAfter)
{
    CleanPlan plan;
    if (file.lines.isEmpty())
        return plan;
    QStringList keyed;
    QList<qsizetype> keptLines;
    for (qsizetype i = 1; i < file.lines.size(); ++i) {
        const QString &line = file.lines[i];
        if (line.isEmpty())
            continue;
        if (line.startsWith(u';')) {
            keyed.append(QStringLiteral("999 ") + line);
            keptLines.append(i);
            continue;
        }
        if (isArchivedOn(line, today, noticeAfter)) {
            plan.archive += file.rawLine(i) + file.lineBreak;
            ++plan.archived;
            continue;
        }
        keyed.append(keyedItem(line));
        keptLines.append(i);
    }
    // Line 1 stays first and whole; every line keeps its stored bytes.
    plan.data = file.head() + file.rawLine(0) + file.lineBreak;
    for (qsizetype k : sortedOrder(keyed))
        plan.data += file.rawLine(keptLines[k]) + file.lineBreak;
    return plan;
}

bool isArchivedOn(const QString &line, QDate today, int noticeAfter)
{
    if (line.startsWith(u';'))
        return false;
    const qsizetype space = line.indexOf(u' ');
    return space >= 1 && isExpired(line, space, dayNumber(today), noticeAfter);
}

CleanResult DataClean(const DataPaths &paths, QDate today, std::optional<int> noticeAfter)
{
    std::variant<WriteSession, Error> session = WriteSession::begin(paths);
    if (const auto *error = std::get_if<Error>(&session))
        return failed({*error});
    CleanResult r = cleanIn(paths, today, noticeAfter, std::get<WriteSession>(session).fence());
    r.notice = std::get<WriteSession>(session).notice();
    return r;
}

} // namespace schedule
