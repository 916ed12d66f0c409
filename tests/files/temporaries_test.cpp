#include "files/filewrite.h"
#include "files/temporaries.h"

#include "files.h"
#include "rowname.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

using namespace files;
using testfiles::put;

namespace {

constexpr QStringView Prefix = u".w-";

QStringList namesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

struct Leftover {
    const char *name;
    const char *file;
    // Makes the file in dir; false when this system cannot.
    bool (*make)(const QString &path);
    bool removed;
};

const Leftover Leftovers[] = {
    {"left by a write cut short", ".w-a1B2c3D4e5", [](const QString &p) { return put(p, "half"); }, true},
    {"the user's backup of the file", "DATA.backup", [](const QString &p) { return put(p, "mine"); }, false},
    {"the user's file with the old pattern", "DATA.a1B2c3", [](const QString &p) { return put(p, "mine"); }, false},
    {"a hidden file of the user", ".abcdef", [](const QString &p) { return put(p, "mine"); }, false},
    {"the prefix with a shorter tail", ".w-abc", [](const QString &p) { return put(p, "mine"); }, false},
    {"the prefix with a longer tail", ".w-a1B2c3D4e5f", [](const QString &p) { return put(p, "mine"); }, false},
    {"a link named as a temporary file", ".w-LinkLinkLi",
     [](const QString &p) { return QFile::link(QStringLiteral("DATA"), p); }, false},
    {"a folder named as a temporary file", ".w-FolderFold", [](const QString &p) { return QDir().mkdir(p); }, false},
    {"another user's file named as a temporary file", ".w-OtherOther",
     [](const QString &p) {
         return ::geteuid() == 0 && put(p, "theirs") && ::chown(QFile::encodeName(p).constData(), 4444, 4444) == 0;
     },
     false},
};

class LeftTemporaries : public ::testing::TestWithParam<Leftover> {};

// Only what a write of this prefix left is removed: never a name the user
// gave, a link, a folder or another user's file.
TEST_P(LeftTemporaries, OnlyWhatAWriteLeftIsRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(put(dir.filePath(QStringLiteral("DATA")), "data"));
    if (!GetParam().make(dir.filePath(QString::fromUtf8(GetParam().file))))
        GTEST_SKIP() << "cannot be made here (another user's file needs root)";
    removeLeftTemporaries(dir.path(), Prefix);
    const bool gone = !namesIn(dir).contains(QString::fromUtf8(GetParam().file));
    EXPECT_EQ(gone, GetParam().removed);
    EXPECT_TRUE(namesIn(dir).contains(QStringLiteral("DATA")));
}

INSTANTIATE_TEST_SUITE_P(Files, LeftTemporaries, ::testing::ValuesIn(Leftovers), RowName());

// A writer's temporary file is in use while it is open: another writer
// leaves it alone, and it goes with its writer.
TEST(TemporaryFile, InUseWhileOpenRemovedWithItsWriter)
{
    QTemporaryDir dir;
    std::optional<TemporaryFile> open;
    {
        std::variant<TemporaryFile, int> made = TemporaryFile::create(dir.path(), Prefix);
        ASSERT_TRUE(std::holds_alternative<TemporaryFile>(made));
        open.emplace(std::move(std::get<TemporaryFile>(made)));
    }
    const QString name = QFileInfo(open->path()).fileName();
    EXPECT_TRUE(isTemporaryName(name, Prefix)) << name.toStdString();
    EXPECT_EQ(QFileInfo(open->path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    removeLeftTemporaries(dir.path(), Prefix);
    EXPECT_EQ(namesIn(dir), QStringList{name});
    open.reset();
    EXPECT_EQ(namesIn(dir), QStringList());
}

// Once another file has taken its name, the temporary file's end removes
// nothing.
TEST(TemporaryFile, NameTakenByAnotherFileIsNotRemoved)
{
    QTemporaryDir dir;
    std::variant<TemporaryFile, int> made = TemporaryFile::create(dir.path(), Prefix);
    ASSERT_TRUE(std::holds_alternative<TemporaryFile>(made));
    const QString path = std::get<TemporaryFile>(made).path();
    ASSERT_TRUE(put(dir.filePath(QStringLiteral("other")), "other"));
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(QStringLiteral("other"))).constData(),
                       QFile::encodeName(path).constData()),
              0);
    made = 0;
    EXPECT_EQ(namesIn(dir), QStringList{QFileInfo(path).fileName()});
}

// Finished writes leave nothing beside the file.
TEST(TemporaryFile, FinishedWritesLeaveNothing)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("DATA"));
    EXPECT_FALSE(writeFileAtomically(data, "new\r\n", Prefix));
    EXPECT_EQ(replaceUnchangedFile(data, "newer\r\n", "new\r\n", Prefix).status, ReplaceResult::Status::Replaced);
    EXPECT_EQ(replaceUnchangedFile(data, "newest\r\n", "new\r\n", Prefix).status, ReplaceResult::Status::ChangedOnDisk);
    EXPECT_EQ(namesIn(dir), QStringList{"DATA"});
}

// Written through the user's own link into another folder (a synced one,
// say), the temporary file is made beside the link's target, and what a
// write cut short left there goes with the next write.
TEST(TemporaryFile, BesideALinksTarget)
{
    QTemporaryDir dir;
    QTemporaryDir synced;
    const QString real = synced.filePath(QStringLiteral("real.dat"));
    ASSERT_TRUE(put(real, "old"));
    ASSERT_TRUE(QFile::link(real, dir.filePath(QStringLiteral("DATA"))));
    ASSERT_TRUE(put(synced.filePath(QStringLiteral(".w-LeftBehind")), "half"));

    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("DATA")), "new", Prefix));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("DATA"))).isSymLink());
    EXPECT_EQ(namesIn(synced), QStringList{"real.dat"});
    QFile written(real);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "new");
}

} // namespace
