/*
 * Exercises the data file layer. decodeDataFile turns file bytes into text lines while keeping
 * each line's stored bytes. encodeLines turns lines back into bytes, reusing the stored bytes of
 * every unchanged line when given the decoded file, so that a read and a save alter nothing the
 * user did not touch. readDataFile and readDataFileLines read from disk and refuse files over the
 * size, line count or line length limits, leaving them unchanged, with sentences from sizeRefusal,
 * lineCountRefusal and lineLengthRefusal. Writing goes through files::writeFileAtomically and
 * appendLines.
 */
#include "files.h"

#include "files/filewrite.h"
#include "files/folders.h"
#include "schedule/datafile.h"
#include "schedule/datafolder.h"
#include "told.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace schedule;

namespace {

// Kana, kanji, a circled one (0x8740), a full-width backslash (0x815F),
// half-width katakana and a second code of a kanji (0xED40).
const QByteArray JapaneseBytes("@10,2\r\n"
                               "5 \x82\xa0\x8a\xbf\x87\x40\x81\x5f\xb1\xb2\r\n"
                               "\xed\x40 x\r\n");

TEST(DataFileCodePage, RoundTripIsByteExact)
{
    const DataFile file = decodeDataFile(JapaneseBytes);
    ASSERT_EQ(file.lines.size(), 3);
    EXPECT_EQ(file.lines[1], u"5 あ漢①＼ｱｲ"_s);
    // Passing the decoded file lets encodeLines take each unchanged line's stored bytes, which is
    // how 0xED40 comes back as it was rather than as another code of the same character.
    const EncodeResult encoded = encodeLines(file.lines, &file);
    EXPECT_FALSE(encoded.problem);
    EXPECT_EQ(encoded.bytes, JapaneseBytes);
}

TEST(DataFileCodePage, NewTextIsEncodedInCodePage932)
{
    // Without a decoded file every line is encoded afresh and every line, the empty last one
    // included, ends in CR LF: three lines give three CR LF pairs.
    const EncodeResult encoded = encodeLines({u"@10,2"_s, u"5 あ漢①＼ｱｲ"_s, QString()});
    EXPECT_FALSE(encoded.problem);
    EXPECT_EQ(encoded.bytes, QByteArray("@10,2\r\n5 \x82\xa0\x8a\xbf\x87\x40\x81\x5f\xb1\xb2\r\n\r\n"));
}

TEST(DataFileCodePage, CharacterOutsideTheCodePageIsReported)
{
    // The emoji has no code in code page 932: the problem names the one-based line, 2, and the
    // character, and no bytes at all are given rather than a partial file.
    const EncodeResult encoded = encodeLines({u"@10,2"_s, u"5 誕生日🎂です"_s});
    ASSERT_TRUE(encoded.problem);
    EXPECT_EQ(encoded.problem->line, 2);
    EXPECT_EQ(encoded.problem->character, u"🎂"_s);
    EXPECT_TRUE(encoded.bytes.isEmpty());
}

TEST(DataFileCodePage, BytesThatAreNoCharacterSurviveASave)
{
    // 0xA0 and 0xFD are no character in code page 932; both lines read alike.
    const DataFile file = decodeDataFile(QByteArray("@10,2\r\nx\xA0y\r\nx\xFDy\r\n"));
    // Both bytes decode to U+FFFD, so the text cannot tell them apart; only each line's stored
    // bytes can bring back 0xA0 or 0xFD.
    EXPECT_EQ(file.lines[1], u"x\uFFFDy"_s);
    EXPECT_EQ(file.lines[2], file.lines[1]);

    // Unchanged lines keep their original bytes while the added line is encoded; the result ends
    // in CR LF even for lines the file ended that way.
    const EncodeResult kept = encodeLines(file.lines + QStringList{u"5 z"_s}, &file);
    EXPECT_FALSE(kept.problem);
    EXPECT_EQ(kept.bytes, QByteArray("@10,2\r\nx\xA0y\r\nx\xFDy\r\n5 z\r\n"));

    // An edited line that still holds such a byte is refused, not written as a substitute.
    const EncodeResult edited = encodeLines({u"@10,2"_s, u"x\uFFFDy edited"_s}, &file);
    ASSERT_TRUE(edited.problem);
    EXPECT_EQ(edited.problem->line, 2);
    // The reported character is the replacement character itself, the one that has no code.
    EXPECT_EQ(edited.problem->character, QString(QChar::ReplacementCharacter));
}

// The first byte of a two-byte character with nothing after it on its line
// shows too, and so cannot vanish from an edited line unnoticed.
TEST(DataFileCodePage, LoneFirstByteAtTheEndOfALineShows)
{
    const DataFile file = decodeDataFile(QByteArray("@10,2\r\n5 x\x82\r\n5 \x82\xa0\r\n5 \x82\xa0\x82"));
    EXPECT_EQ(file.lines[1], u"5 x\uFFFD"_s);
    EXPECT_EQ(file.lines[2], u"5 あ"_s);
    EXPECT_EQ(file.lines[3], u"5 あ\uFFFD"_s);
    EXPECT_EQ(encodeLines(file.lines, &file).bytes, QByteArray("@10,2\r\n5 x\x82\r\n5 \x82\xa0\r\n5 \x82\xa0\x82\r\n"));
    // An edited line no longer has stored bytes to fall back on, so its U+FFFD is refused like any
    // character with no code.
    EXPECT_TRUE(encodeLines({u"@10,2"_s, u"5 x\uFFFD edited"_s}, &file).problem);
}

TEST(DataFileLines, LineBreaksOnReading)
{
    // CR LF, LF and a lone CR each end a line; a break after the last line starts no empty line,
    // but a break after an empty line keeps it, so "a\r\n\r\n" gives two lines and an empty file
    // none.
    const struct {
        const char *name;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF only", "a\nb\n", {"a", "b"}},
        {"no break after the last line", "a\r\nb", {"a", "b"}},
        {"empty lines kept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"final empty line", "a\r\n\r\n", {"a", ""}},
        {"empty file", "", {}},
        {"lone CR ends a line, as in the text box", "a\rb\r\n", {"a", "b"}},
        {"CR-only file", "a\rb\r", {"a", "b"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeDataFile(c.bytes).lines, c.lines) << c.name;
}

TEST(DataFileLines, SplitTextKeepsTheEmptyLastLine)
{
    // Unlike decoding a file, splitting edit text keeps an empty last line after a final break:
    // "a\nb\n" gives three lines where a file with the same bytes gives two.
    EXPECT_EQ(splitLines(u"a\nb\n"_s), (QStringList{"a", "b", ""}));
    EXPECT_EQ(splitLines(u"a\r\nb"_s), (QStringList{"a", "b"}));
    EXPECT_EQ(splitLines(u"a\rb"_s), (QStringList{"a", "b"}));
}

TEST(DataFileIo, ReadWriteAndErrors)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KOLVEN.DAT"_s);
    // A missing file gives no DataFile and an error whose told text holds the path.
    const LoadResult missing = readDataFile(path);
    EXPECT_FALSE(missing.file);
    EXPECT_TRUE(told(missing.error).contains(path));

    // writeFileAtomically returns an optional error, so an empty result means the write succeeded.
    EXPECT_FALSE(files::writeFileAtomically(path, JapaneseBytes, u".t-"));
    const LoadResult loaded = readDataFile(path);
    ASSERT_TRUE(loaded.file);
    EXPECT_EQ(loaded.file->bytes, JapaneseBytes);

    // A path under folders that do not exist cannot be written; the error carries that exact path.
    const QString inMissingFolder = dir.filePath(u"no/such/KOLVEN.DAT"_s);
    const std::optional<files::Error> error = files::writeFileAtomically(inMissingFolder, "x", u".t-");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, inMissingFolder);

    // appendLines adds the bytes at the end as given, after the file's own final CR LF.
    EXPECT_FALSE(files::appendLines(path, "more\r\n").error);
    EXPECT_EQ(readDataFile(path).file->bytes, JapaneseBytes + "more\r\n");
}

TEST(DataFileLines, StoredBytesOfEachLine)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QList<QByteArray> raw;
    } cases[] = {
        {"CR LF", "a\r\nbc\r\n", {"a", "bc"}},
        {"LF and lone CR", "a\nbc\rd", {"a", "bc", "d"}},
        {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
        {"second code of a kanji", "\xed\x40 x\r\n\x92\x42 x", {"\xed\x40 x", "\x92\x42 x"}},
    };
    for (const auto &c : cases) {
        const DataFile file = decodeDataFile(c.bytes);
        QList<QByteArray> raw;
        // rawLine(i) gives the stored bytes of line i without the break that ended it, whichever
        // kind of break that was.
        for (qsizetype i = 0; i < file.lines.size(); ++i)
            raw.append(file.rawLine(i));
        EXPECT_EQ(raw, c.raw) << c.name;
    }
}

TEST(DataFileLines, DecodedLinesStandOnTheirOwn)
{
    // Lines share their storage; each must still behave as a string of its own.
    QString kept;
    QString changed;
    {
        const DataFile file = decodeDataFile(QByteArray("@10,2\r\n5 \x82\xa0\r\n5 b\r\n"));
        kept = file.lines[1];
        changed = file.lines[1];
        changed.append(u"xyz"_s);
        EXPECT_EQ(file.lines[1], u"5 あ"_s);
        EXPECT_EQ(file.lines[2], u"5 b"_s);
        // Read as a null-terminated string, a line ends where it should.
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(file.lines[1].utf16())), u"5 あ"_s);
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(file.lines[0].utf16())), u"@10,2"_s);
    }
    // Once the DataFile is gone each copy still holds its own text, and appending to one changes
    // only that one.
    EXPECT_EQ(kept, u"5 あ"_s);
    EXPECT_EQ(changed, u"5 あxyz"_s);
    kept.append(u'!');
    EXPECT_EQ(kept, u"5 あ!"_s);
}

TEST(DataFileIo, SizeLimit)
{
    // The path is never opened; only the sentence is checked, with the path in native separators.
    const QString path = u"/data/KOLVEN.DAT"_s;
    const QString refused = u"データファイル "_s + QDir::toNativeSeparators(path)
        + u" は %1 あり、扱える大きさ（8 MB）を超えています。ファイルは変更していません。"_s;
    // A size at MaxDataFileBytes gives no refusal. Larger sizes are shown in MB with one decimal,
    // rounded up, so one byte over the 8 MB limit shows as 8.1 MB, and large numbers get a
    // thousands separator: 1536 MB shows as 1,536.0 MB.
    const struct {
        const char *name;
        qint64 size;
        QString refusal;
    } cases[] = {
        {"empty", 0, QString()},
        {"at the limit", MaxDataFileBytes, QString()},
        {"one byte over, rounded up", MaxDataFileBytes + 1, refused.arg(u"8.1 MB"_s)},
        {"a hundred megabytes", 100 * 1024 * 1024, refused.arg(u"100.0 MB"_s)},
        {"over a thousand megabytes", qint64(1536) * 1024 * 1024, refused.arg(u"1,536.0 MB"_s)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(told(sizeRefusal(path, c.size)), c.refusal) << c.name;
}

TEST(DataFileIo, FileOverTheSizeLimitIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KOLVEN.DAT"_s);
    {
        // A sparse file: no time or disk space for its size.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // resize grows the file to one byte over the limit without writing any data.
        ASSERT_TRUE(f.resize(MaxDataFileBytes + 1));
    }
    const LoadResult loaded = readDataFile(path);
    EXPECT_FALSE(loaded.file);
    // The refusal is the one sizeRefusal gives for that size, and the file keeps its size, so the
    // refusal changed nothing.
    EXPECT_EQ(loaded.error, sizeRefusal(path, MaxDataFileBytes + 1));
    EXPECT_EQ(QFileInfo(path).size(), MaxDataFileBytes + 1);
}

TEST(DataFileIo, LineLimitSentences)
{
    const QString path = u"/data/KOLVEN.DAT"_s;
    const QString file = u"データファイル "_s + QDir::toNativeSeparators(path);
    // A count at the limit gives an empty refusal, so the limit itself is allowed; larger counts
    // are shown with thousands separators.
    EXPECT_EQ(told(lineCountRefusal(path, MaxDataFileLines)), QString());
    EXPECT_EQ(told(lineCountRefusal(path, 1234567)),
              file + u" は 1,234,567 行あり、扱える行数（100,000 行）を超えています。ファイルは変更していません。"_s);
    // lineLengthRefusal takes the one-based line number and the line's length in characters; a
    // length at MaxLineCharacters is allowed.
    EXPECT_EQ(told(lineLengthRefusal(path, 3, MaxLineCharacters)), QString());
    EXPECT_EQ(told(lineLengthRefusal(path, 12345, 10001)),
              file
                  + u" の 12,345 行目は 10,001 文字あり、1 行に扱える長さ（10,000 文字）を超えています。"
                    u"ファイルは変更していません。"_s);
}

// Lines are counted as the window counts them, and their length in
// characters, not bytes.
TEST(DataFileIo, LinesBeyondTheLimitsAreRefusedUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KOLVEN.DAT"_s);
    const QByteArray header("@10,2\r\n");
    const QByteArray kanji("\x8a\xbf"); // 漢
    const QString tooManyLines = told(lineCountRefusal(path, MaxDataFileLines + 1));
    const struct {
        const char *name;
        QByteArray bytes;
        QString refusal; // empty: read
    } cases[] = {
        {"as many lines as allowed", header + QByteArray("a\r\n").repeated(MaxDataFileLines - 1), QString()},
        {"a final line break starts no line", header + QByteArray("\r\n").repeated(MaxDataFileLines - 1), QString()},
        {"one line too many", header + QByteArray("a\r\n").repeated(MaxDataFileLines), tooManyLines},
        {"a last line without a line break", header + QByteArray("a\n").repeated(MaxDataFileLines - 1) + "a",
         tooManyLines},
        {"empty lines", header + QByteArray("\r\n").repeated(MaxDataFileLines), tooManyLines},
        {"lines ended by a lone CR", header + QByteArray("a\r").repeated(MaxDataFileLines), tooManyLines},
        {"a line of two-byte characters as long as allowed", header + kanji.repeated(MaxLineCharacters), QString()},
        {"a line of two-byte characters one too long", header + "5 x\r\n" + kanji.repeated(MaxLineCharacters + 1),
         told(lineLengthRefusal(path, 3, MaxLineCharacters + 1))},
        {"a long first line", QByteArray("@").repeated(MaxLineCharacters + 2) + "\r\n",
         told(lineLengthRefusal(path, 1, MaxLineCharacters + 2))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the same file; both readers must give the same refusal, return lines
        // only when there is none, and leave the bytes as written.
        ASSERT_TRUE(testfiles::put(path, c.bytes));
        const LoadResult loaded = readDataFile(path);
        EXPECT_EQ(told(loaded.error), c.refusal);
        EXPECT_EQ(loaded.file.has_value(), c.refusal.isEmpty());
        const LinesResult lines = readDataFileLines(path);
        EXPECT_EQ(told(lines.error), c.refusal);
        EXPECT_EQ(lines.lines.has_value(), c.refusal.isEmpty());
        EXPECT_EQ(testfiles::contentOf(path), c.bytes);
    }
}

// Turns LineTexts into a QStringList, one toString per line, so it can be compared with
// DataFile::lines.
QStringList listOf(const LineTexts &lines)
{
    QStringList list;
    for (qsizetype i = 0; i < lines.size(); ++i)
        list.append(lines[i].toString());
    return list;
}

// The lines read without the file's bytes are the lines read with them.
TEST(DataFileIo, LinesAloneAreTheFileLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KOLVEN.DAT"_s);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"code page 932", JapaneseBytes},
        {"UTF-8 with a byte order mark", "\xef\xbb\xbf@10,2\r\n5 \xe3\x81\x82\r\n"},
        {"UTF-8", "@10,2\n5 \xe3\x81\x82\n"},
        {"line breaks of every kind and empty lines", "a\r\n\r\nb\rc\n\nd"},
        {"bytes that are no character", "@10,2\r\n5 \x81\x20x\xff\r\n"},
        {"a lone first byte at the end of a line", "@10,2\r\n5 x\x82\r\n"},
        {"a byte order mark alone", "\xef\xbb\xbf"},
        {"empty", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testfiles::put(path, c.bytes));
        // Code page 932, UTF-8 with and without a byte order mark, stray bytes and empty files
        // must all come out of the lines-only reader exactly as from the full reader.
        const LinesResult read = readDataFileLines(path);
        ASSERT_TRUE(read.lines);
        EXPECT_EQ(listOf(*read.lines), readDataFile(path).file->lines);
    }
    const QString missing = dir.filePath(u"gone/KOLVEN.DAT"_s);
    // For a missing file the two readers' errors must be equal, not just both present.
    EXPECT_EQ(readDataFileLines(missing).error, readDataFile(missing).error);
}

TEST(DataFolder, FileNamesGetOneSeparator)
{
    // fileInFolder adds a separator only when the folder does not already end in one, so "/" and a
    // folder with a trailing slash give a single slash, and "C:\\" keeps its backslash.
    const std::pair<QString, QString> cases[] = {
        {u"/"_s, u"/KOLVEN.DAT"_s},
        {u"/home/u/予定"_s, u"/home/u/予定/KOLVEN.DAT"_s},
        {u"/home/u/予定/"_s, u"/home/u/予定/KOLVEN.DAT"_s},
        {u"C:\\"_s, u"C:\\KOLVEN.DAT"_s},
    };
    for (const auto &[folder, file] : cases)
        EXPECT_EQ(files::fileInFolder(folder, DataFileName), file) << folder.toStdString();
}

} // namespace
