#pragma once

#include <QString>

// The program's keys in the settings file, with their defaults and the
// number of bytes each is read with.
namespace appsettings {

inline const QString LastSize = QStringLiteral("LASTSIZE");
inline const QString Position = QStringLiteral("POSITION");
inline const QString Width = QStringLiteral("WIDTH");
inline const QString Height = QStringLiteral("HEIGHT");
inline const QString Top = QStringLiteral("TOP");
inline const QString Left = QStringLiteral("LEFT");
inline const QString Window = QStringLiteral("WINDOW");
inline const QString Calender = QStringLiteral("CALENDER");

inline const QString DefaultCalendarCommand = QStringLiteral("CONTROL TIMEDATE.CPL");

// LASTSIZE or POSITION: on only when the value is exactly "1".
[[nodiscard]] bool isOn(const QString &iniFile, const QString &flagKey);

// WIDTH, HEIGHT, TOP, LEFT or WINDOW, cut to 8 bytes.
[[nodiscard]] QString shortValue(const QString &iniFile, const QString &key, const QString &defaultValue);

// The command the calendar button starts.
[[nodiscard]] QString calendarCommand(const QString &iniFile);

} // namespace appsettings
