#include "files/codecs.h"

#include <gtest/gtest.h>

namespace {

TEST(CodecAvailable, KnowsWhatThisQtConverts)
{
    EXPECT_TRUE(files::codecAvailable("UTF-8"));
    EXPECT_FALSE(files::codecAvailable("no-such-codec-x"));
    EXPECT_FALSE(files::codecAvailable(""));
}

// The tests run on a Qt with ICU, as the programs must: there the code page
// 932 converter is there and the start-up check lets the programs go on.
TEST(CodecAvailable, CodePage932IsThereForTheTests)
{
    EXPECT_TRUE(files::codecAvailable(files::CodePage932Codec));
    EXPECT_EQ(files::missingCodec(), std::nullopt);
}

} // namespace
