#include "appsettings.h"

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

} // namespace appsettings
