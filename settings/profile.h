#pragma once

#include <QString>

namespace settings {

// Where KOLVEN.INI lives: in the program's own folder when it is already
// there (a copy of the program carried with its files), else in the per-user
// configuration folder ($XDG_CONFIG_HOME/kolven on Linux). Nothing is
// created.
[[nodiscard]] QString iniFilePath(const QString &programFolder);

// The value of key in section "KOLVEN" of iniFile, cut to at most maxBytes
// bytes of code page 932 (never inside a two-byte character); defaultValue
// when the file, the section or the key is missing. Section and key names
// match without regard to case; white space around keys and values is
// ignored. Read from the file at every call.
[[nodiscard]] QString ReadSetting(const QString &iniFile, const QString &key, const QString &defaultValue, int maxBytes);

// Sets key in section "KOLVEN" of iniFile, creating the file, the section
// or the key as needed and keeping every other line as it was. The file is
// replaced through a temporary file; a missing folder is created. A value
// with a line break or a character code page 932 lacks is refused. The empty
// string on success, else a sentence naming the file and the reason.
QString WriteSetting(const QString &iniFile, const QString &key, const QString &value);

} // namespace settings
