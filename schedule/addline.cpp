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
std::optional<Error> replacedWhole(const QString &path, const QByteArray &bytes, const QByteArray &read,
                                   const files::Fence &fence)
{
    const files::ReplaceResult replaced = files::replaceUnchangedFile(path, bytes, read, TemporaryPrefix, fence);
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

// How many lines of the data file at path are line, as stored; nothing
// when it cannot be read.
std::optional<qsizetype> timesIn(const QString &path, const QString &line)
{
    const LoadResult loaded = readDataFile(path);
    if (!loaded.file)
        return std::nullopt;
    return loaded.file->lines.mid(1).count(line);
}

// The line added while the session holds the folder. again: the file was
// replaced by another program while the line was written, so that it is
// only in the file replaced, and the add is to be made anew.
AddResult addUnder(const DataPaths &paths, const QString &line, QDate today, bool force, const WriteSession &session,
                   bool &again)
{
    again = false;
    const files::Fence fence = session.fence();
    // A missing file is what a new one is: code page 932 with CR LF.
    DataFile before;
    before.path = paths.data;
    if (files::isPresent(paths.data)) {
        LoadResult loaded = readDataFile(paths.data);
        if (!loaded.file)
            return refused(*loaded.error);
        before = std::move(*loaded.file);
    }
    if (const QString character = files::firstUnfaithful(line, before.encoding); !character.isEmpty())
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
    AddResult r{AddResult::Outcome::Added, number, {}, {}, session.notice()};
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
    if (fresh) {
        const std::optional<Error> error = before.bytes.isEmpty() && !files::isPresent(paths.data)
            ? fromWrite(files::createFileAtomically(paths.data, bytes, TemporaryPrefix, fence))
            : replacedWhole(paths.data, bytes, before.bytes, fence);
        if (error)
            return refused(*error, AddResult::Outcome::Failed);
        return r;
    }
    const files::AppendResult appended = files::appendLines(paths.data, added, before.lineBreak, fence);
    if (!appended.error)
        return r;
    if (appended.error->what != files::Failure::ReplacedMeanwhile)
        return refused(fromFiles(*appended.error), AddResult::Outcome::Failed);
    // The file that is there now may hold the line all the same: a writer
    // that replaced it carries over what was appended to the old one.
    const qsizetype was = before.lines.mid(1).count(line);
    if (const std::optional<qsizetype> now = timesIn(paths.data, line); now && *now > was)
        return r;
    if (const std::optional<files::Error> lost = files::lostLock(fence))
        return refused(fromFiles(*lost), AddResult::Outcome::Failed);
    again = true;
    return refused(fromFiles(*appended.error), AddResult::Outcome::Failed);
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
    // Another program that puts a new file in place while the line is
    // written is outrun a few times, then told of.
    AddResult r;
    bool again = true;
    for (int attempt = 0; again && attempt < 3; ++attempt)
        r = addUnder(paths, line, today, force, std::get<WriteSession>(session), again);
    return r;
}

} // namespace schedule
