#include "commands.h"
#include "holidaylist.h"
#include "monthgrid.h"
#include "notify.h"

#include "files/folders.h"
#include "files/textencoding.h"
#include "schedule/addline.h"
#include "schedule/check.h"
#include "schedule/cleanup.h"
#include "schedule/conflictcopies.h"
#include "schedule/datafile.h"
#include "schedule/datafolder.h"
#include "schedule/grammar.h"
#include "schedule/holidays.h"
#include "schedule/icalendar.h"
#include "schedule/mergecopy.h"
#include "schedule/month.h"
#include "schedule/scheduletext.h"
#include "schedule/vdir.h"
#include "wording/check.h"
#include "wording/files.h"
#include "wording/schedule.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace cli {

namespace {

using schedule::ShowMode;

Outcome printed(const QString &out)
{
    Outcome o;
    o.out = out;
    return o;
}

Outcome failure(const QString &err, int status = 1)
{
    Outcome o;
    o.err = err;
    o.status = status;
    return o;
}

QString forTerminal(const QStringList &lines) { return lines.join(u'\n') + u'\n'; }

// The view goes out as UTF-8 made line by line and written as it is made:
// a view can run to millions of lines, which as one QString would take
// twice the memory and a copy.
Outcome showView(const QString &datFile, QDate today)
{
    // Only the decoded lines make the view.
    schedule::LinesResult read = schedule::readDataFileLines(datFile);
    if (!read.lines)
        return failure(wording::say(*read.error) + u'\n');
    auto lines = std::make_shared<schedule::LineTexts>(std::move(*read.lines));
    Outcome o;
    o.stream = [lines, today](const std::function<bool(QByteArrayView)> &write) {
        (void)schedule::writeViewTextUtf8(*lines, today, schedule::NoticeDays{}, write);
    };
    if (lines->isEmpty() || schedule::headerOfLine((*lines)[0]).damaged())
        o.err = wording::DamagedHeaderMessage.toString() + u'\n';
    return o;
}

Outcome showText(const QString &datFile, ShowMode mode, QDate today)
{
    const schedule::LoadResult loaded = schedule::readDataFile(datFile);
    if (!loaded.file)
        return failure(wording::say(*loaded.error) + u'\n');
    schedule::ShowResult shown = schedule::DataShow(*loaded.file, mode, today, schedule::NoticeDays{});
    Outcome o = printed(forTerminal(shown.lines));
    if (shown.headerDamaged)
        o.err = wording::DamagedHeaderMessage.toString() + u'\n';
    return o;
}

// The month that holds today as a grid, then its holidays, then the entries
// falling on its days as the view of each day words them, counted from today.
Outcome printMonth(const QString &datFile, QDate today)
{
    const schedule::LoadResult loaded = schedule::readDataFile(datFile);
    if (!loaded.file)
        return failure(wording::say(*loaded.error) + u'\n');
    const schedule::MonthMarks marks = schedule::monthMarks(*loaded.file, schedule::NoticeDays{}, today);
    const QDate last = marks.first.addDays(marks.first.daysInMonth() - 1);
    const schedule::ShowResult entries = schedule::viewOfOwnDays(*loaded.file, today, schedule::NoticeDays{},
                                                                 marks.first, last);
    QStringList lines = monthGrid(marks);
    const QStringList holidays = monthHolidays(marks.first);
    if (!holidays.isEmpty())
        lines << QString() << holidays;
    if (!entries.lines.isEmpty())
        lines << QString() << entries.lines;
    Outcome o = printed(forTerminal(lines));
    if (entries.headerDamaged)
        o.err = wording::DamagedHeaderMessage.toString() + u'\n';
    return o;
}

Outcome clean(const schedule::DataPaths &paths, QDate today)
{
    // The notice days in force are those start-up would have read: the
    // header's, or the defaults when it is damaged.
    const schedule::CleanResult result = schedule::DataClean(paths, today);
    if (!result.ok())
        return failure(forTerminal(wording::cleanReport(result)));
    return printed(forTerminal(wording::cleanReport(result)));
}

// The sync tools' conflict copies beside the data file: their lines are in
// no view until the user moves them into it. A line for each.
QString conflictCopyFindings(const QString &datFile)
{
    QString lines;
    const schedule::DataPaths paths = schedule::DataPaths::inFolder(QFileInfo(datFile).path());
    for (const schedule::ConflictCopy &copy : schedule::conflictCopiesBeside(paths))
        lines += wording::conflictCopyFinding(copy) + u'\n';
    return lines;
}

Outcome checkFile(const QString &datFile, QDate today)
{
    const schedule::LoadResult loaded = schedule::readDataFile(datFile);
    if (!loaded.file)
        return failure(wording::say(*loaded.error) + u'\n');
    Outcome o;
    // Code page 932 is what a data file is unless told otherwise.
    if (loaded.file->encoding != files::TextEncoding::CodePage932)
        o.out += QStringLiteral("%1: %2 として読みました。\n")
                     .arg(schedule::DataFileName, wording::encodingName(loaded.file->encoding));
    const qsizetype told = o.out.size();
    for (const schedule::Finding &finding : schedule::checkDataFile(*loaded.file, today))
        o.out += wording::checkLine(finding) + u'\n';
    o.out += conflictCopyFindings(datFile);
    o.status = o.out.size() == told ? 0 : 1;
    return o;
}

// The data file as an export reads it, or why there is none to export.
struct ExportFile {
    std::shared_ptr<schedule::DataFile> file;
    std::optional<Outcome> refused;
};

// The refusal of a range that ends before it starts.
std::optional<Outcome> reversedRange(QDate from, QDate to)
{
    if (from <= to)
        return std::nullopt;
    return failure(QStringLiteral("--from の日付 %1 が --to の日付 %2 より後です。\n")
                       .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)),
                   2);
}

ExportFile readForExport(const QString &datFile, QDate from, QDate to, const schedule::Alarms &alarms)
{
    if (std::optional<Outcome> reversed = reversedRange(from, to))
        return {nullptr, std::move(reversed)};
    schedule::LoadResult loaded = schedule::readDataFile(datFile);
    if (!loaded.file)
        return {nullptr, failure(wording::say(*loaded.error) + u'\n')};
    // Only the decoded lines make the calendar; the stored bytes go first.
    auto file = std::make_shared<schedule::DataFile>(std::move(*loaded.file));
    file->bytes = {};
    file->starts = {};
    if (const std::optional<schedule::Error> refusal = schedule::exportRefusal(*file, from, to, alarms))
        return {nullptr, failure(wording::say(*refusal) + u'\n')};
    return {std::move(file), std::nullopt};
}

// As in the view: an export still runs with a damaged header, with the
// default notice days.
QString headerWarning(const schedule::DataFile &file)
{
    return schedule::headerOf(file.lines).damaged() ? wording::DamagedHeaderMessage.toString() + u'\n' : QString();
}

Outcome exportCalendar(const QString &datFile, QDate from, QDate to, const schedule::Alarms &alarms,
                       const QDateTime &now)
{
    ExportFile read = readForExport(datFile, from, to, alarms);
    if (read.refused)
        return *read.refused;
    Outcome o;
    // Written as it is made: a calendar can run to a gigabyte.
    o.stream = [file = read.file, from, to, alarms = alarms, now](const std::function<bool(QByteArrayView)> &write) {
        schedule::writeICalendar(*file, from, to, now, write, alarms);
    };
    o.err = headerWarning(*read.file);
    return o;
}

// The events mirrored into the vdir folder, with a count of what changed;
// each file that could not be written is told, and the status is then 1.
Outcome mirrorCalendar(const QString &datFile, const QString &vdir, QDate from, QDate to,
                       const schedule::Alarms &alarms, const QDateTime &now, bool namedFolder)
{
    // Before the window first runs there is no data file: the folder is made
    // for vdirsyncer to find, and nothing in it is removed, so that a data
    // folder that is away for a while (a disk not mounted) never empties the
    // calendar on the phone. A named folder that is not there at all is
    // most likely mistyped, and is told as the other commands tell it.
    const bool folderThere = !namedFolder || files::isPresent(QFileInfo(datFile).path());
    if (!files::isPresent(datFile) && folderThere) {
        if (const std::optional<schedule::Error> error = schedule::makeVdir(vdir))
            return failure(wording::say(*error) + u'\n');
        Outcome o;
        o.err = QStringLiteral("データファイル %1 がまだないため、%2 には何も書き出していません。"
                               "予定を入れると次の実行で書き出します。\n")
                    .arg(wording::native(datFile), wording::native(QDir(vdir).absolutePath()));
        return o;
    }
    ExportFile read = readForExport(datFile, from, to, alarms);
    if (read.refused)
        return *read.refused;
    const schedule::VdirResult mirrored = schedule::mirrorToVdir(vdir, [&](const auto &take) {
        schedule::eachEventCalendar(*read.file, from, to, now, alarms,
                                    [&take](const QByteArray &uid, const QByteArray &calendar) {
                                        return take(schedule::VdirEvent{uid, calendar});
                                    });
    });
    Outcome o = printed(QStringLiteral("%1: 追加 %2 件、変更 %3 件、削除 %4 件\n")
                            .arg(wording::native(QDir(vdir).absolutePath()))
                            .arg(mirrored.added)
                            .arg(mirrored.changed)
                            .arg(mirrored.removed));
    o.err = headerWarning(*read.file);
    for (const schedule::Error &error : mirrored.errors)
        o.err += wording::say(error) + u'\n';
    o.status = mirrored.errors.isEmpty() ? 0 : 1;
    return o;
}

// Without --from and --to, the year of today; a bound given alone runs to
// the end, or from the start, of its own year. Years before the holidays
// begin list nothing; of a range past the last known year, the known part
// is listed and standard error says where the known years end.
Outcome listHolidays(std::optional<QDate> from, std::optional<QDate> to, QDate today)
{
    const QDate first = from.value_or(QDate(to.value_or(today).year(), 1, 1));
    const QDate last = to.value_or(QDate(from.value_or(today).year(), 12, 31));
    if (std::optional<Outcome> reversed = reversedRange(first, last))
        return *reversed;
    const QStringList lines = holidayList(first, last);
    Outcome o = printed(lines.isEmpty() ? QString() : forTerminal(lines));
    if (last.year() > schedule::LastHolidayYear)
        o.err = QStringLiteral("祝日が分かるのは %1 年までです。%2 より後の祝日は出していません。\n")
                    .arg(QString::number(schedule::LastHolidayYear),
                         QDate(schedule::LastHolidayYear, 12, 31).toString(Qt::ISODate));
    return o;
}

// Quiet when the line is in the file, as a tool in a script should be. A
// line check reports is told in check's own words, with how to add it all
// the same.
Outcome add(const Arguments &arguments, const QString &folder, QDate today)
{
    // The desktop program makes its default folder at the first start; a
    // folder the user named must be there.
    const schedule::MissingFolder missing = arguments.folder.isEmpty() ? schedule::MissingFolder::Make
                                                                       : schedule::MissingFolder::Refuse;
    const schedule::AddResult added = schedule::addLine(folder, missing, arguments.line, today, arguments.force);
    switch (added.outcome) {
    case schedule::AddResult::Outcome::Added: {
        Outcome o;
        if (added.notice)
            o.err = wording::say(*added.notice) + u'\n';
        return o;
    }
    case schedule::AddResult::Outcome::Reported:
        break;
    case schedule::AddResult::Outcome::Refused:
    case schedule::AddResult::Outcome::Failed:
        return failure(wording::say(added.error) + u'\n');
    }
    QString err;
    for (const schedule::Finding &finding : added.findings)
        err += wording::checkLine(finding) + u'\n';
    err += QStringLiteral("kolven-cli check が報告する行なので、データファイル %1 に加えていません。"
                          "このまま加えるには --force を付けてください。\n")
               .arg(wording::native(schedule::DataPaths::inFolder(folder).data));
    return failure(err);
}

// Each line added is printed, so that the user sees what came over; the
// copy stays for the user to look at and delete.
Outcome mergeFile(const QString &copy, const schedule::DataPaths &paths)
{
    const schedule::CopyMerge merged = schedule::mergeCopy(copy, paths);
    if (merged.outcome == schedule::CopyMerge::Outcome::Failed)
        return failure(wording::say(merged.error) + u'\n');
    Outcome o = printed(forTerminal(wording::copyMergeReport(copy, paths.data, merged)));
    if (merged.notice)
        o.err = wording::say(*merged.notice) + u'\n';
    return o;
}

} // namespace

Outcome runCommand(const Arguments &arguments, const QString &folder, QDate today, const QDateTime &now)
{
    const schedule::DataPaths paths = schedule::DataPaths::inFolder(folder);
    const QString &datFile = paths.data;
    const QDate from = arguments.from.value_or(today.addYears(-1));
    const QDate to = arguments.to.value_or(today.addYears(2));
    using Command = std::function<Outcome()>;
    const std::map<QString, Command> commands{
        {QStringLiteral("show"), [&] { return showView(datFile, today); }},
        {QStringLiteral("edit"), [&] { return showText(datFile, ShowMode::Edit, today); }},
        {QStringLiteral("month"), [&] { return printMonth(datFile, today); }},
        {QStringLiteral("clean"), [&] { return clean(paths, today); }},
        {QStringLiteral("check"), [&] { return checkFile(datFile, today); }},
        {QStringLiteral("ics"), [&] { return exportCalendar(datFile, from, to, arguments.alarms, now); }},
        {QStringLiteral("vdir"),
         [&] {
             return mirrorCalendar(datFile, arguments.vdir, from, to, arguments.alarms, now,
                                   !arguments.folder.isEmpty());
         }},
        {QStringLiteral("notify"), [&] { return notify(datFile, today); }},
        {QStringLiteral("add"), [&] { return add(arguments, folder, today); }},
        {QStringLiteral("merge"), [&] { return mergeFile(arguments.copy, paths); }},
        {QStringLiteral("holidays"), [&] { return listHolidays(arguments.from, arguments.to, today); }},
    };
    const auto found = commands.find(arguments.command);
    if (found == commands.end())
        return failure(QStringLiteral("コマンド「%1」はありません。\n").arg(arguments.command) + usage(), 2);
    return found->second();
}

} // namespace cli
