#include "files/filewrite.h"
#include "files/temporaries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace files;

namespace {

bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QStringList filesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// What a write cut short leaves behind is removed by the next writer; the
// user's own files of the same shape of name are not on the list and stay.
TEST(NotedTemporaries, OnlyNotedFilesAreRemoved)
{
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("LIST"));
    const QString data = dir.filePath(QStringLiteral("DATA"));
    QFile leftBehind(dir.filePath(QStringLiteral("DATA.a1B2c3")));
    ASSERT_TRUE(leftBehind.open(QIODevice::WriteOnly));
    noteTemporary(leftBehind, data, list);
    leftBehind.close();
    ASSERT_TRUE(put(dir.filePath(QStringLiteral("DATA.x9y8z7")), "the user's"));
    ASSERT_TRUE(put(dir.filePath(QStringLiteral("OTHER.a1B2c3")), "the user's"));
    ASSERT_EQ(filesIn(dir), (QStringList{"DATA.a1B2c3", "DATA.x9y8z7", "LIST", "OTHER.a1B2c3"}));

    removeNotedTemporaries(list);
    EXPECT_EQ(filesIn(dir), (QStringList{"DATA.x9y8z7", "OTHER.a1B2c3"}));
}

// A write that notes its temporary file leaves neither it nor the list.
TEST(NotedTemporaries, FinishedWriteLeavesNoNote)
{
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("LIST"));
    const QString data = dir.filePath(QStringLiteral("DATA"));
    EXPECT_EQ(writeFileAtomically(data, "new\r\n", list), QString());
    EXPECT_EQ(replaceUnchangedFile(data, "newer\r\n", "new\r\n", list).status, ReplaceResult::Status::Replaced);
    EXPECT_EQ(filesIn(dir), QStringList{"DATA"});
}

} // namespace
