#include "schedule/editing.h"

#include "schedule/scheduletext.h"
#include "schedule/writesession.h"

#include "files/filewrite.h"
#include "files/folders.h"
#include "files/platform/io.h"
#include "files/platform/safeopen.h"

#include <QDir>
#include <QFile>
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
            paths.data, newFileHeader().toLatin1() + "\r\n", TemporaryPrefix))
        prepared.error = fromFiles(*error);
    prepared.created = !prepared.error;
    return prepared;
}

namespace {

// The data file's bytes as they are now; nothing when it is not there (or
// cannot be read, which the write then reports).
std::optional<QByteArray> currentBytes(const QString &path)
{
    QFile file;
    if (files::openForReading(path, file))
        return std::nullopt;
    return files::contentOf(file);
}

} // namespace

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

DataEdit::Saved DataEdit::save(const QString &text, bool overwrite)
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
    // Told with the outcome, whatever it is.
    Errors notice;
    if (const std::optional<files::Error> taken = std::get<WriteSession>(session).notice())
        notice.append(fromFiles(*taken));
    // Overwriting replaces the file as it is now, and only that: a file
    // another program puts in place meanwhile is not overwritten unseen.
    QByteArray expected = m_read.bytes;
    if (overwrite) {
        const std::optional<QByteArray> now = currentBytes(m_paths.data);
        if (!now) {
            if (const std::optional<files::Error> error = files::createFileAtomically(m_paths.data, encoded.bytes,
                                                                                      TemporaryPrefix))
                r.error = fromFiles(*error);
            r.outcome = r.error ? Outcome::Failed : Outcome::Saved;
            if (!r.error)
                r.warnings = notice;
            return r;
        }
        expected = *now;
    }
    const files::ReplaceResult replaced = files::replaceUnchangedFile(m_paths.data, encoded.bytes, expected,
                                                                      TemporaryPrefix);
    switch (replaced.status) {
    case files::ReplaceResult::Status::Replaced:
        r.outcome = Outcome::Saved;
        r.warnings = notice;
        for (const files::Error &warning : replaced.warnings)
            r.warnings.append(fromFiles(warning));
        break;
    case files::ReplaceResult::Status::ChangedOnDisk:
        r.outcome = Outcome::ChangedOnDisk;
        break;
    case files::ReplaceResult::Status::OpenForWriting:
    case files::ReplaceResult::Status::Failed:
        r.outcome = Outcome::Failed;
        r.error = fromFiles(*replaced.error);
        break;
    }
    return r;
}

} // namespace schedule
