#include "writesession.h"

#include "cleanjournal.h"
#include "datafolder.h"
#include "safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace schedule {

namespace {

// Removes the temporary files that writes of these files left behind when
// they were cut short. Other programs' files in the folder are never touched,
// even when their names look alike.
void removeStaleTemporaries(const QDir &folder, const QStringList &names)
{
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    for (const QString &entry : takeNotedTemporaries(folder.absolutePath())) {
        const bool ours = std::any_of(names.cbegin(), names.cend(), [&entry](const QString &name) {
            return entry.startsWith(name) && suffix.match(entry.sliced(name.size())).hasMatch();
        });
        if (!ours)
            continue;
        const QString path = folder.filePath(entry);
        QFile file;
        if (openForReading(path, file).isEmpty() && isOwnedByUserOrRoot(file.handle()))
            QFile::remove(path);
    }
}

} // namespace

WriteSession::WriteSession(FolderLock lock)
    : m_lock(std::move(lock))
{
}

QString WriteSession::journalFor(const QString &datFile)
{
    return fileInFolder(QFileInfo(datFile).absolutePath(), JournalFileName);
}

std::variant<WriteSession, QString> WriteSession::begin(const QString &datFile, std::chrono::milliseconds wait)
{
    const QFileInfo dat(datFile);
    std::variant<FolderLock, QString> lock = FolderLock::take(dat.absolutePath(), wait);
    if (auto *error = std::get_if<QString>(&lock))
        return *error;
    if (const QString error = recoverIntent(journalFor(datFile), datFile); !error.isEmpty())
        return error;
    removeStaleTemporaries(dat.absoluteDir(), {dat.fileName(), JournalFileName.toString()});
    return WriteSession(std::move(std::get<FolderLock>(lock)));
}

} // namespace schedule
