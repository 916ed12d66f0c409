#include "schedule/editing.h"

#include "schedule/scheduletext.h"
#include "schedule/writesession.h"

#include "files/filewrite.h"
#include "files/folders.h"

#include <QDir>
#include <QFileInfo>

namespace schedule {

namespace {

struct EditText {
    QString text;
    int caret = 0;
};

// The edit text with an empty line inserted after its first line, where a
// new entry is typed, and the caret's place at the start of that line.
EditText withEntryLine(const QStringList &lines)
{
    QString text = lines.join(u'\n');
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    if (firstLineEnd < 0) {
        text += u'\n';
        return {text, int(text.size())};
    }
    text.insert(firstLineEnd + 1, u'\n');
    return {text, int(firstLineEnd + 1)};
}

// Why the edited lines may not be saved: beyond what a data file may hold.
std::optional<Error> limitRefusal(const QString &datFile, const QStringList &lines, qsizetype bytes)
{
    if (lines.size() > MaxDataFileLines)
        return Error{.what = Failure::EditTooManyLines, .path = datFile, .count = lines.size()};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > MaxLineCharacters)
            return Error{.what = Failure::EditLineTooLong, .path = datFile, .count = lines[i].size(), .line = i + 1};
    }
    if (bytes > MaxDataFileBytes)
        return Error{.what = Failure::EditTooLarge, .path = datFile};
    return {};
}

} // namespace

std::optional<Error> dataFolderRefusal(const QString &folder, MissingFolder missing)
{
    const QFileInfo info(folder);
    const QString shown = info.absoluteFilePath();
    if (info.isDir())
        return {};
    if (missing == MissingFolder::Refuse)
        return Error{.what = info.exists() ? Failure::NamedNotFolder : Failure::NamedFolderMissing, .path = shown};
    // A file where the folder should be is what a script's lock leaves
    // there when it ran before the folder was made.
    if (files::isPresent(folder))
        return Error{.what = Failure::FolderIsFile, .path = shown};
    if (!QDir().mkpath(folder))
        return Error{.what = Failure::CannotMakeFolder, .path = shown};
    return {};
}

QString newFileHeader()
{
    const NoticeDays defaults;
    return QStringLiteral("@%1,%2").arg(defaults.before).arg(defaults.after);
}

DataFiles prepareDataFiles(const std::optional<QString> &namedFolder, const QString &programFolder)
{
    DataFiles prepared;
    const QString folder = namedFolder ? *namedFolder : defaultDataFolder(programFolder);
    prepared.error = dataFolderRefusal(folder, namedFolder ? MissingFolder::Refuse : MissingFolder::Make);
    if (prepared.error)
        return prepared;
    const DataPaths &paths = prepared.paths.emplace(DataPaths::inFolder(folder));
    if (files::isPresent(paths.data) && !files::isPresent(paths.journal))
        return prepared;
    std::variant<WriteSession, Error> session = WriteSession::begin(paths);
    if (const auto *error = std::get_if<Error>(&session)) {
        prepared.error = *error;
        return prepared;
    }
    if (files::isPresent(paths.data))
        return prepared;
    if (const std::optional<files::Error> error = files::createFileAtomically(
            paths.data, newFileHeader().toLatin1() + "\r\n", TemporaryPrefix, std::get<WriteSession>(session).fence()))
        prepared.error = fromFiles(*error);
    prepared.created = !prepared.error;
    return prepared;
}

DataEdit::DataEdit(DataPaths paths) : m_paths(std::move(paths)) {}

DataEdit::Begun DataEdit::begin(QDate today, NoticeDays notice)
{
    Begun r;
    r.notice = notice;
    const LoadResult loaded = readDataFile(m_paths.data);
    if (!loaded.file) {
        r.error = loaded.error;
        return r;
    }
    const ShowResult shown = DataShow(*loaded.file, ShowMode::Edit, today, notice);
    const EditText edit = withEntryLine(shown.lines);
    r.text = edit.text;
    r.caret = edit.caret;
    r.notice = shown.notice;
    m_read = *loaded.file;
    m_shown = edit.text;
    return r;
}

namespace {

// How often a save merges again when the file keeps changing under it.
constexpr int WriteAttempts = 5;

// The outcome of a replace that did not find the file changed.
DataEdit::Saved replaceOutcome(const files::ReplaceResult &replaced, const Errors &notice)
{
    DataEdit::Saved r;
    if (replaced.status == files::ReplaceResult::Status::Replaced) {
        r.outcome = DataEdit::Outcome::Saved;
        r.warnings = notice;
        for (const files::Error &warning : replaced.warnings)
            r.warnings.append(fromFiles(warning));
    } else {
        r.error = fromFiles(*replaced.error);
    }
    return r;
}

} // namespace

DataEdit::Saved DataEdit::save(const QString &text, bool keepMyHeader)
{
    Saved r;
    if (!isChanged(text)) {
        r.outcome = Outcome::Unchanged;
        return r;
    }
    const QStringList lines = splitLines(text);
    const EncodeResult encoded = encodeLines(lines, &m_read);
    if (encoded.problem) {
        r.outcome = Outcome::Unencodable;
        r.problem = encoded.problem;
        return r;
    }
    // A text the next read would refuse is not saved: the user can still
    // shorten it.
    if (std::optional<Error> refusal = limitRefusal(m_paths.data, lines, encoded.bytes.size())) {
        r.error = refusal;
        return r;
    }
    std::variant<WriteSession, Error> session = WriteSession::begin(m_paths);
    if (const auto *error = std::get_if<Error>(&session)) {
        r.error = *error;
        return r;
    }
    const files::Fence fence = std::get<WriteSession>(session).fence();
    // Told with the outcome, whatever it is.
    Errors notice;
    if (const std::optional<files::Error> taken = std::get<WriteSession>(session).notice())
        notice.append(fromFiles(*taken));

    // The edit goes over the file as read; once that changed, the edit
    // merged into the file as it is goes over that.
    QByteArray bytes = encoded.bytes;
    QByteArray expected = m_read.bytes;
    const HeaderChoice header = keepMyHeader ? HeaderChoice::Mine : HeaderChoice::Ask;
    for (int attempt = 0; attempt < WriteAttempts; ++attempt) {
        const files::ReplaceResult replaced = files::replaceUnchangedFile(m_paths.data, bytes, expected,
                                                                          TemporaryPrefix, fence);
        if (replaced.status != files::ReplaceResult::Status::ChangedOnDisk)
            return replaceOutcome(replaced, notice);

        const LoadResult now = readDataFile(m_paths.data);
        if (!now.file && now.error->what != Failure::FileMissing) {
            r.error = now.error;
            return r;
        }
        if (!now.file) {
            // Nothing is left to merge with: the edit is all the user has.
            const std::optional<files::Error> error = files::createFileAtomically(m_paths.data, encoded.bytes,
                                                                                  TemporaryPrefix, fence);
            if (!error) {
                r.outcome = Outcome::Saved;
                r.warnings = notice;
                return r;
            }
            if (error->what != files::Failure::MadeMeanwhile) {
                r.error = fromFiles(*error);
                return r;
            }
            continue; // made by another program: merged with on the next round
        }

        const MergedLines merged = mergeLines(m_read.lines, lines, now.file->lines, header);
        if (merged.conflict) {
            r.outcome = Outcome::ChangedOnDisk;
            r.conflict = merged.conflict;
            return r;
        }
        EncodeResult mergedBytes = encodeLines(merged.lines, &*now.file);
        // Only a line of the edit can fail, when the file now has another
        // encoding: named by its line in the edit.
        if (mergedBytes.problem) {
            r.outcome = Outcome::Unencodable;
            r.problem = mergedBytes.problem;
            r.problem->line = int(lines.indexOf(merged.lines[mergedBytes.problem->line - 1]) + 1);
            return r;
        }
        if (std::optional<Error> refusal = limitRefusal(m_paths.data, merged.lines, mergedBytes.bytes.size())) {
            r.error = refusal;
            return r;
        }
        bytes = std::move(mergedBytes.bytes);
        expected = now.file->bytes;
    }
    r.error = Error{.what = Failure::EditKeptChanging, .path = m_paths.data};
    return r;
}

} // namespace schedule
