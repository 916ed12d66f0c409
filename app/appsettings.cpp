/*
 * Reads the program's options from the settings file, each key with its own byte limit, and lists
 * which options the dialog changed so that only those are written back. options reads the three
 * dialog options; changedOptions compares two such snapshots.
 */
#include "app/appsettings.h"

#include "settings/profile.h"

namespace appsettings {

bool isOn(const QString &iniFile, const QString &flagKey)
{
    return settings::ReadSetting(iniFile, flagKey, QStringLiteral("0"), 2) == u"1";
}

QString shortValue(const QString &iniFile, const QString &key, const QString &defaultValue)
{
    return settings::ReadSetting(iniFile, key, defaultValue, 8);
}

QString calendarCommand(const QString &iniFile)
{
    return settings::ReadSetting(iniFile, Calender, DefaultCalendarCommand, 254);
}

Options options(const QString &iniFile)
{
    return {isOn(iniFile, LastSize), isOn(iniFile, Position), calendarCommand(iniFile)};
}

QList<settings::Change> changedOptions(const Options &shown, const Options &chosen)
{
    // Written as "1" or "0" so that isOn, which takes only "1" as on, reads back the same choice.
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    QList<settings::Change> changes;
    if (chosen.lastSize != shown.lastSize)
        changes.append({LastSize, flag(chosen.lastSize)});
    if (chosen.position != shown.position)
        changes.append({Position, flag(chosen.position)});
    if (chosen.calendarCommand != shown.calendarCommand)
        changes.append({Calender, chosen.calendarCommand});
    return changes;
}

} // namespace appsettings
