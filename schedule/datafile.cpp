#include "schedule/datafile.h"

#include "files/folders.h"
#include "files/platform/safeopen.h"

#include <QFile>
#include <QHash>

#include <cerrno>

namespace schedule {

using files::TextEncoding;

namespace {

// The file's bytes; its refusal when it is missing, unreadable or too large.
struct FileBytes {
    QByteArray bytes;
    std::optional<Error> error;
};

FileBytes readWithinSize(const QString &path)
{
    if (!files::isPresent(path))
        return {{}, Error{.what = Failure::FileMissing, .path = path}};
    QFile f;
    if (const std::optional<files::Error> error = files::openForReading(path, f))
        return {{}, fromFiles(*error)};
    if (std::optional<Error> refusal = sizeRefusal(path, f.size()))
        return {{}, refusal};
    errno = 0;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        const int error = errno;
        return {{},
                fromFiles({.what = files::Failure::CannotRead,
                           .systemError = error,
                           .systemText = error != 0 ? QString() : f.errorString(),
                           .path = path})};
    }
    return {std::move(bytes), {}};
}

// The lines of bytes, counted before decoding, which for millions of short
// lines would take gigabytes; as many as decoding makes, or one more when a
// byte order mark stands alone.
qsizetype lineCount(const QByteArray &bytes)
{
    qsizetype lines = 0;
    files::forEachLine(bytes, [&lines](qsizetype, qsizetype) { ++lines; });
    return lines;
}

// Decodes the lines of bytes, after a byte order mark: f(start, text) is
// told each line and where its bytes start, the text valid until the next
// call.
template <typename F> void decodeLines(const QByteArray &bytes, TextEncoding encoding, F f)
{
    const qsizetype first = encoding == TextEncoding::Utf8WithByteOrderMark ? files::Utf8ByteOrderMark.size() : 0;
    files::LineDecoder decoder(encoding);
    files::forEachLine(
        bytes,
        [&](qsizetype start, qsizetype end) {
            f(start, decoder.decodeInBuffer(QByteArrayView(bytes).sliced(start, end - start)));
        },
        first);
}

// decodeDataFile of bytes of the given number of lines.
DataFile decodedFile(const QByteArray &bytes, const QString &path, qsizetype lines)
{
    DataFile file;
    file.path = path;
    file.bytes = bytes;
    file.encoding = files::encodingOf(bytes);
    file.lineBreak = files::lineBreakOf(bytes);
    file.lines.reserve(lines);
    file.starts.reserve(lines);
    decodeLines(bytes, file.encoding, [&file](qsizetype start, QStringView line) {
        file.lines.append(line.toString());
        file.starts.append(start);
    });
    return file;
}

// The file decoded from bytes, or why it is refused.
LoadResult decodeWithinLimits(const QByteArray &bytes, const QString &path)
{
    const qsizetype lines = lineCount(bytes);
    if (std::optional<Error> refusal = lineCountRefusal(path, lines))
        return {std::nullopt, refusal};
    DataFile file = decodedFile(bytes, path, lines);
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        if (std::optional<Error> refusal = lineLengthRefusal(path, i + 1, file.lines[i].size()))
            return {std::nullopt, refusal};
    }
    return {std::move(file), {}};
}

} // namespace

QByteArray DataFile::rawLine(qsizetype i) const
{
    return bytes.sliced(starts[i], files::lineEnd(bytes, starts[i]) - starts[i]);
}

QByteArray DataFile::head() const
{
    return encoding == TextEncoding::Utf8WithByteOrderMark ? files::Utf8ByteOrderMark.toByteArray() : QByteArray();
}

DataFile decodeDataFile(const QByteArray &bytes, const QString &path)
{
    return decodedFile(bytes, path, lineCount(bytes));
}

LoadResult readDataFile(const QString &path)
{
    const FileBytes read = readWithinSize(path);
    if (read.error)
        return {std::nullopt, read.error};
    return decodeWithinLimits(read.bytes, path);
}

void LineTexts::reserve(qsizetype lines, qsizetype characters)
{
    m_ends.reserve(size_t(lines));
    m_text.reserve(characters);
}

void LineTexts::append(QStringView line)
{
    m_text.append(line);
    m_ends.push_back(quint32(m_text.size()));
}

LinesResult readDataFileLines(const QString &path)
{
    const FileBytes read = readWithinSize(path);
    if (read.error)
        return {std::nullopt, read.error};
    const qsizetype count = lineCount(read.bytes);
    if (std::optional<Error> refusal = lineCountRefusal(path, count))
        return {std::nullopt, refusal};
    LineTexts lines;
    // No encoding makes more characters than bytes; the pages of the
    // string's room that are never written take no memory.
    lines.reserve(count, read.bytes.size());
    std::optional<Error> refusal;
    decodeLines(read.bytes, files::encodingOf(read.bytes), [&](qsizetype, QStringView line) {
        if (refusal)
            return;
        refusal = lineLengthRefusal(path, lines.size() + 1, line.size());
        lines.append(line);
    });
    if (refusal)
        return {std::nullopt, refusal};
    return {std::move(lines), {}};
}

std::optional<Error> sizeRefusal(const QString &path, qint64 size)
{
    if (size <= MaxDataFileBytes)
        return {};
    return Error{.what = Failure::TooLarge, .path = path, .count = size};
}

std::optional<Error> lineCountRefusal(const QString &path, qsizetype lines)
{
    if (lines <= MaxDataFileLines)
        return {};
    return Error{.what = Failure::TooManyLines, .path = path, .count = lines};
}

std::optional<Error> lineLengthRefusal(const QString &path, qsizetype line, qsizetype characters)
{
    if (characters <= MaxLineCharacters)
        return {};
    return Error{.what = Failure::LineTooLong, .path = path, .count = characters, .line = line};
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
    QStringEncoder encoder = files::encoderFor(encoding);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto found = stored.find(lines[i]);
        if (found != stored.end()) {
            // A copy beyond the stored ones repeats the last stored bytes.
            const qsizetype line = found->size() > 1 ? found->takeFirst() : found->first();
            r.bytes += original->rawLine(line);
        } else {
            r.bytes += encoder.encode(lines[i]);
            if (encoder.hasError()) {
                r.problem = Unencodable{static_cast<int>(i + 1), files::firstUnencodable(lines[i], encoding)};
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
