#include "files/temporaries.h"

#include "files/platform/identity.h"
#include "files/platform/safeopen.h"
#include "files/platform/sync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace files {

void noteTemporary(const QFileDevice &file, const QString &path, const QString &list)
{
    const std::optional<QString> identity = identityOf(file);
    if (!identity)
        return;
    QFile notes(list);
    if (!unsafeFileReason(list).isEmpty() || !notes.open(QIODevice::Append | QIODevice::Unbuffered))
        return;
    notes.write((QFileInfo(path).fileName() + u'\t' + *identity + u'\n').toUtf8());
    (void)syncData(notes);
}

void removeNotedTemporaries(const QString &list)
{
    QFile notes;
    if (!openForReading(list, notes).isEmpty())
        return;
    const QDir dir = QFileInfo(list).absoluteDir();
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QStringList lines = QString::fromUtf8(notes.readAll()).split(u'\n', Qt::SkipEmptyParts);
    notes.close();
    for (const QString &note : lines) {
        const QStringList fields = note.split(u'\t');
        if (fields.size() != 2 || fields[0].contains(u'/'))
            continue;
        for (const QString &entry : dir.entryList({fields[0] + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System)) {
            const QString path = dir.filePath(entry);
            if (suffix.match(entry.sliced(fields[0].size())).hasMatch() && regularFileIdentity(path) == fields[1])
                QFile::remove(path);
        }
    }
    QFile::remove(list);
}

} // namespace files
