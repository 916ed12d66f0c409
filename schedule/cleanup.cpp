#include "cleanup.h"

#include "calendar.h"
#include "filewrite.h"
#include "grammar.h"
#include "numeric.h"
#include "sortedlist.h"

#include <QFileInfo>

namespace schedule {

namespace {

// Whether an entry is a one-off date whose date plus after-days lies before
// today. A spec counts as a full date by its two slashes alone; lines whose
// fields or token values cannot be read are kept.
bool isExpired(const QString &line, qsizetype space, DayNumber today, int noticeAfter)
{
    const QString spec = line.first(space);
    if (spec.count(u'/') != 2)
        return false;
    const QString token = optionToken(QStringView(line).sliced(space + 1), CleanTokenMax);
    const auto days = tokenDays(token, NoticeDays{0, noticeAfter});
    if (!days)
        return false;
    const QStringList parts = spec.split(u'/');
    const auto year = fieldToInteger(parts[0]);
    const auto month = fieldToInteger(parts[1]);
    const auto day = fieldToInteger(parts[2]);
    if (!year || !month || !day)
        return false;
    const DayNumber date = MakeDate(*year, *month, *day);
    if (!toDate(date))
        return false;
    return date + days->after < today;
}

QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

CleanResult failed(const QString &error)
{
    return {CleanResult::Outcome::Failed, 0, {}, error};
}

CleanResult nothingToClean()
{
    return {CleanResult::Outcome::NothingToClean, 0, {}, {}};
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
            plan.archive += file.rawLine(i) + "\r\n";
            ++plan.archived;
            continue;
        }
        keyed.append(keyedItem(line));
        keptLines.append(i);
    }
    // Line 1 stays first and whole; every line keeps its stored bytes.
    plan.data = file.rawLine(0) + "\r\n";
    for (qsizetype k : sortedOrder(keyed))
        plan.data += file.rawLine(keptLines[k]) + "\r\n";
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
    switch (result.outcome) {
    case CleanResult::Outcome::Moved:
        return {QStringLiteral("古いデータを移動しました"), QString(), QStringLiteral("移動先："),
                native(absolute(result.archivePath))};
    case CleanResult::Outcome::NothingToClean:
        return {NothingToCleanMessage.toString()};
    case CleanResult::Outcome::Failed:
        break;
    }
    return {result.error};
}

CleanResult DataClean(const QString &datFile, const QString &oldFile, QDate today, int noticeAfter)
{
    const LoadResult loaded = readDataFile(datFile);
    if (!loaded.file)
        return failed(loaded.error);
    return DataClean(*loaded.file, oldFile, today, noticeAfter);
}

CleanResult DataClean(const DataFile &file, const QString &oldFile, QDate today, int noticeAfter)
{
    const QString &datFile = file.path;
    const CleanPlan plan = planClean(file, today, noticeAfter);
    if (plan.data == file.bytes)
        return nothingToClean();

    AppendResult archived;
    if (plan.archived > 0) {
        archived = appendLines(oldFile, plan.archive);
        if (!archived.error.isEmpty())
            return failed(archived.error + QStringLiteral("データファイルは変更していません。"));
    }
    // The data file is replaced only while it holds what was read, so that
    // lines another program added meanwhile are neither lost nor archived twice.
    const ReplaceResult replaced = replaceUnchangedFile(datFile, plan.data, file.bytes);
    if (replaced.status != ReplaceResult::Status::Replaced) {
        QString message = replaced.status == ReplaceResult::Status::ChangedOnDisk
            ? QStringLiteral("データファイル %1 が整理の途中でほかのプログラムに変更されたため、整理をやめました。")
                  .arg(native(absolute(datFile)))
            : replaced.error;
        if (plan.archived == 0)
            return failed(message);
        const QString undone = undoAppend(oldFile, archived.oldSize);
        if (!undone.isEmpty()) {
            CleanResult r = failed(message + undone
                                   + QStringLiteral("移動した %1 行は %2 にも残っています。")
                                         .arg(plan.archived)
                                         .arg(native(absolute(datFile))));
            r.archived = plan.archived;
            return r;
        }
        return failed(message + QStringLiteral("何も移動していません。"));
    }
    if (plan.archived == 0)
        return nothingToClean();
    return {CleanResult::Outcome::Moved, plan.archived, oldFile, {}};
}

} // namespace schedule
