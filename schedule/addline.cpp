#include "schedule/addline.h"

#include "schedule/datafile.h"
#include "schedule/writesession.h"

#include "files/filewrite.h"
#include "files/folders.h"
#include "files/reasons.h"
#include "files/textencoding.h"

#include <QLocale>

namespace schedule {

namespace {

constexpr QStringView NotAdded = u"行は加えていません。";

AddResult refused(const QString &error)
{
    return {AddResult::Outcome::Refused, 0, {}, error + NotAdded.toString(), {}};
}

// Why the line cannot be a line of any data file; empty when it can be.
QString lineRefusal(const QString &datFile, const QString &line)
{
    const QString file = files::native(datFile);
    if (line.isEmpty())
        return QStringLiteral("データファイル %1 に加える行が空です。").arg(file);
    for (const QChar c : line) {
        // The window's text box breaks a line at the Unicode separators too.
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return QStringLiteral("データファイル %1 に加える行に改行があります。1 行ずつ加えてください。").arg(file);
        // A tab is the user's own; the grammar reads it as a blank.
        if (c.category() == QChar::Other_Control && c != u'\t')
            return QStringLiteral("データファイル %1 に加える行に制御文字（U+%2）があります。")
                .arg(file, QStringLiteral("%1").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper());
    }
    return {};
}

// The first character of line that the encoding has no code for or reads
// back as another character; empty when there is none.
QString unfaithfulCharacter(const QString &line, files::TextEncoding encoding)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const qsizetype length = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QString character = line.mid(i, length);
        const std::optional<QByteArray> code = files::encodeText(character, encoding);
        if (!code || files::decoderFor(encoding).decode(*code) != character)
            return character;
        i += length - 1;
    }
    return {};
}

// Why the file with the line would be refused by its next read; empty when
// it stays within the limits.
QString limitRefusal(const DataFile &after)
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const QString file = files::native(after.path);
    if (after.lines.last().size() > MaxLineCharacters)
        return QStringLiteral("データファイル %1 に加える行は %2 文字あり、1 行に扱える長さ（%3 文字）を超えています。")
            .arg(file, japanese.toString(after.lines.last().size()), japanese.toString(MaxLineCharacters));
    if (after.lines.size() > MaxDataFileLines)
        return QStringLiteral("データファイル %1 はこの行を加えると %2 行になり、扱える行数（%3 行）を超えます。")
            .arg(file, japanese.toString(after.lines.size()), japanese.toString(MaxDataFileLines));
    if (after.bytes.size() > MaxDataFileBytes)
        return QStringLiteral("データファイル %1 はこの行を加えると扱える大きさ（%2 MB）を超えます。")
            .arg(file, QString::number(MaxDataFileBytes / (1024 * 1024)));
    return {};
}

// A file that holds no line yet, replaced whole only while it still holds
// what was read.
QString replacedWhole(const QString &path, const QByteArray &bytes, const QByteArray &read)
{
    const files::ReplaceResult replaced = files::replaceUnchangedFile(path, bytes, read, TemporaryPrefix);
    switch (replaced.status) {
    case files::ReplaceResult::Status::Replaced:
        return {};
    case files::ReplaceResult::Status::ChangedOnDisk:
        return QStringLiteral("データファイル %1 がほかのプログラムに変更されたところです。").arg(files::native(path));
    case files::ReplaceResult::Status::OpenForWriting:
    case files::ReplaceResult::Status::Failed:
        break;
    }
    return replaced.error;
}

} // namespace

AddResult addLine(const QString &folder, MissingFolder missing, const QString &line, QDate today, bool force)
{
    const DataPaths paths = DataPaths::inFolder(folder);
    if (const QString refusal = lineRefusal(paths.data, line); !refusal.isEmpty())
        return refused(refusal);
    if (const QString refusal = dataFolderRefusal(folder, missing); !refusal.isEmpty())
        return refused(refusal);
    std::variant<WriteSession, QString> session = WriteSession::begin(paths);
    if (const auto *error = std::get_if<QString>(&session))
        return refused(*error);

    // A missing file is what a new one is: code page 932 with CR LF.
    DataFile before;
    before.path = paths.data;
    if (files::isPresent(paths.data)) {
        LoadResult loaded = readDataFile(paths.data);
        if (!loaded.file)
            return refused(loaded.error);
        before = std::move(*loaded.file);
    }
    if (const QString character = unfaithfulCharacter(line, before.encoding); !character.isEmpty())
        return refused(QStringLiteral("データファイル %1 は%2で書かれていて、「%3」はそこに書けない文字です。")
                           .arg(files::native(paths.data), files::encodingName(before.encoding), character));

    // Line 1 is the header: a file without one gets a new file's first, so
    // that the line is not taken for it.
    const bool fresh = before.lines.isEmpty();
    const QByteArray added = *files::encodeText(line, before.encoding) + before.lineBreak;
    QByteArray bytes;
    if (fresh) {
        bytes = before.head() + newFileHeader().toLatin1() + before.lineBreak + added;
    } else {
        bytes = before.bytes;
        if (!bytes.endsWith('\n') && !bytes.endsWith('\r'))
            bytes += before.lineBreak;
        bytes += added;
    }
    const DataFile after = decodeDataFile(bytes, paths.data);
    // Code page 932 bytes can happen to be UTF-8 too; the whole file would
    // then be read as UTF-8 and every other line change.
    if (after.encoding != before.encoding)
        return refused(QStringLiteral("データファイル %1 にこの行を加えると、ファイル全体が%2として読まれ、ほかの行の文字が変わってしまいます。")
                           .arg(files::native(paths.data), files::encodingName(after.encoding)));
    if (const QString refusal = limitRefusal(after); !refusal.isEmpty())
        return refused(refusal);

    const int number = int(after.lines.size());
    AddResult r{AddResult::Outcome::Added, number, {}, {}, std::get<WriteSession>(session).notice()};
    for (const Finding &finding : checkDataFile(after, today)) {
        if (finding.line == number)
            r.findings.push_back(finding);
    }
    if (!r.findings.empty() && !force) {
        r.outcome = AddResult::Outcome::Reported;
        return r;
    }
    // A new file is written whole, as the first run writes it; an existing
    // one keeps its owner, links and every byte before the line.
    const QString error = !fresh   ? files::appendLines(paths.data, added, before.lineBreak).error
        : before.bytes.isEmpty() && !files::isPresent(paths.data) ? files::createFileAtomically(paths.data, bytes, TemporaryPrefix)
                                                                  : replacedWhole(paths.data, bytes, before.bytes);
    if (!error.isEmpty())
        return {AddResult::Outcome::Failed, 0, {}, error + NotAdded.toString(), {}};
    return r;
}

} // namespace schedule
