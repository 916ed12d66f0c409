#pragma once

#include "lowspace.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

// Checks that error names the file and, where the disk itself ran full (not
// the file size limit that stands in for it), says so.
inline void expectDiskFullError(const LowSpace &disk, const QString &error, const QString &path)
{
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
    if (disk.isRealFileSystem()) {
        EXPECT_TRUE(error.contains(QStringLiteral("ディスクに空きがありません"))) << error.toStdString();
    }
}
