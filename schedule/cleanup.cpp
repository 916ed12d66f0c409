#include "schedule/cleanup.h"

#include "schedule/calendar.h"
#include "schedule/cleanjournal.h"
#include "schedule/grammar.h"
#include "files/numeric.h"
#include "schedule/sortedlist.h"
#include "schedule/writesession.h"

#include "files/filewrite.h"
#include "files/reasons.h"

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

CleanResult failed(const QString &error)
{
    return {CleanResult::Outcome::Failed, 0, {}, error, {}, {}};
}

CleanResult nothingToClean()
{
    return {CleanResult::Outcome::NothingToClean, 0, {}, {}, {}, {}};
}

QStringList withWarning(QStringList report, const QString &warning)
{
    if (!warning.isEmpty())
        report << QString() << warning;
    return report;
}

// After a replace that failed once the lines were appended. The data file
// may now be another program's, made from the new content while that was
// in place for an instant, so the record decides, as after a run cut
// short: the lines stay in the archive only when the data file no longer
// holds them.
CleanResult settledByTheRecord(const DataPaths &paths, const QString &message, int moved,
                               const files::AppendResult &archived)
{
    if (const QString error = recoverIntent(paths); !error.isEmpty())
        return failed(message + error);
    const QFileInfo archive(paths.archive);
    const bool cutBack = archived.existed ? archive.size() == archived.oldSize : !archive.exists();
    if (cutBack)
        return failed(message + QStringLiteral("何も移動していません。"));
    return failed(message + QStringLiteral("データファイルにない %1 行は %2 に移動してあります。")
                                .arg(moved)
                                .arg(files::native(paths.archive)));
}

// The clean-up itself, once the session holds the folder.
CleanResult cleanIn(const DataPaths &paths, QDate today, std::optional<int> noticeAfter)
{
    const QString &datFile = paths.data;
    const QString &oldFile = paths.archive;
    const LoadResult loaded = readDataFile(datFile);
    if (!loaded.file)
        return failed(loaded.error);
    const DataFile &file = *loaded.file;
    const CleanPlan plan = planClean(file, today, noticeAfter.value_or(headerOf(file.lines).notice.after));
    if (plan.data == file.bytes)
        return nothingToClean();
    // A file that was just under the limit must not come out over it.
    if (!sizeRefusal(datFile, plan.data.size()).isEmpty())
        return failed(QStringLiteral("整理するとデータファイル %1 が扱える大きさ（%2 MB）を超えるため、整理をやめました。何も移動していません。")
                          .arg(files::native(datFile), QString::number(MaxDataFileBytes / (1024 * 1024))));

    files::AppendResult archived;
    if (plan.archived > 0) {
        const QFileInfo archive(oldFile);
        const CleanIntent intent{archive.exists(), archive.size(), plan.archive, file.bytes, plan.data};
        if (const QString error = recordIntent(paths, intent); !error.isEmpty())
            return failed(error + QStringLiteral("何も移動していません。"));
        archived = files::appendLines(oldFile, plan.archive, file.lineBreak);
        if (!archived.error.isEmpty()) {
            forgetIntent(paths);
            return failed(archived.error + QStringLiteral("データファイルは変更していません。"));
        }
    }
    // The data file is replaced only while it holds what was read, so that
    // lines another program added meanwhile are neither lost nor archived twice.
    const files::ReplaceResult replaced = files::replaceUnchangedFile(datFile, plan.data, file.bytes, TemporaryPrefix);
    if (replaced.status != files::ReplaceResult::Status::Replaced) {
        const QString message = replaced.status == files::ReplaceResult::Status::ChangedOnDisk
            ? QStringLiteral("データファイル %1 が整理の途中でほかのプログラムに変更されたため、整理をやめました。")
                  .arg(files::native(datFile))
            : replaced.error;
        if (plan.archived == 0)
            return failed(message);
        if (replaced.status == files::ReplaceResult::Status::Failed)
            return settledByTheRecord(paths, message, plan.archived, archived);
        if (const QString undone = files::undoAppend(oldFile, archived.existed, archived.oldSize); !undone.isEmpty()) {
            // The record stays: the next writer cuts the archive back.
            CleanResult r = failed(message + undone
                                   + QStringLiteral("移動しかけた %1 行は、次に Kolven がこのフォルダに書き込むときに %2 から取り除きます。")
                                         .arg(plan.archived)
                                         .arg(files::native(oldFile)));
            r.archived = plan.archived;
            return r;
        }
        forgetIntent(paths);
        return failed(message + QStringLiteral("何も移動していません。"));
    }
    forgetIntent(paths);
    CleanResult r = plan.archived == 0 ? nothingToClean() : CleanResult{CleanResult::Outcome::Moved, plan.archived, oldFile, {}, {}, {}};
    r.warning = replaced.warning;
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

QStringList cleanReport(const CleanResult &result)
{
    QStringList report;
    switch (result.outcome) {
    case CleanResult::Outcome::Moved:
        report = withWarning({QStringLiteral("古いデータを移動しました"), QString(), QStringLiteral("移動先："),
                              files::native(result.archivePath)},
                             result.warning);
        break;
    case CleanResult::Outcome::NothingToClean:
        report = withWarning({NothingToCleanMessage.toString()}, result.warning);
        break;
    case CleanResult::Outcome::Failed:
        report = {result.error};
        break;
    }
    return withWarning(report, result.notice);
}

CleanResult DataClean(const DataPaths &paths, QDate today, std::optional<int> noticeAfter)
{
    std::variant<WriteSession, QString> session = WriteSession::begin(paths);
    if (const auto *error = std::get_if<QString>(&session))
        return failed(*error);
    CleanResult r = cleanIn(paths, today, noticeAfter);
    r.notice = std::get<WriteSession>(session).notice();
    return r;
}

} // namespace schedule
