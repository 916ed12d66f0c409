#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "schedule/error.h"

#include "files/textencoding.h"

#include <optional>
#include <vector>

namespace schedule {

// The limits of a data file that is read. Within them the window and every
// command of kolven-cli finish in seconds and well under a gigabyte of memory;
// the window's edit text, one line of the text box for each line of the
// file, takes the longest. A line of the file counts as in DataFile::lines.
inline constexpr qint64 MaxDataFileBytes = 8 * 1024 * 1024;
inline constexpr qsizetype MaxDataFileLines = 100000;
// Characters of one line after decoding: the text box lays out a long line
// in time that grows faster than its length.
inline constexpr qsizetype MaxLineCharacters = 10000;

// A data file as read: its bytes, and its lines both as stored and decoded
// from its encoding (see files::encodingOf). Lines end in CR LF, LF or a lone CR; a
// last line without a line break counts, a final line break does not start
// another line. A byte order mark is not part of line 1. Bytes that are no
// character read as U+FFFD.
struct DataFile {
    QString path;
    QByteArray bytes;
    QStringList lines;
    // Where each line's bytes start in bytes; a line runs to its line break.
    QList<qsizetype> starts;
    files::TextEncoding encoding = files::TextEncoding::CodePage932;
    QByteArray lineBreak = "\r\n"; // the file's own, for lines written back

    // Line i (from 0) exactly as stored, without its line break.
    [[nodiscard]] QByteArray rawLine(qsizetype i) const;
    // What a rewrite of the file starts with: its byte order mark, if any.
    [[nodiscard]] QByteArray head() const;
};

// A file read whole, or why it could not be.
struct LoadResult {
    std::optional<DataFile> file;
    std::optional<Error> error;
};

// The decoded lines of a data file held in one text, for reading only: for
// a file of many short lines this takes a third of the memory of a
// DataFile's list of strings. Lines are as in DataFile::lines.
class LineTexts {
public:
    [[nodiscard]] qsizetype size() const { return qsizetype(m_ends.size()); }
    [[nodiscard]] bool isEmpty() const { return m_ends.empty(); }
    // Line i, from 0; valid while these lines are.
    [[nodiscard]] QStringView operator[](qsizetype i) const
    {
        const qsizetype start = i == 0 ? 0 : m_ends[size_t(i - 1)];
        return QStringView(m_text).sliced(start, m_ends[size_t(i)] - start);
    }

    void reserve(qsizetype lines, qsizetype characters);
    void append(QStringView line);

private:
    QString m_text;
    std::vector<quint32> m_ends; // where each line ends in m_text
};

// A data file's lines as read, or why they could not be.
struct LinesResult {
    std::optional<LineTexts> lines;
    std::optional<Error> error;
};

[[nodiscard]] DataFile decodeDataFile(const QByteArray &bytes, const QString &path = {});

// The data file at path; refused, unread, when it is missing, cannot be
// read or holds more than MaxDataFileBytes; refused when it has more than
// MaxDataFileLines lines or a line of more than MaxLineCharacters.
[[nodiscard]] LoadResult readDataFile(const QString &path);

// The lines of the data file at path, refused as readDataFile refuses it;
// without its bytes.
[[nodiscard]] LinesResult readDataFileLines(const QString &path);

// The refusal of the data file at path for its size (TooLarge); nothing
// when size is MaxDataFileBytes or less.
[[nodiscard]] std::optional<Error> sizeRefusal(const QString &path, qint64 size);

// The refusal of the data file at path for its number of lines
// (TooManyLines); nothing when lines is MaxDataFileLines or fewer.
[[nodiscard]] std::optional<Error> lineCountRefusal(const QString &path, qsizetype lines);

// The refusal of the data file at path for its line `line` (from 1) of
// `characters` characters (LineTooLong); nothing when that is
// MaxLineCharacters or fewer.
[[nodiscard]] std::optional<Error> lineLengthRefusal(const QString &path, qsizetype line, qsizetype characters);

// The first character that the file's encoding cannot hold, with its line
// (from 1).
struct Unencodable {
    int line = 0;
    QString character;
};

struct EncodeResult {
    QByteArray bytes;
    std::optional<Unencodable> problem;
};

// Each line followed by a line break, in the encoding, byte order mark and
// line break of original (code page 932 with CR LF without one). A line
// whose text equals a line of original keeps that line's stored bytes, so
// unchanged lines come back byte for byte even where code page 932 has two
// codes for a character.
[[nodiscard]] EncodeResult encodeLines(const QStringList &lines, const DataFile *original = nullptr);

// A text split at every CR LF, LF or lone CR: n line breaks give n + 1 lines, so
// "a\nb\n" is "a", "b" and "".
[[nodiscard]] QStringList splitLines(const QString &text);

} // namespace schedule
