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

#include <algorithm>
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

std::optional<qint64> sizeFromJson(const QJsonValue &value)
{
    bool ok = false;
    const qint64 size = value.toString().toLongLong(&ok);
    return ok && size >= 0 ? std::optional(size) : std::nullopt;
}

std::optional<Digest> digestFromJson(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    const std::optional<qint64> size = sizeFromJson(o.value(QStringLiteral("size")));
    const QByteArray hex = o.value(QStringLiteral("sha256")).toString().toLatin1();
    const QByteArray sha256 = QByteArray::fromHex(hex);
    if (!size || hex.size() != 64 || sha256.size() != 32 || sha256.toHex() != hex.toLower())
        return std::nullopt;
    return Digest{*size, sha256};
}

// The record the bytes hold; nothing unless they are one as clean-up
// writes it, every field there and of its kind: a file that is no record
// is someone else's, and is neither acted on nor removed.
std::optional<Record> parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    const QJsonValue archive = o.value(QStringLiteral("archive"));
    const QJsonValue existed = o.value(QStringLiteral("archiveExisted"));
    const std::optional<qint64> archiveSize = sizeFromJson(o.value(QStringLiteral("archiveSize")));
    const std::optional<Digest> lines = digestFromJson(o.value(QStringLiteral("lines")));
    const std::optional<Digest> oldData = digestFromJson(o.value(QStringLiteral("old")));
    const std::optional<Digest> newData = digestFromJson(o.value(QStringLiteral("new")));
    if (!archive.isString() || !(existed.isBool() || existed.isUndefined()) || !archiveSize || !lines || !oldData
        || !newData)
        return std::nullopt;
    return Record{archive.toString(), existed.toBool(true), *archiveSize, *lines, *oldData, *newData};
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

// What the run appended, when the archive holds all of it past its old
// end: the lines, a line break (CR LF, LF or CR) perhaps first.
std::optional<QByteArray> appendedBytes(const Record &r, const QByteArray &archive)
{
    for (const qsizetype skip : {0, 1, 2}) {
        const qsizetype from = r.archiveSize + skip;
        if (archive.size() < from + r.lines.size || !r.lines.isWhole(archive.sliced(from, r.lines.size)))
            continue;
        const QByteArray lineBreak = archive.sliced(r.archiveSize, skip);
        if (lineBreak.isEmpty() || lineBreak == "\r\n" || lineBreak == "\n" || lineBreak == "\r")
            return archive.sliced(r.archiveSize, skip + r.lines.size);
    }
    return std::nullopt;
}

// What a run cut short in the middle of its append left past the archive's
// old end, when it can be nothing else: the archive ends there, short of
// the whole append, and every line of it is a line of the data file it was
// moving, the last perhaps cut off. Anything else is another program's.
std::optional<QByteArray> tornAppend(const Record &r, const QByteArray &archive, const QByteArray &data)
{
    if (archive.size() <= r.archiveSize || archive.size() >= r.archiveSize + 2 + r.lines.size)
        return std::nullopt;
    const QByteArray tail = archive.sliced(r.archiveSize);
    const DataFile file = decodeDataFile(data);
    QSet<QByteArray> present;
    for (qsizetype i = 0; i < file.lines.size(); ++i)
        present.insert(file.rawLine(i));
    QByteArray rest = tail;
    while (rest.startsWith('\r') || rest.startsWith('\n'))
        rest.remove(0, 1);
    const QList<QByteArray> pieces = rest.split('\n');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QByteArray piece = pieces[i];
        if (piece.endsWith('\r'))
            piece.chop(1);
        const bool last = i == pieces.size() - 1;
        if (!last && !present.contains(piece))
            return std::nullopt;
        if (last && !piece.isEmpty() && std::none_of(present.begin(), present.end(), [&](const QByteArray &line) {
                return line.startsWith(piece);
            }))
            return std::nullopt;
    }
    return tail;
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

std::optional<files::Error> recordIntent(const DataPaths &paths, const CleanIntent &intent, const files::Fence &fence)
{
    const QJsonObject o{
        {QStringLiteral("archive"), archiveName(paths)},
        {QStringLiteral("archiveExisted"), intent.archiveExisted},
        {QStringLiteral("archiveSize"), QString::number(intent.archiveSize)},
        {QStringLiteral("lines"), toJson(digestOf(intent.lines))},
        {QStringLiteral("old"), toJson(digestOf(intent.oldData))},
        {QStringLiteral("new"), toJson(digestOf(intent.newData))},
    };
    return files::writeFileAtomically(paths.journal, QJsonDocument(o).toJson(), TemporaryPrefix, fence);
}

std::optional<files::Error> forgetIntent(const DataPaths &paths, const files::Fence &fence)
{
    // A record left behind is harmless: the next writer finds the data file
    // replaced or not, and resolves it again to the same end.
    if (std::optional<files::Error> lost = files::lostLock(fence))
        return lost;
    if (QFile::remove(paths.journal))
        (void)files::syncFolder(paths.folder);
    return {};
}

std::optional<Error> recoverIntent(const DataPaths &paths, const files::Fence &fence)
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
    // A record is put in place whole, never written in place: one that does
    // not read as a record was not written by a clean-up, and stays.
    const std::optional<Record> record = parse(bytes);
    if (!record)
        return unresolved(journal, Failure::RecordNotARecord);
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
    const std::optional<QByteArray> appended = appendedBytes(*record, *archived);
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
        keepLines = appended && !dataHoldsLines(*data, appended->right(record->lines.size));
        break;
    }
    if (!keepLines && archived->size() > record->archiveSize) {
        // Only the run's own bytes are taken out: lines another program or
        // the user appended since stay where they are.
        const std::optional<QByteArray> own = appended ? appended : tornAppend(*record, *archived, *data);
        if (!own)
            return unresolved(journal, Failure::RecordArchiveChanged);
        if (std::optional<files::Error> error = files::undoAppend(archive, record->archiveExisted, record->archiveSize,
                                                                  *own, TemporaryPrefix, fence))
            return unresolved(journal,
                              error->what == files::Failure::NotOwnAppend ? Failure::RecordArchiveChanged
                                                                          : Failure::RecordNotUndone,
                              error);
    }
    if (std::optional<files::Error> lost = forgetIntent(paths, fence))
        return fromFiles(*lost);
    return {};
}

} // namespace schedule
