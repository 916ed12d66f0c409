#include "schedule/datafile.h"

#include "files/folders.h"
#include "files/platform/safeopen.h"
#include "files/reasons.h"

#include <QFile>
#include <QHash>
#include <QLocale>

#include <cerrno>
#include <cmath>

namespace schedule {

using files::TextEncoding;

namespace {

QString japaneseNumber(qint64 n)
{
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(n);
}

// The file decoded from bytes, or why it is refused. The lines are counted
// before decoding, which for millions of short lines would take gigabytes.
LoadResult decodeWithinLimits(const QByteArray &bytes, const QString &path)
{
    qsizetype lines = 0;
    files::forEachLine(bytes, [&lines](qsizetype, qsizetype) { ++lines; });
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
    return bytes.sliced(starts[i], files::lineEnd(bytes, starts[i]) - starts[i]);
}

QByteArray DataFile::head() const
{
    return encoding == TextEncoding::Utf8WithByteOrderMark ? files::Utf8ByteOrderMark.toByteArray() : QByteArray();
}

DataFile decodeDataFile(const QByteArray &bytes, const QString &path)
{
    DataFile file;
    file.path = path;
    file.bytes = bytes;
    file.encoding = files::encodingOf(bytes);
    file.lineBreak = files::lineBreakOf(bytes);
    const qsizetype first = file.head().size();
    qsizetype count = 0;
    files::forEachLine(bytes, [&count](qsizetype, qsizetype) { ++count; }, first);
    file.lines.reserve(count);
    file.starts.reserve(count);

    files::LineDecoder decoder(file.encoding);
    files::forEachLine(
        bytes,
        [&](qsizetype start, qsizetype end) {
            file.lines.append(decoder.decode(QByteArrayView(bytes).sliced(start, end - start)));
            file.starts.append(start);
        },
        first);
    return file;
}

LoadResult readDataFile(const QString &path)
{
    if (!files::isPresent(path))
        return {std::nullopt, QStringLiteral("ファイル %1 がありません。").arg(files::native(path))};
    QFile f;
    if (const QString error = files::openForReading(path, f); !error.isEmpty())
        return {std::nullopt, error};
    if (QString refusal = sizeRefusal(path, f.size()); !refusal.isEmpty())
        return {std::nullopt, refusal};
    errno = 0;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("ファイル %1 を読めません（%2）。")
                                  .arg(files::native(path), errno != 0 ? files::systemReason(errno) : f.errorString())};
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
        .arg(files::native(path), QLocale(QLocale::Japanese, QLocale::Japan).toString(megabytes, 'f', 1),
             QString::number(MaxDataFileBytes / (1024 * 1024)));
}

QString lineCountRefusal(const QString &path, qsizetype lines)
{
    if (lines <= MaxDataFileLines)
        return {};
    return QStringLiteral("データファイル %1 は %2 行あり、扱える行数（%3 行）を超えています。ファイルは変更していません。")
        .arg(files::native(path), japaneseNumber(lines), japaneseNumber(MaxDataFileLines));
}

QString lineLengthRefusal(const QString &path, qsizetype line, qsizetype characters)
{
    if (characters <= MaxLineCharacters)
        return {};
    return QStringLiteral("データファイル %1 の %2 行目は %3 文字あり、1 行に扱える長さ（%4 文字）を超えています。"
                          "ファイルは変更していません。")
        .arg(files::native(path), japaneseNumber(line), japaneseNumber(characters), japaneseNumber(MaxLineCharacters));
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
