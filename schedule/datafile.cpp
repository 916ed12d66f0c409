#include "datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

namespace schedule {

namespace {

constexpr const char *CodePage932 = "windows-31j";

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The first character of line that code page 932 cannot hold.
QString firstUnencodable(const QString &line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const qsizetype length = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QString character = line.mid(i, length);
        QStringEncoder encoder(CodePage932, QStringConverter::Flag::Stateless);
        const QByteArray bytes = encoder.encode(character);
        if (encoder.hasError())
            return character;
        i += length - 1;
    }
    return line;
}

} // namespace

DataFile decodeDataFile(const QByteArray &bytes, const QString &path)
{
    DataFile file;
    file.path = path;
    file.bytes = bytes;
    QStringDecoder decoder(CodePage932, QStringConverter::Flag::Stateless);
    qsizetype start = 0;
    while (start < bytes.size()) {
        // A line ends at CR LF, LF or a lone CR, as in the text box.
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        qsizetype next = end + 1;
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++next;
        const QByteArrayView raw = QByteArrayView(bytes).sliced(start, end - start);
        QString line = decoder.decode(raw);
        // The decoder stands U+001A in for bytes that are no character; shown
        // as U+FFFD they are visible, and an edited line that still holds one
        // is refused on saving instead of being written as 0x1A.
        if (line.contains(QChar(0x1A)) && !raw.contains('\x1a'))
            line.replace(QChar(0x1A), QChar::ReplacementCharacter);
        file.spans.append({start, end - start});
        file.lines.append(line);
        start = next;
    }
    return file;
}

LoadResult readDataFile(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return {std::nullopt, QStringLiteral("ファイル %1 がありません。").arg(native(path))};
    if (!f.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("ファイル %1 を読めません（%2）。").arg(native(path), f.errorString())};
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("ファイル %1 を読めません（%2）。").arg(native(path), f.errorString())};
    return {decodeDataFile(bytes, path), {}};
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
    EncodeResult r;
    QStringEncoder encoder(CodePage932, QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto found = stored.find(lines[i]);
        if (found != stored.end()) {
            // A copy beyond the stored ones repeats the last stored bytes.
            const qsizetype line = found->size() > 1 ? found->takeFirst() : found->first();
            r.bytes += original->rawLine(line);
        } else {
            r.bytes += encoder.encode(lines[i]);
            if (encoder.hasError()) {
                r.problem = Unencodable{static_cast<int>(i + 1), firstUnencodable(lines[i])};
                r.bytes.clear();
                return r;
            }
        }
        r.bytes += "\r\n";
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
