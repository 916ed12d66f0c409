#pragma once

#include <QFile>
#include <QString>
#include <QStringView>

#include <memory>
#include <variant>

namespace files {

// A write's temporary file, made in the folder of the file it stands in for
// and renamed over it once whole. Its name is the program's own prefix and
// ten random letters and digits, so that it is never a name the user gave;
// it is made new, for this user alone, and is marked in use for as long as
// it is open (see platform/inuse.h). A write cut short leaves it behind;
// the next write to that folder with the same prefix removes what was left:
// regular files of this user named so, that no running writer holds. No
// list of such files is kept, and nothing is removed by identity alone.
class TemporaryFile {
public:
    // The temporary file in folder; else the error number. Links on the way
    // to folder are followed as they stand: the writes of filewrite.h check
    // the file's path first.
    [[nodiscard]] static std::variant<TemporaryFile, int> create(const QString &folder, QStringView prefix);

    TemporaryFile(TemporaryFile &&) noexcept;
    TemporaryFile &operator=(TemporaryFile &&) noexcept;
    // Removes the file while its name is still its own: not once another
    // file has taken the name (renamed over it, or swapped with it).
    ~TemporaryFile();

    [[nodiscard]] QFile &file();
    [[nodiscard]] const QFile &file() const;
    [[nodiscard]] QString path() const;

private:
    struct Open;
    explicit TemporaryFile(std::unique_ptr<Open> open);
    std::unique_ptr<Open> m_open;
};

// A name for a temporary file with prefix in folder, not made: for a second
// name of a file, which the writes after one cut short remove as they remove
// a temporary file.
[[nodiscard]] QString temporaryName(const QString &folder, QStringView prefix);

// Whether name is the name of a temporary file with prefix.
[[nodiscard]] bool isTemporaryName(QStringView name, QStringView prefix);

// Removes from folder the temporary files with prefix that writes cut short
// left behind; nothing from a folder reached through a link that
// unsafePathReason refuses.
void removeLeftTemporaries(const QString &folder, QStringView prefix);

} // namespace files
