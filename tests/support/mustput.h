#pragma once

#include "files.h"

#include <gtest/gtest.h>

namespace testfiles {

// Writes the file whole; a file that cannot be written fails the test.
inline void mustPut(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(put(path, bytes)) << path.toStdString();
}

} // namespace testfiles
