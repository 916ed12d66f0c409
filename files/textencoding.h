#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace schedule {

// How a data file's text is stored. Files made by Kolven are code page 932;
// a file the user keeps in UTF-8 (as most Linux editors save) stays UTF-8.
enum class TextEncoding { CodePage932, Utf8, Utf8WithByteOrderMark };

inline constexpr QByteArrayView Utf8ByteOrderMark = "\xEF\xBB\xBF";

// The encoding of a file's bytes: UTF-8 when they start with its byte order
// mark, or are valid UTF-8 and hold at least one character beyond ASCII;
// code page 932 otherwise (plain ASCII reads the same either way).
[[nodiscard]] TextEncoding encodingOf(QByteArrayView bytes);

// The name the user knows the encoding by, for messages.
[[nodiscard]] QString encodingName(TextEncoding encoding);

// The file's line break, to write lines back with: that of its first line;
// CR LF when it has none.
[[nodiscard]] QByteArray lineBreakOf(QByteArrayView bytes);

} // namespace schedule
