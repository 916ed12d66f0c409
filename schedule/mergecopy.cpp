#include "schedule/mergecopy.h"

#include "schedule/datafile.h"
#include "schedule/editing.h"
#include "schedule/writesession.h"

#include "files/filewrite.h"
#include "files/folders.h"
#include "files/platform/io.h"
#include "files/platform/safeopen.h"
#include "files/textencoding.h"

#include <QFile>
#include <QSet>

namespace schedule {

namespace {

CopyMerge failed(const Error &error, const QString &copy, qsizetype line = 0)
{
    CopyMerge r;
    r.error = {error, Error{.what = Failure::CopyNotMerged, .path = copy, .line = line}};
    return r;
}

// The texts of the archive's lines; none when there is no archive. Each
// clean-up appended its lines in the encoding the data file had then, so
// each line is read in its own (see files::encodingOf).
struct ArchiveLines {
    QSet<QString> lines;
    std::optional<Error> error;
};

ArchiveLines archivedLines(const QString &archive)
{
    ArchiveLines r;
    if (!files::isPresent(archive))
        return r;
    QFile file;
    if (const std::optional<files::Error> error = files::openForReading(archive, file)) {
        r.error = fromFiles(*error);
        return r;
    }
    const std::optional<QByteArray> bytes = files::contentOf(file);
    if (!bytes) {
        r.error = fromFiles({.what = files::Failure::CannotRead, .path = archive});
        return r;
    }
    files::LineDecoder codePage932(files::TextEncoding::CodePage932);
    files::LineDecoder utf8(files::TextEncoding::Utf8);
    files::forEachLine(*bytes, [&](qsizetype start, qsizetype end) {
        const QByteArrayView line = QByteArrayView(*bytes).sliced(start, end - start);
        r.lines.insert(files::encodingOf(line) == files::TextEncoding::CodePage932 ? codePage932.decode(line)
                                                                                   : utf8.decode(line));
    });
    return r;
}

// Why the data file with the lines would be refused by its next read;
// nothing when it stays within the limits.
std::optional<Error> limitRefusal(const DataFile &before, const DataFile &after)
{
    // Code page 932 bytes can happen to be UTF-8 too; the whole file would
    // then be read as UTF-8 and every other line change.
    if (after.encoding != before.encoding)
        return Error{.what = Failure::WouldChangeEncoding, .path = after.path, .encoding = after.encoding};
    if (after.lines.size() > MaxDataFileLines)
        return Error{.what = Failure::AddWouldHaveTooMany, .path = after.path, .count = after.lines.size()};
    if (after.bytes.size() > MaxDataFileBytes)
        return Error{.what = Failure::AddWouldBeTooLarge, .path = after.path};
    return {};
}

// The lines appended; a data file without a line yet is written whole with
// a new file's header first, only while it still holds what was read.
std::optional<Error> written(const DataFile &before, const QByteArray &bytes, const QByteArray &added,
                             const files::Fence &fence)
{
    if (!before.lines.isEmpty()) {
        if (const std::optional<files::Error> error
            = files::appendLines(before.path, added, before.lineBreak, fence).error)
            return fromFiles(*error);
        return {};
    }
    const files::ReplaceResult replaced = files::replaceUnchangedFile(before.path, bytes, before.bytes, TemporaryPrefix,
                                                                      fence);
    switch (replaced.status) {
    case files::ReplaceResult::Status::Replaced:
        return {};
    case files::ReplaceResult::Status::ChangedOnDisk:
        return Error{.what = Failure::ChangedMeanwhile, .path = before.path};
    case files::ReplaceResult::Status::OpenForWriting:
    case files::ReplaceResult::Status::Failed:
        break;
    }
    return fromFiles(*replaced.error);
}

} // namespace

CopyMerge mergeCopy(const QString &copy, const DataPaths &paths)
{
    // Read as the data file is: a copy from another computer may have been
    // saved by an editor in another encoding.
    const LoadResult copied = readDataFile(copy);
    if (!copied.file)
        return failed(*copied.error, copy);
    if (!files::isPresent(paths.data))
        return failed({.what = Failure::FileMissing, .path = paths.data}, copy);
    std::variant<WriteSession, Error> session = WriteSession::begin(paths);
    if (const auto *error = std::get_if<Error>(&session))
        return failed(*error, copy);
    const LoadResult loaded = readDataFile(paths.data);
    if (!loaded.file)
        return failed(*loaded.error, copy);
    const DataFile &before = *loaded.file;
    const ArchiveLines archived = archivedLines(paths.archive);
    if (archived.error)
        return failed(*archived.error, copy);

    CopyMerge r;
    r.notice = std::get<WriteSession>(session).notice();
    QSet<QString> present(before.lines.cbegin(), before.lines.cend());
    QByteArray added;
    const QStringList &lines = copied.file->lines;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.isEmpty() || present.contains(line) || archived.lines.contains(line))
            continue;
        if (const QString character = files::firstUnfaithful(line, before.encoding); !character.isEmpty())
            return failed(
                {.what = Failure::Unencodable, .path = paths.data, .text = character, .encoding = before.encoding},
                copy, i + 1);
        present.insert(line);
        r.added.append(line);
        added += *files::encodeText(line, before.encoding) + before.lineBreak;
    }
    if (r.added.isEmpty()) {
        r.outcome = CopyMerge::Outcome::NothingNew;
        return r;
    }

    QByteArray bytes = before.lines.isEmpty() ? before.head() + newFileHeader().toLatin1() + before.lineBreak
                                              : before.bytes;
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += before.lineBreak;
    bytes += added;
    if (std::optional<Error> refusal = limitRefusal(before, decodeDataFile(bytes, paths.data)))
        return failed(*refusal, copy);
    if (std::optional<Error> error = written(before, bytes, added, std::get<WriteSession>(session).fence()))
        return failed(*error, copy);
    r.outcome = CopyMerge::Outcome::Added;
    return r;
}

} // namespace schedule
