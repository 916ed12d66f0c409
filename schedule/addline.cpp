#include "schedule/addline.h"

#include "schedule/datafile.h"
#include "schedule/writesession.h"

#include "files/filewrite.h"
#include "files/folders.h"
#include "files/textencoding.h"

namespace schedule {

namespace {

AddResult refused(const Error &error, AddResult::Outcome outcome = AddResult::Outcome::Refused)
{
    return {outcome, 0, {}, {error, Error{.what = Failure::NotAdded}}, {}};
}

// Why the line cannot be a line of any data file; nothing when it can be.
std::optional<Error> lineRefusal(const QString &datFile, const QString &line)
{
    if (line.isEmpty())
        return Error{.what = Failure::LineEmpty, .path = datFile};
    for (const QChar c : line) {
        // The window's text box breaks a line at the Unicode separators too.
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return Error{.what = Failure::LineHasBreak, .path = datFile};
        // A tab is the user's own; the grammar reads it as a blank.
        if (c.category() == QChar::Other_Control && c != u'\t')
            return Error{.what = Failure::LineHasControl, .path = datFile, .count = c.unicode()};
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

// Why the file with the line would be refused by its next read; nothing
// when it stays within the limits.
std::optional<Error> limitRefusal(const DataFile &after)
{
    if (after.lines.last().size() > MaxLineCharacters)
        return Error{.what = Failure::AddedLineTooLong, .path = after.path, .count = after.lines.last().size()};
    if (after.lines.size() > MaxDataFileLines)
        return Error{.what = Failure::AddWouldHaveTooMany, .path = after.path, .count = after.lines.size()};
    if (after.bytes.size() > MaxDataFileBytes)
        return Error{.what = Failure::AddWouldBeTooLarge, .path = after.path};
    return {};
}

// A file that holds no line yet, replaced whole only while it still holds
// what was read.
std::optional<Error> replacedWhole(const QString &path, const QByteArray &bytes, const QByteArray &read)
{
    const files::ReplaceResult replaced = files::replaceUnchangedFile(path, bytes, read, TemporaryPrefix);
    switch (replaced.status) {
    case files::ReplaceResult::Status::Replaced:
        return {};
    case files::ReplaceResult::Status::ChangedOnDisk:
        return Error{.what = Failure::ChangedMeanwhile, .path = path};
    case files::ReplaceResult::Status::OpenForWriting:
    case files::ReplaceResult::Status::Failed:
        break;
    }
    return fromFiles(*replaced.error);
}

// The file's own write: appended, made, or replaced whole.
std::optional<Error> fromWrite(const std::optional<files::Error> &error)
{
    if (error)
        return fromFiles(*error);
    return {};
}

} // namespace

AddResult addLine(const QString &folder, MissingFolder missing, const QString &line, QDate today, bool force)
{
    const DataPaths paths = DataPaths::inFolder(folder);
    if (std::optional<Error> refusal = lineRefusal(paths.data, line))
        return refused(*refusal);
    if (std::optional<Error> refusal = dataFolderRefusal(folder, missing))
        return refused(*refusal);
    std::variant<WriteSession, Error> session = WriteSession::begin(paths);
    if (const auto *error = std::get_if<Error>(&session))
        return refused(*error);

    // A missing file is what a new one is: code page 932 with CR LF.
    DataFile before;
    before.path = paths.data;
    if (files::isPresent(paths.data)) {
        LoadResult loaded = readDataFile(paths.data);
        if (!loaded.file)
            return refused(*loaded.error);
        before = std::move(*loaded.file);
    }
    if (const QString character = unfaithfulCharacter(line, before.encoding); !character.isEmpty())
        return refused(
            {.what = Failure::Unencodable, .path = paths.data, .text = character, .encoding = before.encoding});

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
        return refused({.what = Failure::WouldChangeEncoding, .path = paths.data, .encoding = after.encoding});
    if (std::optional<Error> refusal = limitRefusal(after))
        return refused(*refusal);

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
    const std::optional<Error> error = !fresh ? fromWrite(files::appendLines(paths.data, added, before.lineBreak).error)
        : before.bytes.isEmpty() && !files::isPresent(paths.data)
        ? fromWrite(files::createFileAtomically(paths.data, bytes, TemporaryPrefix))
        : replacedWhole(paths.data, bytes, before.bytes);
    if (error)
        return refused(*error, AddResult::Outcome::Failed);
    return r;
}

} // namespace schedule
