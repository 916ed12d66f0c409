/*
 * Mirrors a set of events into a folder of one .ics file per event and counts what was added,
 * changed and removed, collecting errors instead of stopping. mirrorToVdir first makes the folder,
 * then clears leftover temporaries and lists the names that match the program's suffix. The events
 * callback then writes each event: a new name is created atomically, and an existing one is
 * replaced only when it holds the same UID and differs in more than its DTSTAMP lines. A last pass
 * removes listed files that no event produced, but only those whose UID matches their name.
 */
#include "schedule/vdir.h"

#include "files/filewrite.h"
#include "files/platform/rename.h"
#include "files/platform/safeopen.h"
#include "files/temporaries.h"
#include "schedule/datafolder.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>

namespace schedule {

namespace {

// A name must have at least one character before this suffix to count as the program's file.
constexpr QStringView EventFileEnd = u"@kolven.ics";

// The calendar without its DTSTAMP lines, which change at every run.
QByteArray withoutStamp(const QByteArray &calendar)
{
    QByteArray kept;
    kept.reserve(calendar.size());
    qsizetype start = 0;
    while (start < calendar.size()) {
        // Each kept line keeps its own '\n', and a last line without one runs to the end, so
        // "A\nDTSTAMP:x\nB" becomes "A\nB".
        qsizetype end = calendar.indexOf('\n', start);
        end = end < 0 ? calendar.size() : end + 1;
        const QByteArrayView line = QByteArrayView(calendar).sliced(start, end - start);
        if (!line.startsWith("DTSTAMP:"))
            kept += line;
        start = end;
    }
    return kept;
}

// The value of the calendar's first UID line; empty when it has none.
QByteArray uidOf(const QByteArray &calendar)
{
    // A UID line counts only at the start of a line, either at byte 0 or right after a '\n'.
    const qsizetype at = calendar.startsWith("UID:") ? 0 : calendar.indexOf("\nUID:");
    if (at < 0)
        return {};
    // This skips "UID:" (4 bytes) at the start, or "\nUID:" (5 bytes) elsewhere; trimmed() also
    // drops a '\r' before the line break.
    const qsizetype start = at == 0 ? 4 : at + 5;
    qsizetype end = calendar.indexOf('\n', start);
    if (end < 0)
        end = calendar.size();
    return calendar.mid(start, end - start).trimmed();
}

// readEventFile fills exactly one of the two fields.
struct ReadFile {
    std::optional<QByteArray> bytes;
    std::optional<files::Error> error;
};

ReadFile readEventFile(const QString &path)
{
    QFile file;
    if (std::optional<files::Error> error = files::openUnlinkedForReading(path, file))
        return {std::nullopt, std::move(error)};
    return {file.readAll(), std::nullopt};
}

// The UID a file of this name holds when it is the program's.
QByteArray uidOfName(const QString &name) { return name.chopped(4).toLatin1(); }

// Whether name is the name the program gives an event's file.
bool isEventFileName(QStringView name)
{
    // Names holding '/' or starting with '.' are never taken as event files, whatever their
    // ending.
    return name.size() > EventFileEnd.size() && name.endsWith(EventFileEnd) && !name.contains(u'/')
        && !name.startsWith(u'.');
}

} // namespace

std::optional<Error> makeVdir(const QString &folder)
{
    // errno is read straight after the failed mkpath, before any other call can change it.
    if (!QDir().mkpath(folder))
        return fromFiles({.what = files::Failure::CannotWrite, .systemError = errno, .path = folder});
    return {};
}

VdirResult mirrorToVdir(const QString &folder, const VdirEvents &events)
{
    VdirResult result;
    const QDir dir(folder);
    // Without the folder no event can be written, so only this error is returned.
    if (std::optional<Error> error = makeVdir(folder)) {
        result.errors.append(*error);
        return result;
    }
    files::removeLeftTemporaries(folder, TemporaryPrefix);

    // Names are taken before any write, so files this run creates are not in the set.
    QSet<QString> present;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isEventFileName(name))
            present.insert(name);

    // Every name an event produces goes here, written or not, so the last pass keeps it.
    QSet<QString> current;
    events([&](const VdirEvent &event) {
        // The file name is the UID as Latin-1 plus ".ics".
        const QString name = QString::fromLatin1(event.uid) + QStringLiteral(".ics");
        const QString path = dir.filePath(name);
        current.insert(name);
        if (!present.contains(name)) {
            if (std::optional<files::Error> error = files::createFileAtomically(path, event.calendar, TemporaryPrefix))
                result.errors.append(fromFiles(*error));
            else
                ++result.added;
            return true;
        }
        const ReadFile old = readEventFile(path);
        if (old.error) {
            result.errors.append(fromFiles(*old.error));
            return true;
        }
        // A file of this name that holds another event is someone else's.
        if (uidOf(*old.bytes) != event.uid || withoutStamp(*old.bytes) == withoutStamp(event.calendar))
            return true;
        // If the result is neither Replaced nor a files error, it is reported as EventFileChanged.
        const files::ReplaceResult replaced = files::replaceUnchangedFile(path, event.calendar, *old.bytes,
                                                                          TemporaryPrefix);
        if (replaced.status == files::ReplaceResult::Status::Replaced)
            ++result.changed;
        else if (replaced.error)
            result.errors.append(fromFiles(*replaced.error));
        else
            result.errors.append({.what = Failure::EventFileChanged, .path = path});
        return true;
    });

    // Only names found at the start and produced by no event reach the removal below.
    for (const QString &name : present) {
        if (current.contains(name))
            continue;
        const QString path = dir.filePath(name);
        const ReadFile old = readEventFile(path);
        if (old.error) {
            result.errors.append(fromFiles(*old.error));
            continue;
        }
        if (uidOf(*old.bytes) != uidOfName(name))
            continue;
        // removeName returns a system error number, and 0 means the name was removed.
        if (const int error = files::removeName(path); error != 0)
            result.errors.append(fromFiles({.what = files::Failure::CannotRemove, .systemError = error, .path = path}));
        else
            ++result.removed;
    }
    return result;
}

} // namespace schedule
