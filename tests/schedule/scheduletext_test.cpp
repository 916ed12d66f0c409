#include "schedule/scheduletext.h"

#include <gtest/gtest.h>

using namespace schedule;

namespace {

DataFile fileOf(const QStringList &lines)
{
    DataFile f;
    f.lines = lines;
    return f;
}

QString joined(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

const QStringList ExampleFile{
    u"@10,2"_qs, u"5 花火大会"_qs, u"水 ゴミ出し"_qs, u"7/30 -3 旅行から帰宅"_qs, u"メモ"_qs, u";8/15 お盆"_qs,
};

TEST(DayCount, RightAlignedInFourCharacters)
{
    const std::pair<qint64, const char *> cases[] = {
        {4, "  4 "}, {0, "  0 "}, {-2, " -2 "}, {12, " 12 "}, {123, "123 "}, {1234, "234 "}, {-123, "123 "},
    };
    for (const auto &[days, text] : cases)
        EXPECT_EQ(dayCount(days), QString::fromLatin1(text)) << days;
}

TEST(DataShowText, ExampleViewAndEditText)
{
    const QDate t(2001, 8, 1);
    const ShowResult view = DataShow(fileOf(ExampleFile), ShowMode::View, t, {});
    EXPECT_EQ(view.text, joined({u" メモ"_qs, u" 07/30(月) -2 旅行から帰宅"_qs, u" 08/01(水)  0 ゴミ出し"_qs,
                                 u" 08/05(日)  4 花火大会"_qs, u" 08/08(水)  7 ゴミ出し"_qs, u" "_qs}));
    EXPECT_FALSE(view.headerDamaged);
    EXPECT_EQ(view.items.size(), 5);

    const ShowResult edit = DataShow(fileOf(ExampleFile), ShowMode::Edit, t, {});
    EXPECT_EQ(edit.text, joined({u"@10,2"_qs, u";8/15 お盆"_qs, u"7/30 -3 旅行から帰宅"_qs, u"5 花火大会"_qs,
                                 u"メモ"_qs, u"水 ゴミ出し"_qs, QString()}));
    EXPECT_EQ(edit.items.first(), u"@10,2"_qs);
    EXPECT_EQ(edit.items[1], u"97 ;8/15 お盆"_qs);
}

TEST(DataShowText, HeaderSetsNoticeDays)
{
    const QDate t(2001, 8, 1);
    const ShowResult r = DataShow(fileOf({u"@3,0"_qs, u"2001/8/5 x"_qs, u"2001/7/31 y"_qs}), ShowMode::View, t, {});
    EXPECT_EQ(r.notice, (NoticeDays{3, 0}));
    EXPECT_EQ(r.text, u" "_qs);

    const ShowResult wide = DataShow(fileOf({u"@20,5"_qs, u"2001/8/5 x"_qs, u"2001/7/31 y"_qs}), ShowMode::View, t, {});
    EXPECT_EQ(wide.text, joined({u" 07/31(火) -1 y"_qs, u" 08/05(日)  4 x"_qs, u" "_qs}));
}

TEST(DataShowText, DamagedHeaderKeepsNoticeDaysInForce)
{
    const QDate t(2001, 8, 1);
    const NoticeDays inForce{20, 0};
    const ShowResult r = DataShow(fileOf({u"@,2"_qs, u"2001/8/15 x"_qs}), ShowMode::View, t, inForce);
    EXPECT_TRUE(r.headerDamaged);
    EXPECT_EQ(r.notice, inForce);
    EXPECT_EQ(r.text, joined({u" 08/15(水) 14 x"_qs, u" "_qs}));
}

TEST(DataShowText, FirstLineNeverAnEntryAndKeptWholeForEditing)
{
    const QDate t(2001, 8, 1);
    const struct {
        const char *name;
        QString firstLine;
    } cases[] = {
        {"not a header", u"5 x"_qs},
        {"header with a space", u"@ 7,3"_qs},
        {"header-like line with a space", u"@10, 2 メモ"_qs},
    };
    for (const auto &c : cases) {
        const DataFile file = fileOf({c.firstLine, u"水 ゴミ出し"_qs});
        const ShowResult view = DataShow(file, ShowMode::View, t, {});
        EXPECT_FALSE(view.text.contains(u" x"_qs)) << c.name;
        const ShowResult edit = DataShow(file, ShowMode::Edit, t, {});
        EXPECT_EQ(edit.text, joined({c.firstLine, u"水 ゴミ出し"_qs, QString()})) << c.name;
        EXPECT_FALSE(edit.headerDamaged) << c.name;
    }
}

TEST(DataShowText, SmallAndOddFiles)
{
    const QDate t(2001, 8, 1);
    const ShowResult headerOnlyView = DataShow(fileOf({u"@10,2"_qs}), ShowMode::View, t, {});
    EXPECT_EQ(headerOnlyView.text, u" "_qs);
    EXPECT_EQ(DataShow(fileOf({u"@10,2"_qs}), ShowMode::Edit, t, {}).text, u"@10,2\r\n"_qs);

    const ShowResult empty = DataShow(fileOf({}), ShowMode::View, t, {});
    EXPECT_EQ(empty.text, u" "_qs);
    EXPECT_TRUE(empty.headerDamaged);
    EXPECT_EQ(DataShow(fileOf({}), ShowMode::Edit, t, {}).text, QString());

    // Empty lines vanish; comments show only for editing; slash-only specs are ignored.
    const DataFile mixed = fileOf({u"@10,2"_qs, QString(), u";note"_qs, u"/// x"_qs, QString(), u"32 x"_qs});
    EXPECT_EQ(DataShow(mixed, ShowMode::View, t, {}).text, joined({u" 32 x"_qs, u" "_qs}));
    EXPECT_EQ(DataShow(mixed, ShowMode::Edit, t, {}).text,
              joined({u"@10,2"_qs, u"/// x"_qs, u";note"_qs, u"32 x"_qs, QString()}));
}

TEST(DataShowText, OrderOfTheList)
{
    const QDate t(2001, 8, 1);
    // Always-shown lines first, then dates in order; equal dates by text.
    const DataFile file = fileOf({u"@10,2"_qs, u"8/5 b"_qs, u"5 a"_qs, u"2001/8/3 x"_qs, u"Zeta"_qs, u"alpha"_qs,
                                  u" spaced"_qs, u"@note"_qs});
    EXPECT_EQ(DataShow(file, ShowMode::View, t, {}).text,
              joined({u"  spaced"_qs, u" @note"_qs, u" alpha"_qs, u" Zeta"_qs, u" 08/03(金)  2 x"_qs,
                      u" 08/05(日)  4 a"_qs, u" 08/05(日)  4 b"_qs, u" "_qs}));

    // Keys order the edit text; a one-off entry 1234 days ahead shows its last three digits.
    const DataFile far = fileOf({u"@10,2"_qs, u"2004/12/17 +2000 x"_qs});
    EXPECT_EQ(DataShow(far, ShowMode::View, t, {}).text, joined({u" 12/17(金)234 x"_qs, u" "_qs}));
}

TEST(DataShowText, EditTextKeepsHeaderFirstWhateverTheKeys)
{
    const QString longSpec = QString(120, u'a') + u"/x y"_qs; // key -21
    const DataFile file = fileOf({u"@10,2"_qs, u"水 x"_qs, longSpec, u"2001/8/5 x"_qs, u"8/5 x"_qs});
    EXPECT_EQ(DataShow(file, ShowMode::Edit, QDate(2001, 8, 1), {}).text,
              joined({u"@10,2"_qs, longSpec, u"2001/8/5 x"_qs, u"8/5 x"_qs, u"水 x"_qs, QString()}));
}

} // namespace
