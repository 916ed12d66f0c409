#include "cleanup.h"

#include "calendar.h"
#include "grammar.h"
#include "numeric.h"
#include "sortedlist.h"

#include <QDir>
#include <QFile>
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

QString native(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Whether the file has content whose last line has no line break, so that
// appending must start a new line first.
bool endsWithoutLineBreak(const QString &path)
{
    QFile f(path);
    if (f.size() == 0 || !f.open(QIODevice::ReadOnly))
        return false;
    f.seek(f.size() - 1);
    return f.read(1) != "\n";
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

CleanResult DataClean(const QString &datFile, const QString &oldFile, QDate today, int noticeAfter)
{
    const LoadResult loaded = readDataFile(datFile);
    if (!loaded.file)
        return {loaded.error, false, 0};
    const CleanPlan plan = planClean(*loaded.file, today, noticeAfter);

    if (plan.archived > 0) {
        const QByteArray archive = endsWithoutLineBreak(oldFile) ? "\r\n" + plan.archive : plan.archive;
        const QString error = appendToFile(oldFile, archive);
        if (!error.isEmpty())
            return {error + QStringLiteral("データファイルは変更していません。"), false, 0};
    }
    if (plan.data != loaded.file->bytes) {
        const QString error = writeFileAtomically(datFile, plan.data);
        if (!error.isEmpty()) {
            if (plan.archived == 0)
                return {error, false, 0};
            return {error + QStringLiteral("移動した %1 行は %2 にも残っています。").arg(plan.archived).arg(native(datFile)),
                    false, plan.archived};
        }
    }
    if (plan.archived == 0)
        return {NothingToCleanMessage.toString(), true, 0};
    return {QStringLiteral("古いデータを移動しました\r\n\r\n移動先：\r\n") + native(oldFile), true, plan.archived};
}

} // namespace schedule
