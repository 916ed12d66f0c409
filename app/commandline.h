#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's command line: one optional data folder, or --help or
// --version; and the version the caption shows.
namespace commandline {

// The command line after the program name, as one text: the arguments after
// the first, joined by single blanks.
[[nodiscard]] QString argumentText(const QStringList &arguments);

// The same text from main's own argc and argv, every argument kept, also
// those QApplication would take as its own (-reverse, -style, -platform).
[[nodiscard]] QString argumentText(int argc, const char *const argv[]);

// The data folder the argument text names: the text itself when it is longer
// than 3 characters, without its first and last character when it starts
// with a double quote; nothing for a shorter text.
[[nodiscard]] std::optional<QString> namedDataFolder(const QString &argumentText);

// The text a command line of exactly "--help" or "--version" asks for, to
// print instead of opening the window; nothing for any other command line,
// which names the data folder.
[[nodiscard]] std::optional<QString> answerWithoutWindow(const QString &argumentText);

// "Kolven " and major + minor / 10 + patch / 100 with two decimals.
[[nodiscard]] QString caption(int major, int minor, int patch);

// The caption of this program's version.
[[nodiscard]] QString programCaption();

} // namespace commandline
