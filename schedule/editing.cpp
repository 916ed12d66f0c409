#include "schedule/editing.h"

#include "schedule/scheduletext.h"
#include "schedule/writesession.h"

#include "files/filewrite.h"
#include "files/folders.h"
#include "files/platform/io.h"
#include "files/platform/safeopen.h"
#include "files/reasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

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

QString tooLarge(const QString &datFile, const QString &what)
{
    return QStringLiteral("編集した内容%1ため、データファイル %2 に保存していません。").arg(what, files::native(datFile));
}

// Why the edited lines may not be saved: beyond what a data file may hold.
QString limitRefusal(const QString &datFile, const QStringList &lines, qsizetype bytes)
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    if (lines.size() > MaxDataFileLines)
        return tooLarge(datFile, QStringLiteral("は %1 行あり、扱える行数（%2 行）を超える")
                                     .arg(japanese.toString(lines.size()), japanese.toString(MaxDataFileLines)));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > MaxLineCharacters)
            return tooLarge(datFile, QStringLiteral("の %1 行目は %2 文字あり、1 行に扱える長さ（%3 文字）を超える")
                                         .arg(japanese.toString(i + 1), japanese.toString(lines[i].size()),
                                              japanese.toString(MaxLineCharacters)));
    }
    if (bytes > MaxDataFileBytes)
        return tooLarge(datFile, QStringLiteral("は扱える大きさ（%1 MB）を超える").arg(MaxDataFileBytes / (1024 * 1024)));
    return {};
}

} // namespace

QString dataFolderRefusal(const QString &folder, MissingFolder missing)
{
    const QFileInfo info(folder);
    const QString shown = files::native(info.absoluteFilePath());
    if (info.isDir())
        return {};
    if (missing == MissingFolder::Refuse)
        return info.exists() ? QStringLiteral("起動時に指定された %1 はフォルダではありません。").arg(shown)
                             : QStringLiteral("起動時に指定されたデータフォルダ %1 がありません。").arg(shown);
    // A file where the folder should be is what a script's lock leaves
    // there when it ran before the folder was made.
    if (files::isPresent(folder))
        return QStringLiteral("データフォルダ %1 を作成できません。同じ名前のファイルがあります。").arg(shown);
    if (!QDir().mkpath(folder))
        return QStringLiteral("データフォルダ %1 を作成できません。").arg(shown);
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
    if (!prepared.error.isEmpty())
        return prepared;
    const DataPaths &paths = prepared.paths.emplace(DataPaths::inFolder(folder));
    if (files::isPresent(paths.data) && !files::isPresent(paths.journal))
        return prepared;
    std::variant<WriteSession, QString> session = WriteSession::begin(paths);
    if (const auto *error = std::get_if<QString>(&session)) {
        prepared.error = *error;
        return prepared;
    }
    if (files::isPresent(paths.data))
        return prepared;
    prepared.error = files::createFileAtomically(paths.data, newFileHeader().toLatin1() + "\r\n", TemporaryPrefix);
    prepared.created = prepared.error.isEmpty();
    return prepared;
}

namespace {

// The data file's bytes as they are now; nothing when it is not there (or
// cannot be read, which the write then reports).
std::optional<QByteArray> currentBytes(const QString &path)
{
    QFile file;
    if (!files::openForReading(path, file).isEmpty())
        return std::nullopt;
    return files::contentOf(file);
}

} // namespace

DataEdit::DataEdit(DataPaths paths)
    : m_paths(std::move(paths))
{
}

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
    if (const QString refusal = limitRefusal(m_paths.data, lines, encoded.bytes.size()); !refusal.isEmpty()) {
        r.error = refusal;
        return r;
    }
    std::variant<WriteSession, QString> session = WriteSession::begin(m_paths);
    if (const auto *error = std::get_if<QString>(&session)) {
        r.error = *error;
        return r;
    }
    // Told with the outcome, whatever it is.
    const QString notice = std::get<WriteSession>(session).notice();
    // Overwriting replaces the file as it is now, and only that: a file
    // another program puts in place meanwhile is not overwritten unseen.
    QByteArray expected = m_read.bytes;
    if (overwrite) {
        const std::optional<QByteArray> now = currentBytes(m_paths.data);
        if (!now) {
            r.error = files::createFileAtomically(m_paths.data, encoded.bytes, TemporaryPrefix);
            r.outcome = r.error.isEmpty() ? Outcome::Saved : Outcome::Failed;
            r.warning = r.error.isEmpty() ? notice : QString();
            return r;
        }
        expected = *now;
    }
    const files::ReplaceResult replaced = files::replaceUnchangedFile(m_paths.data, encoded.bytes, expected, TemporaryPrefix);
    switch (replaced.status) {
    case files::ReplaceResult::Status::Replaced:
        r.outcome = Outcome::Saved;
        r.warning = notice + replaced.warning;
        break;
    case files::ReplaceResult::Status::ChangedOnDisk:
        r.outcome = Outcome::ChangedOnDisk;
        break;
    case files::ReplaceResult::Status::OpenForWriting:
    case files::ReplaceResult::Status::Failed:
        r.outcome = Outcome::Failed;
        r.error = replaced.error;
        break;
    }
    return r;
}

} // namespace schedule
