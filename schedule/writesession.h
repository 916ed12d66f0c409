#pragma once

#include "folderlock.h"

#include <QString>

#include <chrono>
#include <variant>

namespace schedule {

// What every writer of a data folder does before it changes a file: it
// takes the folder's lock, resolves a clean-up that was cut short, and
// removes the temporary files of writes that were. The session lasts as
// long as the object.
class WriteSession {
public:
    // The session for the folder of datFile; else the sentence that says
    // why nothing may be written.
    [[nodiscard]] static std::variant<WriteSession, QString> begin(const QString &datFile,
                                                                  std::chrono::milliseconds wait = FolderLock::DefaultWait);

    // The clean-up record beside datFile.
    [[nodiscard]] static QString journalFor(const QString &datFile);

private:
    explicit WriteSession(FolderLock lock);
    FolderLock m_lock;
};

} // namespace schedule
