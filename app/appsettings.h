#pragma once

#include "settings/profile.h"

#include <QList>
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

// What the options dialog sets: LASTSIZE, POSITION and CALENDER.
struct Options {
    bool lastSize = false;
    bool position = false;
    QString calendarCommand;
    bool operator==(const Options &) const = default;
};

[[nodiscard]] Options options(const QString &iniFile);

// The keys of chosen whose value differs from shown, the options as read
// when the dialog opened; empty when the user changed nothing. A key left
// alone is not written, so that what another window saved since stays.
[[nodiscard]] QList<settings::Change> changedOptions(const Options &shown, const Options &chosen);

} // namespace appsettings
