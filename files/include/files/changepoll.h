#pragma once

#include "files/platform/stamp.h"

#include <QByteArray>
#include <QString>

namespace files {

// Looks at a file now and then for the changes that change notification
// cannot see, such as those another computer makes on a network share.
// A look costs one stat while the file stays as it was. The content is read
// only when the stamp changes and at the one look after: a rewrite of the
// same size within the file system's time step leaves the stamp as it was,
// and once a look has come a step later no such rewrite can hide any more.
// Looks must therefore be at least one time step apart (FAT, under some SMB
// shares, counts in two seconds).
class ChangePoll {
public:
    // Takes the file's stamp and content as they are now.
    explicit ChangePoll(QString path);

    // True when the file changed since the last look or since the poll was
    // made: it appeared, went, or has another stamp or, at the look after a
    // change, another content.
    [[nodiscard]] bool look();

private:
    void take(const FileStamp &stamp);

    QString m_path;
    FileStamp m_stamp;
    QByteArray m_digest;      // of the content when the stamp was taken
    bool m_stampIsNew = true; // a same-stamp rewrite may still follow
};

} // namespace files
