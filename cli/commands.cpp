#include "commands.h"

#include "schedule/cleanup.h"
#include "schedule/datafile.h"
#include "schedule/datafolder.h"
#include "schedule/scheduletext.h"

#include <functional>
#include <map>

namespace cli {

namespace {

using schedule::ShowMode;

QString forTerminal(QString windowText)
{
    windowText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    windowText += u'\n';
    return windowText;
}

Outcome showText(const QString &datFile, ShowMode mode, QDate today)
{
    const schedule::LoadResult loaded = schedule::readDataFile(datFile);
    if (!loaded.file)
        return {{}, loaded.error + u'\n', 1};
    schedule::ShowResult shown = schedule::DataShow(*loaded.file, mode, today, schedule::NoticeDays{});
    Outcome o{forTerminal(std::move(shown.text)), {}, 0};
    if (shown.headerDamaged)
        o.err = schedule::DamagedHeaderMessage.toString() + u'\n';
    return o;
}

Outcome clean(const QString &folder, QDate today)
{
    const QString datFile = schedule::fileInFolder(folder, schedule::DataFileName);
    const schedule::LoadResult loaded = schedule::readDataFile(datFile);
    if (!loaded.file)
        return {{}, loaded.error + u'\n', 1};
    // The notice days in force are those a start-up view would have read.
    const schedule::NoticeDays notice =
        schedule::DataShow(*loaded.file, ShowMode::View, today, schedule::NoticeDays{}).notice;
    const schedule::CleanResult result = schedule::DataClean(
        datFile, schedule::fileInFolder(folder, schedule::ArchiveFileName), today, notice.after);
    if (!result.ok)
        return {{}, forTerminal(result.message), 1};
    return {forTerminal(result.message), {}, 0};
}

} // namespace

Outcome runCommand(const Arguments &arguments, const QString &folder, QDate today)
{
    const QString datFile = schedule::fileInFolder(folder, schedule::DataFileName);
    using Command = std::function<Outcome()>;
    const std::map<QString, Command> commands{
        {QStringLiteral("show"), [&] { return showText(datFile, ShowMode::View, today); }},
        {QStringLiteral("edit"), [&] { return showText(datFile, ShowMode::Edit, today); }},
        {QStringLiteral("clean"), [&] { return clean(folder, today); }},
    };
    const auto found = commands.find(arguments.command);
    if (found == commands.end())
        return {{}, QStringLiteral("コマンド「%1」はありません。\n").arg(arguments.command) + usage(), 2};
    return found->second();
}

} // namespace cli
