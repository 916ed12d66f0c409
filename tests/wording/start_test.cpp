/*
 * Checks the full message shown when the Qt build lacks the named text converter.
 */
#include "wording/start.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(StartWording, MissingCodecNamesTheConverterAndWhy)
{
    EXPECT_EQ(wording::missingCodec(u"windows-31j"_s),
              u"この Qt には文字コードの変換 windows-31j（シフト JIS、コードページ 932）がありません。"
              u"ICU を使わずに作られた Qt ではデータファイルの行がすべて空に読めてしまうため、起動をやめます。"
              u"ICU を使う Qt で実行してください。"_s);
}

} // namespace
