#include "schedule/cleanjournal.h"

#include "schedule/datafile.h"

#include "files/filewrite.h"
#include "files/folders.h"
#include "files/platform/ownership.h"
#include "files/platform/safeopen.h"
#include "files/platform/sync.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cerrno>
#include <optional>

namespace schedule {

namespace {

// What the record keeps of each data file: its size and digest, enough to
// tell which of the two the data file still starts with.
struct Digest {
    qint64 size = 0;
    QByteArray sha256;

    [[nodiscard]] bool isPrefixOf(const QByteArray &bytes) const
    {
        return bytes.size() >= size
            && QCryptographicHash::hash(bytes.first(size), QCryptographicHash::Sha256) == sha256;
    }
    [[nodiscard]] bool isWhole(const QByteArray &bytes) const { return bytes.size() == size && isPrefixOf(bytes); }
};

Digest digestOf(const QByteArray &bytes)
{
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)};
}

struct Record {
    QString archiveName;
    bool archiveExisted = true;
    qint64 archiveSize = 0;
    Digest lines;
    Digest oldData;
    Digest newData;
};

QJsonObject toJson(const Digest &d)
{
    return {{QStringLiteral("size"), QString::number(d.size)},
            {QStringLiteral("sha256"), QString::fromLatin1(d.sha256.toHex())}};
}

Digest digestFromJson(const QJsonObject &o)
{
    return {o.value(QStringLiteral("size")).toString().toLongLong(),
            QByteArray::fromHex(o.value(QStringLiteral("sha256")).toString().toLatin1())};
}

std::optional<Record> parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    Record r;
    r.archiveName = o.value(QStringLiteral("archive")).toString();
    r.archiveExisted = o.value(QStringLiteral("archiveExisted")).toBool(true);
    r.archiveSize = o.value(QStringLiteral("archiveSize")).toString().toLongLong();
    r.lines = digestFromJson(o.value(QStringLiteral("lines")).toObject());
    r.oldData = digestFromJson(o.value(QStringLiteral("old")).toObject());
    r.newData = digestFromJson(o.value(QStringLiteral("new")).toObject());
    return r;
}

enum class Replaced { Yes, No, Unknown };

Replaced wasReplaced(const Record &r, const QByteArray &data)
{
    // A whole match first: the new data can be the start of the old.
    if (r.oldData.isWhole(data))
        return Replaced::No;
    if (r.newData.isWhole(data))
        return Replaced::Yes;
    if (r.oldData.isPrefixOf(data))
        return Replaced::No;
    if (r.newData.isPrefixOf(data))
        return Replaced::Yes;
    return Replaced::Unknown;
}

// The lines the run appended, when the archive holds all of them; a line
// break (CR LF, LF or CR) may have come first.
std::optional<QByteArray> appendedLines(const Record &r, const QByteArray &archive)
{
    for (const qsizetype skip : {0, 1, 2}) {
        const qsizetype from = r.archiveSize + skip;
        if (archive.size() >= from + r.lines.size && r.lines.isWhole(archive.sliced(from, r.lines.size)))
            return archive.sliced(from, r.lines.size);
    }
    return std::nullopt;
}

// Whether every appended line is still a line of the data file.
bool dataHoldsLines(const QByteArray &data, const QByteArray &lines)
{
    const DataFile file = decodeDataFile(data);
    const DataFile moved = decodeDataFile(lines);
    QSet<QByteArray> present;
    for (qsizetype i = 0; i < file.lines.size(); ++i)
        present.insert(file.rawLine(i));
    for (qsizetype i = 0; i < moved.lines.size(); ++i)
        if (!present.contains(moved.rawLine(i)))
            return false;
    return true;
}

// The whole file; empty when it is missing, nothing when it cannot be read.
std::optional<QByteArray> contentIfAny(const QString &path)
{
    if (!files::isPresent(path))
        return QByteArray();
    QFile file;
    if (files::openForReading(path, file))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// A record is a few hundred bytes; anything much larger is not one, and is
// not read whole.
constexpr qint64 MaxRecordBytes = 4096;

Error unresolved(const QString &journal, Failure what, std::optional<files::Error> cause = {})
{
    return {.what = what, .cause = std::move(cause), .path = journal};
}

// The archive's name as the record keeps it: the file name of the folder's
// own archive, which is the only one a record may name.
QString archiveName(const DataPaths &paths) { return QFileInfo(paths.archive).fileName(); }

} // namespace

std::optional<files::Error> recordIntent(const DataPaths &paths, const CleanIntent &intent)
{
    const QJsonObject o{
        {QStringLiteral("archive"), archiveName(paths)},
        {QStringLiteral("archiveExisted"), intent.archiveExisted},
        {QStringLiteral("archiveSize"), QString::number(intent.archiveSize)},
        {QStringLiteral("lines"), toJson(digestOf(intent.lines))},
        {QStringLiteral("old"), toJson(digestOf(intent.oldData))},
        {QStringLiteral("new"), toJson(digestOf(intent.newData))},
    };
    return files::writeFileAtomically(paths.journal, QJsonDocument(o).toJson(), TemporaryPrefix);
}

void forgetIntent(const DataPaths &paths)
{
    // A record left behind is harmless: the next writer finds the data file
    // replaced or not, and resolves it again to the same end.
    if (QFile::remove(paths.journal))
        (void)files::syncFolder(paths.folder);
}

std::optional<Error> recoverIntent(const DataPaths &paths)
{
    const QString &journal = paths.journal;
    if (!files::isPresent(journal))
        return {};
    QFile recordFile;
    if (std::optional<files::Error> error = files::openUnlinkedForReading(journal, recordFile)) {
        // Removed since it was seen: another computer's mount may show a
        // file for a while after it is gone.
        if (error->systemError == ENOENT)
            return {};
        return unresolved(journal, Failure::RecordUnopenable, error);
    }
    // Root's record is taken as the user's: root may change every file of
    // the folder anyway, and a clean-up run with sudo leaves one.
    if (const std::optional<uint> owner = files::ownerOf(recordFile); owner && !files::isUserOrRoot(*owner)) {
        Error error = unresolved(journal, Failure::RecordOfUser);
        error.text = files::userName(*owner);
        return error;
    }
    Error tooBig = unresolved(journal, Failure::RecordTooBig);
    tooBig.count = MaxRecordBytes;
    if (recordFile.size() > MaxRecordBytes)
        return tooBig;
    // It may grow while it is read.
    const QByteArray bytes = recordFile.read(MaxRecordBytes + 1);
    if (recordFile.error() != QFileDevice::NoError)
        return unresolved(
            journal, Failure::RecordUnopenable,
            files::Error{.what = files::Failure::CannotRead, .systemText = recordFile.errorString(), .path = journal});
    if (bytes.size() > MaxRecordBytes)
        return tooBig;
    recordFile.close();
    const std::optional<Record> record = parse(bytes);
    if (!record) {
        // A record cut short was never acted on: the archive is appended
        // only once the record is whole on disk.
        forgetIntent(paths);
        return {};
    }
    // The archive is always the folder's own; the name in the record is
    // only what older versions read.
    if (record->archiveName != archiveName(paths)) {
        Error error = unresolved(journal, Failure::RecordNamesOtherArchive);
        error.text = record->archiveName.left(100);
        return error;
    }
    const QString &archive = paths.archive;
    const std::optional<QByteArray> data = contentIfAny(paths.data);
    const std::optional<QByteArray> archived = contentIfAny(archive);
    if (!data || !archived)
        return unresolved(journal, Failure::RecordFilesUnreadable);
    const std::optional<QByteArray> appended = appendedLines(*record, *archived);
    bool keepLines = true;
    switch (wasReplaced(*record, *data)) {
    case Replaced::Yes:
        break;
    case Replaced::No:
        keepLines = false;
        break;
    case Replaced::Unknown:
        // Changed since by hand: the lines go back only where they still
        // are. The data file is replaced only after the whole append.
        keepLines = appended && !dataHoldsLines(*data, *appended);
        break;
    }
    if (!keepLines) {
        // Nobody else appends while the folder is locked: what follows the
        // old end is this run's, whole or in part.
        if (std::optional<files::Error> error = files::undoAppend(archive, record->archiveExisted, record->archiveSize))
            return unresolved(journal, Failure::RecordNotUndone, error);
    }
    forgetIntent(paths);
    return {};
}

} // namespace schedule
