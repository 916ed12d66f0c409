#include "writesession.h"

#include "cleanjournal.h"
#include "datafolder.h"
#include "safefile.h"

#include <QDir>
#include <QFileInfo>

namespace schedule {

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
    removeNotedTemporaries(dat.absolutePath());
    return WriteSession(std::move(std::get<FolderLock>(lock)));
}

} // namespace schedule
