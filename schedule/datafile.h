#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace schedule {

// The largest data file read: beyond it the lines would take several times
// this in memory.
inline constexpr qint64 MaxDataFileBytes = 64 * 1024 * 1024;

// A data file as read: its bytes, and its lines both as stored and decoded
// from code page 932. Lines end in CR LF, LF or a lone CR; a last line
// without a line break counts, a final line break does not start another
// line. Bytes that are no character read as U+FFFD.
struct DataFile {
    QString path;
    QByteArray bytes;
    QStringList lines;
    // Where each line's bytes start in bytes; a line runs to its line break.
    QList<qsizetype> starts;

    // Line i (from 0) exactly as stored, without its line break.
    [[nodiscard]] QByteArray rawLine(qsizetype i) const;
};

// A file read whole, or the sentence that says why it could not be.
struct LoadResult {
    std::optional<DataFile> file;
    QString error;
};

[[nodiscard]] DataFile decodeDataFile(const QByteArray &bytes, const QString &path = {});

// The data file at path; refused, unread, when it is missing, cannot be
// read or holds more than MaxDataFileBytes.
[[nodiscard]] LoadResult readDataFile(const QString &path);

// The sentence that refuses the data file at path for its size; empty when
// size is MaxDataFileBytes or less.
[[nodiscard]] QString sizeRefusal(const QString &path, qint64 size);

// The first character that code page 932 cannot hold, with its line (from 1).
struct Unencodable {
    int line = 0;
    QString character;
};

struct EncodeResult {
    QByteArray bytes;
    std::optional<Unencodable> problem;
};

// Each line in code page 932 followed by CR LF. A line whose text equals a
// line of original keeps that line's stored bytes, so unchanged lines come
// back byte for byte even where code page 932 has two codes for a character.
[[nodiscard]] EncodeResult encodeLines(const QStringList &lines, const DataFile *original = nullptr);

// A text split at every CR LF, LF or lone CR: n line breaks give n + 1 lines, so
// "a\nb\n" is "a", "b" and "".
[[nodiscard]] QStringList splitLines(const QString &text);

} // namespace schedule
