#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <optional>

namespace files {

// How a text file's text is stored: code page 932 (Shift_JIS as Windows
// has it), or UTF-8 (as most Linux editors save), with or without a byte
// order mark.
enum class TextEncoding { CodePage932, Utf8, Utf8WithByteOrderMark };

inline constexpr QByteArrayView Utf8ByteOrderMark = "\xEF\xBB\xBF";

// The encoding of a file's bytes: UTF-8 when they start with its byte order
// mark, or are valid UTF-8 and hold at least one character beyond ASCII;
// code page 932 otherwise (plain ASCII reads the same either way).
[[nodiscard]] TextEncoding encodingOf(QByteArrayView bytes);

// The file's line break, to write lines back with: that of its first line;
// CR LF when it has none.
[[nodiscard]] QByteArray lineBreakOf(QByteArrayView bytes);

// Converters of the encoding (a byte order mark is neither read nor
// written). They keep no state from one call to the next, so that each
// line or value stands on its own.
[[nodiscard]] QStringDecoder decoderFor(TextEncoding encoding);
[[nodiscard]] QStringEncoder encoderFor(TextEncoding encoding);

// text in the encoding; nothing when the encoding has no code for some
// character of it.
[[nodiscard]] std::optional<QByteArray> encodeText(const QString &text, TextEncoding encoding);

// The first character of text that the encoding cannot hold (text itself
// when there is none).
[[nodiscard]] QString firstUnencodable(const QString &text, TextEncoding encoding);

// The first character of text that the encoding has no code for or reads
// back as another character; empty when there is none.
[[nodiscard]] QString firstUnfaithful(const QString &text, TextEncoding encoding);

// Whether c is the first byte of a two-byte character of code page 932.
[[nodiscard]] bool isLeadByte(char c);

// The longest start of bytes in code page 932 within maxBytes that ends
// between characters.
[[nodiscard]] QByteArray cutBetweenCharacters(const QByteArray &bytes, qsizetype maxBytes);

// Where the line that starts at start ends: at its CR or LF, or at the end.
[[nodiscard]] inline qsizetype lineEnd(QByteArrayView bytes, qsizetype start)
{
    qsizetype end = start;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
        ++end;
    return end;
}

// Calls f(start, end) for each line of bytes from start. A line ends at
// CR LF, LF or a lone CR, as in a text box; a last line without a line
// break counts, a final line break does not start another line.
template <typename F> void forEachLine(QByteArrayView bytes, F f, qsizetype start = 0)
{
    while (start < bytes.size()) {
        const qsizetype end = lineEnd(bytes, start);
        f(start, end);
        start = end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
    }
}

// Decodes the lines of one file, one at a time. Bytes that are no
// character read as U+FFFD, as does a first byte of code page 932 whose
// second byte is missing at the end of the line.
class LineDecoder {
public:
    explicit LineDecoder(TextEncoding encoding);

    // line: its bytes, without the line break.
    [[nodiscard]] QString decode(QByteArrayView line);
    // The same text in a buffer of the decoder's, kept until the next line.
    [[nodiscard]] QStringView decodeInBuffer(QByteArrayView line);

private:
    QStringDecoder m_decoder;
    bool m_codePage932;
    QVarLengthArray<QChar, 1024> m_buffer;
};

// The text of a file's bytes as the user reads it: decoded from their
// encoding without the byte order mark, each line break a LF, none after
// the last line.
[[nodiscard]] QString readableText(QByteArrayView bytes);

} // namespace files
