#include "files/textencoding.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace files;

namespace {

const QByteArray CodePage932Text("\x82\xa0\x8a\xbf x"); // あ漢 x

TEST(TextEncoding, EachFileIsReadInItsOwnEncoding)
{
    EXPECT_EQ(encodingOf("plain ascii"), TextEncoding::CodePage932);
    EXPECT_EQ(encodingOf(CodePage932Text), TextEncoding::CodePage932);
    EXPECT_EQ(encodingOf("\xe3\x81\x82"), TextEncoding::Utf8);
    EXPECT_EQ(encodingOf("\xEF\xBB\xBFplain"), TextEncoding::Utf8WithByteOrderMark);
    EXPECT_EQ(lineBreakOf("a\rb\r\n"), "\r");
    EXPECT_EQ(lineBreakOf("a"), "\r\n");
}

TEST(TextEncoding, TextOnlyWhereTheEncodingHoldsEveryCharacter)
{
    EXPECT_EQ(encodeText(QStringLiteral("あ漢 x"), TextEncoding::CodePage932), CodePage932Text);
    EXPECT_FALSE(encodeText(QStringLiteral("a\U0001F600"), TextEncoding::CodePage932));
    EXPECT_EQ(firstUnencodable(QStringLiteral("a\U0001F600b"), TextEncoding::CodePage932),
              QStringLiteral("\U0001F600"));
    EXPECT_EQ(encodeText(QStringLiteral("a\U0001F600"), TextEncoding::Utf8), QByteArray("a\xF0\x9F\x98\x80"));
}

// A value cut to a number of bytes never keeps half a character.
TEST(TextEncoding, CutBetweenCharacters)
{
    EXPECT_EQ(cutBetweenCharacters(CodePage932Text, 6), CodePage932Text);
    EXPECT_EQ(cutBetweenCharacters(CodePage932Text, 3), "\x82\xa0");
    EXPECT_EQ(cutBetweenCharacters(CodePage932Text, 1), "");
}

// Each decoded line is a string of its own length: the file's lines hold
// no room they do not use.
TEST(LineDecoder, LinesTakeTheirOwnLength)
{
    LineDecoder decoder(TextEncoding::CodePage932);
    const QString first = decoder.decode(CodePage932Text);
    EXPECT_EQ(first, QStringLiteral("あ漢 x"));
    EXPECT_EQ(first.capacity(), first.size());
    // A byte that is no character shows, and so does a first byte whose
    // second is missing at the end of the line.
    EXPECT_EQ(decoder.decode("\x80"
                             "b\x82"),
              QStringLiteral("\uFFFDb\uFFFD"));
    EXPECT_EQ(LineDecoder(TextEncoding::Utf8).decode("\xe3\x81\x82\xff"), QStringLiteral("あ\uFFFD"));
}

TEST(ReadableText, EveryLineBreakIsAnLf)
{
    EXPECT_EQ(readableText("a\r\nb\rc\n"), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(readableText(CodePage932Text + "\r\n"), QStringLiteral("あ漢 x"));
    EXPECT_EQ(readableText("\xEF\xBB\xBF\xe3\x81\x82\n"), QStringLiteral("あ"));
}

} // namespace
