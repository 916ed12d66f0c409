/*
 * Creates temporary files named by a prefix plus ten random letters or digits, removing each file
 * when its owner is destroyed. It also recognises such names and clears leftover ones from a
 * folder. create keeps the path and the open QFile together in a heap-held Open, so a
 * TemporaryFile moves without reopening anything. The same alphabet and length both make names and
 * test them, so isTemporaryName accepts exactly what randomName can produce.
 */
#include "files/temporaries.h"

#include "files/folders.h"
#include "files/platform/identity.h"
#include "files/platform/inuse.h"
#include "files/platform/safeopen.h"

#include <QDir>
#include <QRandomGenerator>

#include <cerrno>

namespace files {

namespace {

constexpr int RandomLength = 10;
constexpr QStringView Letters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Draws each letter from the system generator, one of 62 per place, so two names collide with
// chance 62^-10.
QString randomName(QStringView prefix)
{
    QString name = prefix.toString();
    for (int i = 0; i < RandomLength; ++i)
        name += Letters[QRandomGenerator::system()->bounded(int(Letters.size()))];
    return name;
}

} // namespace

// Owns the name and the open file of one temporary file. named tells the destructor whether the
// path is this object's to remove.
struct TemporaryFile::Open {
    QString path; // a file opened from a handle has no name of its own
    QFile file;
    bool named = true;
    ~Open()
    {
        // Removal waits on namesFile(path, file), checked against the open file, not only on the
        // path string.
        if (named && namesFile(path, file))
            QFile::remove(path);
    }
};

std::variant<TemporaryFile, int> TemporaryFile::create(const QString &folder, QStringView prefix)
{
    // Only EEXIST leads to a fresh name. Any other error returns at once, and after 100 collisions
    // EEXIST is returned itself.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto open = std::make_unique<Open>();
        const QString path = fileInFolder(folder, randomName(prefix));
        open->path = path;
        const int error = createInUse(path, open->file);
        if (error == 0)
            return TemporaryFile(std::move(open));
        // Creation failed, so the path may belong to someone else, and clearing named keeps the
        // destructor from removing it.
        open->named = false;
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

TemporaryFile::TemporaryFile(std::unique_ptr<Open> open) : m_open(std::move(open)) {}

TemporaryFile::TemporaryFile(TemporaryFile &&) noexcept = default;
TemporaryFile &TemporaryFile::operator=(TemporaryFile &&) noexcept = default;
TemporaryFile::~TemporaryFile() = default;

QFile &TemporaryFile::file() { return m_open->file; }

const QFile &TemporaryFile::file() const { return m_open->file; }

QString TemporaryFile::path() const { return m_open->path; }

QString temporaryName(const QString &folder, QStringView prefix) { return fileInFolder(folder, randomName(prefix)); }

bool isTemporaryName(QStringView name, QStringView prefix)
{
    // With a three-character prefix, only names of exactly 13 characters whose last ten are all
    // from Letters pass.
    if (name.size() != prefix.size() + RandomLength || !name.startsWith(prefix))
        return false;
    for (const QChar c : name.sliced(prefix.size()))
        if (!Letters.contains(c))
            return false;
    return true;
}

void removeLeftTemporaries(const QString &folder, QStringView prefix)
{
    // Another user's link would choose the folder whose files of this user go.
    if (unsafePathReason(folder))
        return;
    const QDir dir(folder);
    // The wildcard only narrows the listing. Symbolic links are left out, and isTemporaryName then
    // applies the exact length and alphabet.
    const QStringList candidates = dir.entryList({prefix.toString() + QStringLiteral("*")},
                                                 QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : candidates) {
        if (isTemporaryName(name, prefix))
            (void)removeIfLeftBehind(dir.filePath(name));
    }
}

} // namespace files
