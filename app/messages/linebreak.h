#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// Breaks a message into lines no wider than a given width, between words:
// after a blank, after Japanese closing punctuation, before an opening
// bracket, and where kana give way to kanji or katakana. A number and its
// unit ("65.0 MB") and a path, blanks in it included, stay on one line
// whenever they fit on one.
namespace linebreak {

// How wide a piece of text is drawn, in the unit of the width.
using Measure = std::function<int(QStringView)>;

// Each paragraph of text (lines end in CR LF or LF) in lines at most width
// wide, blanks at the ends of the lines dropped. A path wider than a whole
// line is broken only after its separators; another word that wide between
// any characters.
[[nodiscard]] QStringList lines(const QString &text, int width, const Measure &measure);

} // namespace linebreak
