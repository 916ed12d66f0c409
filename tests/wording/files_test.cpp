/*
 * Checks the Japanese sentences for file and lock errors: systemReason for common errno values,
 * say for single errors as table rows, and say for a list of warnings.
 */
#include "wording/files.h"

#include "rowname.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;
using files::Error;
using files::Failure;

namespace {

// EIO has no wording of its own and falls back to the system's strerror text, whose wording
// depends on the platform, so only non-emptiness is checked.
TEST(SystemReason, CommonCausesInJapanese)
{
    EXPECT_EQ(wording::systemReason(ENOSPC), u"ディスクに空きがありません"_s);
    EXPECT_EQ(wording::systemReason(EFBIG), u"ファイルの大きさの上限を超えます"_s);
    EXPECT_FALSE(wording::systemReason(EIO).isEmpty());
}

// One table row: the error to word and the whole sentence expected for it.
struct SentenceCase {
    const char *name;
    Error error;
    QString says;
};

// Lets GoogleTest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const SentenceCase &c, std::ostream *os) { *os << c.name; }

// The rows cover both added endings of files::Left, the systemText fallback when no errno is set,
// the errno put after a ReplacedTwice sentence, and the empty host, user and time of lock files
// worded as "ほかのコンピュータ", "ほかの利用者" and "不明な時刻".
const SentenceCase SentenceCases[] = {
    {"a file not changed after a link of another user",
     {.what = Failure::ForeignLink, .path = u"/d/link"_s, .left = files::Left::Unchanged},
     u"/d/link はほかの利用者が作ったリンクのため、読み書きしません。ファイルは変更していません。"_s},
    {"an append that may have left a torn line",
     {.what = Failure::CannotWrite, .systemError = ENOSPC, .path = u"/d/OLD"_s, .left = files::Left::TornLineMayRemain},
     u"ファイル /d/OLD に書き込めません（ディスクに空きがありません）。書きかけの行が残っている可能性があります。"_s},
    {"the system's own reason where no errno is known",
     {.what = Failure::CannotRead, .systemText = u"Unknown error"_s, .path = u"/d/DAT"_s},
     u"ファイル /d/DAT を読めません（Unknown error）。"_s},
    {"a file replaced twice, with the system's reason",
     {.what = Failure::ReplacedTwice, .systemError = EACCES, .path = u"/d/DAT"_s, .otherPath = u"/d/DAT.kept1"_s},
     u"ほかのプログラムがファイル /d/DAT を続けて置き換えたため、書き込みをやめました。"
     u"そのプログラムが置き換える前の内容は /d/DAT.kept1 に残しています。（アクセスが許可されていません）"_s},
    {"another user's flock",
     {.what = Failure::LockHeldByUser, .path = u"/d"_s, .user = u"alice"_s, .process = 42},
     u"利用者 alice のプログラム（プロセス番号 42）がデータフォルダ /d をロックしています。"
     u"alice がそのプログラムを終えてロックを放すまで、ファイルを書き換えられません。ファイルは変更していません。"_s},
    {"a stale lock file of an unknown owner on an unnamed computer",
     {.what = Failure::LockLeftElsewhere, .path = u"/d"_s, .otherPath = u"/d/L"_s, .process = 7},
     u"データフォルダ /d のロックファイル /d/L はほかのコンピュータのプログラム（プロセス番号 7）が残したもので、"
     u"60 秒以上更新されていませんが、利用者 ほかの利用者 のファイルのため取り除けません。"
     u"ほかの利用者 か管理者が削除するまで、ファイルを書き換えられません。ファイルは変更していません。"_s},
    {"another computer's lock file, since an unknown time",
     {.what = Failure::LockHeldElsewhere, .path = u"/d"_s, .otherPath = u"/d/L"_s, .process = 7, .host = u"pc2"_s},
     u"コンピュータ pc2 のプログラム（プロセス番号 7）が 不明な時刻 からロックファイル /d/L を持ち、データフォルダ /d "
     u"のファイルを"
     u"書き換えています。しばらくしてからもう一度試してください。そのコンピュータが止まっているときは、"
     u"ロックファイルの最後の更新から 60 秒たつと引き継ぎます。ファイルは変更していません。"_s},
    {"a stale lock taken over",
     {.what = Failure::LockTakenOver, .path = u"/d/L"_s, .process = 7, .host = u"pc2"_s},
     u"コンピュータ pc2 のプログラム（プロセス番号 7）がロックファイル /d/L を 60 秒以上更新しないまま残していたため、"
     u"引き継ぎました。そのコンピュータでの書き込みは途中で止まった可能性があります。"_s},
};

class Sentence : public testing::TestWithParam<SentenceCase> {};

// Compares the full text, so any change in wording, punctuation or spacing fails the row.
TEST_P(Sentence, TellsTheWholeText) { EXPECT_EQ(wording::say(GetParam().error), GetParam().says); }

// RowName turns each row's name into a test name by making every non-alphanumeric character '_'.
INSTANTIATE_TEST_SUITE_P(Files, Sentence, testing::ValuesIn(SentenceCases), RowName());

// A replace's warnings are told one after another, what was not carried
// over last with its text.
TEST(Warnings, ToldInOrder)
{
    // No separator is expected between the two sentences: each one already ends with its own
    // punctuation and they are simply joined.
    const files::Warnings warnings{
        {.what = Failure::CannotWrite, .systemError = ENOSPC, .path = u"/d/DAT"_s},
        {.what = Failure::NotCarriedOver, .path = u"/d/DAT"_s, .text = u"2001/8/1 a"_s},
    };
    EXPECT_EQ(wording::say(warnings),
              u"ファイル /d/DAT に書き込めません（ディスクに空きがありません）。"
              u"ほかのプログラムが置き換えの間に追加した次の内容はファイルに入っていません：\n2001/8/1 a"_s);
}

} // namespace
