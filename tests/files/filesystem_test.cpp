#include "files/platform/filesystem.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A folder on this computer's own disk, or one that cannot be looked at,
// needs nothing beyond change notification.
TEST(SharedFolder, LocalAndMissingFoldersAreNotShared)
{
    QTemporaryDir dir;
    EXPECT_FALSE(files::changesFromElsewhereUnseen(dir.path()));
    EXPECT_FALSE(files::changesFromElsewhereUnseen(dir.filePath(QStringLiteral("missing"))));
}

} // namespace
