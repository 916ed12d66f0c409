/*
 * Detects a data file's encoding and line break, and converts text between strings and UTF-8 or
 * code page 932 bytes. encodingOf picks the encoding once per file, and decoderFor and encoderFor
 * build stateless converters for it. LineDecoder then turns each line into text, marking
 * undecodable code page 932 bytes with U+FFFD. The encoding checks encode one character at a time,
 * so an error points at the first character that fails. cutBetweenCharacters and
 * endsInLoneLeadByte rely on isLeadByte to step over two-byte characters.
 */
#include "files/textencoding.h"

#include "files/codecs.h"

#include <QStringList>

#include <algorithm>

namespace files {

namespace {

constexpr const char *CodePage932 = CodePage932Codec;

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF), and whether any character is beyond ASCII.
struct Utf8Check {
    bool valid = true;
    bool beyondAscii = false;
};

// Bytes below 0x80 are skipped. Any other byte picks a length of two to four from its range, takes
// its payload bits, and folds in six bits per continuation byte. Example: C3 A9 gives (0x03 << 6)
// | 0x29 = 0xE9, which is at least 0x80 and so valid. E0 80 80 folds to 0, below 0x800, and is
// refused as overlong. The first fault returns at once, with valid false.
Utf8Check checkUtf8(QByteArrayView bytes)
{
    Utf8Check r;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        r.beyondAscii = true;
        qsizetype length = 0;
        char32_t code = 0;
        char32_t least = 0;
        // Lead bytes C0 and C1 are outside every range, since they could only start overlong
        // two-byte forms.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2, code = b & 0x1F, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, code = b & 0x0F, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, code = b & 0x07, least = 0x10000;
        } else {
            r.valid = false;
            return r;
        }
        if (i + length > bytes.size()) {
            r.valid = false;
            return r;
        }
        for (qsizetype k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) {
                r.valid = false;
                return r;
            }
            code = (code << 6) | (c & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            r.valid = false;
            return r;
        }
        i += length;
    }
    return r;
}

} // namespace

TextEncoding encodingOf(QByteArrayView bytes)
{
    if (bytes.startsWith(Utf8ByteOrderMark))
        return TextEncoding::Utf8WithByteOrderMark;
    const Utf8Check utf8 = checkUtf8(bytes);
    // Pure ASCII is valid UTF-8, but without beyondAscii it is reported as code page 932, and so
    // is any invalid sequence.
    return utf8.valid && utf8.beyondAscii ? TextEncoding::Utf8 : TextEncoding::CodePage932;
}

// Only the first break is looked at. A CR followed by LF gives CR LF, and a CR with anything else,
// or at the end, gives a lone CR.
QByteArray lineBreakOf(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return "\n";
        if (bytes[i] == '\r')
            return i + 1 < bytes.size() && bytes[i + 1] == '\n' ? "\r\n" : "\r";
    }
    return "\r\n";
}

QStringDecoder decoderFor(TextEncoding encoding)
{
    // Stateless converters keep no partial sequence between calls, so each line decodes or encodes
    // on its own.
    return encoding == TextEncoding::CodePage932
        ? QStringDecoder(CodePage932, QStringConverter::Flag::Stateless)
        : QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
}

QStringEncoder encoderFor(TextEncoding encoding)
{
    return encoding == TextEncoding::CodePage932
        ? QStringEncoder(CodePage932, QStringConverter::Flag::Stateless)
        : QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
}

std::optional<QByteArray> encodeText(const QString &text, TextEncoding encoding)
{
    QStringEncoder encoder = encoderFor(encoding);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

QString firstUnencodable(const QString &text, TextEncoding encoding)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate with a following unit is taken as a pair of two units. A lone one at
        // the end is tried by itself.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!encodeText(character, encoding))
            return character;
        i += length - 1;
    }
    return text;
}

// A character counts as unfaithful when it fails to encode, or when decoding its bytes does not
// give it back. An empty result means every character survives a round trip.
QString firstUnfaithful(const QString &text, TextEncoding encoding)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        const std::optional<QByteArray> code = encodeText(character, encoding);
        if (!code || decoderFor(encoding).decode(*code) != character)
            return character;
        i += length - 1;
    }
    return {};
}

bool isLeadByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    // Bytes in these two ranges start a two-byte character. Every other byte stands alone.
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Never splits a two-byte character. Example: the bytes 41, 82 xx with maxBytes 2 stop after 41,
// because the pair would reach byte 3, so one byte is kept.
QByteArray cutBetweenCharacters(const QByteArray &bytes, qsizetype maxBytes)
{
    qsizetype end = 0;
    while (end < bytes.size()) {
        const qsizetype next = end + (isLeadByte(bytes[end]) ? 2 : 1);
        if (next > maxBytes)
            break;
        end = next;
    }
    return bytes.left(end);
}

namespace {

// Whether raw ends in the first byte of a two-byte character whose second
// byte is missing, which the decoder drops without a trace.
bool endsInLoneLeadByte(QByteArrayView raw)
{
    if (raw.isEmpty() || !isLeadByte(raw.back()))
        return false;
    qsizetype i = 0;
    // The walk starts from the first byte, so a trail byte that happens to be in lead range is
    // stepped over. Example: 41 82 lands on index 1 and counts as lone. 82 82 jumps to 2 and does
    // not, since its last byte is a trail.
    while (i < raw.size() - 1)
        i += isLeadByte(raw[i]) ? 2 : 1;
    return i == raw.size() - 1;
}

} // namespace

LineDecoder::LineDecoder(TextEncoding encoding)
    : m_decoder(decoderFor(encoding)),
      m_codePage932(encoding == TextEncoding::CodePage932)
{
}

QString LineDecoder::decode(QByteArrayView line)
{
    // Copied into a string of exactly its length: a string the decoder made
    // would keep room for the most characters the bytes could have been.
    return decodeInBuffer(line).toString();
}

QStringView LineDecoder::decodeInBuffer(QByteArrayView line)
{
    // The extra slot holds the U+FFFD that may be appended for a lone lead byte after
    // appendToBuffer.
    m_buffer.resize(m_decoder.requiredSpace(line.size()) + 1);
    QChar *const start = m_buffer.data();
    QChar *end = m_decoder.appendToBuffer(start, line);
    // The decoder stands U+001A in for bytes that are no character; shown
    // as U+FFFD they are visible, and an edited line that still holds one
    // is refused on saving instead of being written as 0x1A.
    if (m_codePage932 && !line.contains('\x1a'))
        std::replace(start, end, QChar(0x1A), QChar(QChar::ReplacementCharacter));
    if (m_codePage932 && endsInLoneLeadByte(line))
        *end++ = QChar(QChar::ReplacementCharacter);
    // The view points into m_buffer, so it is valid only until the next decode on this
    // LineDecoder.
    return QStringView(start, end - start);
}

QString readableText(QByteArrayView bytes)
{
    const TextEncoding encoding = encodingOf(bytes);
    LineDecoder decoder(encoding);
    QStringList lines;
    // The byte order mark's length is passed only for a file that starts with one, so the mark
    // does not reach the decoded text.
    forEachLine(
        bytes, [&](qsizetype start, qsizetype end) { lines.append(decoder.decode(bytes.sliced(start, end - start))); },
        encoding == TextEncoding::Utf8WithByteOrderMark ? Utf8ByteOrderMark.size() : 0);
    return lines.join(u'\n');
}

} // namespace files
