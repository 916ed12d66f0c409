#include "datafile.h"

#include "filewrite.h"
#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace schedule {

namespace {

constexpr const char *CodePage932 = "windows-31j";

QStringEncoder encoderFor(TextEncoding encoding)
{
    return encoding == TextEncoding::CodePage932 ? QStringEncoder(CodePage932, QStringConverter::Flag::Stateless)
                                                 : QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
}

// The first character of line that the encoding cannot hold.
QString firstUnencodable(const QString &line, TextEncoding encoding)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const qsizetype length = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QString character = line.mid(i, length);
        QStringEncoder encoder = encoderFor(encoding);
        const QByteArray bytes = encoder.encode(character);
        if (encoder.hasError())
            return character;
        i += length - 1;
    }
    return line;
}

// Where the line that starts at start ends: at its CR or LF, or at the end.
qsizetype lineEnd(const QByteArray &bytes, qsizetype start)
{
    qsizetype end = start;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
        ++end;
    return end;
}

// Calls f(start, end) for each line of bytes. A line ends at CR LF, LF or
// a lone CR, as in the text box.
template <typename F>
void forEachLine(const QByteArray &bytes, F f, qsizetype start = 0)
{
    while (start < bytes.size()) {
        const qsizetype end = lineEnd(bytes, start);
        f(start, end);
        start = end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
    }
}

bool isLeadByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Whether raw ends in the first byte of a two-byte character whose second
// byte is missing, which the decoder drops without a trace.
bool endsInLoneLeadByte(QByteArrayView raw)
{
    if (raw.isEmpty() || !isLeadByte(raw.back()))
        return false;
    qsizetype i = 0;
    while (i < raw.size() - 1)
        i += isLeadByte(raw[i]) ? 2 : 1;
    return i == raw.size() - 1;
}

// Decoded lines share large blocks of characters instead of taking an
// allocation each, which for short lines costs more than the characters.
// A line is a QString over its part of a block that holds a reference to
// the block, as Qt's own strings hold their storage: it stays valid on its
// own and copies itself before a change while the block is shared. A null
// follows each line in the block, as QString::utf16() expects.
class LineBlocks {
public:
    QString decode(QStringDecoder &decoder, QByteArrayView raw, bool codePage932)
    {
        const qsizetype room = decoder.requiredSpace(raw.size()) + 2;
        if (m_end - m_free < room) {
            m_block = QString(std::max(BlockCharacters, room), Qt::Uninitialized);
            m_free = m_block.data();
            m_end = m_free + m_block.size();
        }
        QChar *const line = m_free;
        m_free = decoder.appendToBuffer(line, raw);
        // The decoder stands U+001A in for bytes that are no character; shown
        // as U+FFFD they are visible, and an edited line that still holds one
        // is refused on saving instead of being written as 0x1A.
        if (codePage932 && !raw.contains('\x1a'))
            std::replace(line, m_free, QChar(0x1A), QChar(QChar::ReplacementCharacter));
        if (codePage932 && endsInLoneLeadByte(raw))
            *m_free++ = QChar(QChar::ReplacementCharacter);
        const qsizetype length = m_free - line;
        *m_free++ = QChar(u'\0');

        QString::DataPointer &block = m_block.data_ptr();
        block.d_ptr()->ref();
        return QString(QString::DataPointer(block.d_ptr(), reinterpret_cast<char16_t *>(line), length));
    }

private:
    static constexpr qsizetype BlockCharacters = 1 << 20;
    QString m_block;
    QChar *m_free = nullptr;
    QChar *m_end = nullptr;
};

QString japaneseNumber(qint64 n)
{
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(n);
}

// The file decoded from bytes, or why it is refused. The lines are counted
// before decoding, which for millions of short lines would take gigabytes.
LoadResult decodeWithinLimits(const QByteArray &bytes, const QString &path)
{
    qsizetype lines = 0;
    forEachLine(bytes, [&lines](qsizetype, qsizetype) { ++lines; });
    if (QString refusal = lineCountRefusal(path, lines); !refusal.isEmpty())
        return {std::nullopt, refusal};
    DataFile file = decodeDataFile(bytes, path);
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        if (QString refusal = lineLengthRefusal(path, i + 1, file.lines[i].size()); !refusal.isEmpty())
            return {std::nullopt, refusal};
    }
    return {std::move(file), {}};
}

} // namespace

QByteArray DataFile::rawLine(qsizetype i) const
{
    return bytes.sliced(starts[i], lineEnd(bytes, starts[i]) - starts[i]);
}

QByteArray DataFile::head() const
{
    return encoding == TextEncoding::Utf8WithByteOrderMark ? Utf8ByteOrderMark.toByteArray() : QByteArray();
}

DataFile decodeDataFile(const QByteArray &bytes, const QString &path)
{
    DataFile file;
    file.path = path;
    file.bytes = bytes;
    file.encoding = encodingOf(bytes);
    file.lineBreak = lineBreakOf(bytes);
    const qsizetype first = file.head().size();
    qsizetype count = 0;
    forEachLine(bytes, [&count](qsizetype, qsizetype) { ++count; }, first);
    file.lines.reserve(count);
    file.starts.reserve(count);

    const bool codePage932 = file.encoding == TextEncoding::CodePage932;
    QStringDecoder decoder = codePage932 ? QStringDecoder(CodePage932, QStringConverter::Flag::Stateless)
                                         : QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    LineBlocks blocks;
    forEachLine(
        bytes,
        [&](qsizetype start, qsizetype end) {
            file.lines.append(blocks.decode(decoder, QByteArrayView(bytes).sliced(start, end - start), codePage932));
            file.starts.append(start);
        },
        first);
    return file;
}

LoadResult readDataFile(const QString &path)
{
    if (!isPresent(path))
        return {std::nullopt, QStringLiteral("ファイル %1 がありません。").arg(native(path))};
    QFile f;
    if (const QString error = openForReading(path, f); !error.isEmpty())
        return {std::nullopt, error};
    if (QString refusal = sizeRefusal(path, f.size()); !refusal.isEmpty())
        return {std::nullopt, refusal};
    errno = 0;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("ファイル %1 を読めません（%2）。")
                                  .arg(native(path), errno != 0 ? systemReason(errno) : f.errorString())};
    return decodeWithinLimits(bytes, path);
}

QString sizeRefusal(const QString &path, qint64 size)
{
    if (size <= MaxDataFileBytes)
        return {};
    // Rounded up, so that a file over the limit never reads as 64.0 MB.
    constexpr double Megabyte = 1024 * 1024;
    const double megabytes = std::ceil(double(size) * 10 / Megabyte) / 10;
    return QStringLiteral("データファイル %1 は %2 MB あり、扱える大きさ（%3 MB）を超えています。ファイルは変更していません。")
        .arg(native(path), QLocale(QLocale::Japanese, QLocale::Japan).toString(megabytes, 'f', 1),
             QString::number(MaxDataFileBytes / (1024 * 1024)));
}

QString lineCountRefusal(const QString &path, qsizetype lines)
{
    if (lines <= MaxDataFileLines)
        return {};
    return QStringLiteral("データファイル %1 は %2 行あり、扱える行数（%3 行）を超えています。ファイルは変更していません。")
        .arg(native(path), japaneseNumber(lines), japaneseNumber(MaxDataFileLines));
}

QString lineLengthRefusal(const QString &path, qsizetype line, qsizetype characters)
{
    if (characters <= MaxLineCharacters)
        return {};
    return QStringLiteral("データファイル %1 の %2 行目は %3 文字あり、1 行に扱える長さ（%4 文字）を超えています。"
                          "ファイルは変更していません。")
        .arg(native(path), japaneseNumber(line), japaneseNumber(characters), japaneseNumber(MaxLineCharacters));
}

EncodeResult encodeLines(const QStringList &lines, const DataFile *original)
{
    // Lines with the same text may differ in their bytes (a second code for
    // a character, a byte that is no character): each keeps its own, in order.
    QHash<QString, QList<qsizetype>> stored;
    if (original) {
        stored.reserve(original->lines.size());
        for (qsizetype i = 0; i < original->lines.size(); ++i)
            stored[original->lines[i]].append(i);
    }
    const TextEncoding encoding = original ? original->encoding : TextEncoding::CodePage932;
    const QByteArray lineBreak = original ? original->lineBreak : QByteArray("\r\n");
    EncodeResult r;
    r.bytes = original ? original->head() : QByteArray();
    QStringEncoder encoder = encoderFor(encoding);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto found = stored.find(lines[i]);
        if (found != stored.end()) {
            // A copy beyond the stored ones repeats the last stored bytes.
            const qsizetype line = found->size() > 1 ? found->takeFirst() : found->first();
            r.bytes += original->rawLine(line);
        } else {
            r.bytes += encoder.encode(lines[i]);
            if (encoder.hasError()) {
                r.problem = Unencodable{static_cast<int>(i + 1), firstUnencodable(lines[i], encoding)};
                r.bytes.clear();
                return r;
            }
        }
        r.bytes += lineBreak;
    }
    return r;
}

QStringList splitLines(const QString &text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(u'\r', u'\n');
    return unified.split(u'\n');
}

} // namespace schedule
