// Message boxes: long texts break between words, never inside a word, a
// number with its unit or a path, so that Qt has nothing left to wrap; and
// the box's frame is centred on its owner's.

#include "fixture.h"

#include "app/messages/linebreak.h"
#include "app/messages/messagebox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

// The first pair of slots checks linebreak::lines alone, measuring with cells so the expected
// lines do not depend on installed fonts; the second shows a real MessageBox and checks that Qt's
// label keeps the lines it was given.
class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void breaksBetweenWords_data();
    void breaksBetweenWords();
    void qtKeepsTheLines_data();
    void qtKeepsTheLines();
};

namespace {

// A stand-in for a font: a full-width character is 2 wide, any other 1.
int cells(QStringView s)
{
    // Counts cells one character at a time, for example "保存しますか？": its seven characters are all at
    // or above U+2E80, so 14 cells, which fits a width of 20 and leaves the text on one line.
    int n = 0;
    for (const QChar c : s)
        n += c.unicode() >= 0x2e80 ? 2 : 1;
    return n;
}

} // namespace

void MessageBoxTest::breaksBetweenWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("short text stays one line") << u"保存しますか？"_s << 20 << QStringList{u"保存しますか？"_s};
    // At width 20, "保存されていません。" is ten full-width characters, exactly 20 cells, so a line may fill
    // the width exactly without being broken again.
    QTest::newRow("kana give way to kanji, punctuation ends a line")
        << u"編集内容が保存されていません。保存しますか？"_s << 20
        << QStringList{u"編集内容が"_s, u"保存されていません。"_s, u"保存しますか？"_s};
    // "データ 12 は 65.0 MB あり、" counts 6+1+2+1+2+1+4+1+2+1+6 = 27 cells, exactly the width, so "65.0
    // MB" stays together on the first line.
    QTest::newRow("a number keeps its unit")
        << u"データ 12 は 65.0 MB あり、扱える大きさ（64.0 MB）を超えています。"_s << 27
        << QStringList{u"データ 12 は 65.0 MB あり、"_s, u"扱える大きさ（64.0 MB）を"_s, u"超えています。"_s};
    QTest::newRow("a path that fits stays whole")
        << u"データファイル /home/user/予定/KOLVEN.DAT を読めません。"_s << 30
        << QStringList{u"データファイル"_s, u"/home/user/予定/KOLVEN.DAT を"_s, u"読めません。"_s};
    QTest::newRow("a path in brackets stays whole")
        << u"コマンド「/usr/local/bin/cal」を起動できませんでした（ファイルがありません）。"_s << 26
        << QStringList{u"コマンド"_s, u"「/usr/local/bin/cal」を"_s, u"起動できませんでした"_s,
                       u"（ファイルがありません）。"_s};
    // "ファイル /very/" is 8+1+6 = 15 cells; adding "long/" would make 20, past 16, so the path is
    // broken after its slash.
    QTest::newRow("a path wider than a line breaks after its separators")
        << u"ファイル /very/long/folder/name/KOLVEN.DAT がありません。"_s << 16
        << QStringList{u"ファイル /very/"_s, u"long/folder/"_s, u"name/KOLVEN.DAT"_s, u"がありません。"_s};
    QTest::newRow("a path with a blank stays whole where it fits")
        << u"データファイル /home/user/2026年 メモ/KOLVEN.DAT を読めません。"_s << 34
        << QStringList{u"データファイル"_s, u"/home/user/2026年 メモ/KOLVEN.DAT"_s, u"を読めません。"_s};
    QTest::newRow("a path with a blank wider than a line breaks only after a separator")
        << u"ファイル /home/user/2026年 メモ/KOLVEN.DAT がありません。"_s << 24
        << QStringList{u"ファイル /home/user/"_s, u"2026年 メモ/KOLVEN.DAT"_s, u"がありません。"_s};
    // With no break point inside the long word, it is cut at the width: "ab abcde" and "fghijklm"
    // are each 8 cells.
    QTest::newRow("a word wider than a line breaks where it must")
        << u"ab abcdefghijklmnop"_s << 8 << QStringList{u"ab abcde"_s, u"fghijklm"_s, u"nop"_s};
    // "「終わり」" would fill the 10 cells exactly, but the next line would then start with "。", so the
    // expected break falls earlier, before "り".
    QTest::newRow("no line starts with closing punctuation, even inside a word too wide")
        << u"「終わり」。次"_s << 10 << QStringList{u"「終わ"_s, u"り」。次"_s};
    // The blank paragraph between the two CR LF pairs comes back as an empty line, not as a
    // dropped one.
    QTest::newRow("paragraphs stay apart, CR LF or LF")
        << u"一行目です。\r\n\r\n三行目\n四行目"_s << 40
        << QStringList{u"一行目です。"_s, QString(), u"三行目"_s, u"四行目"_s};
}

void MessageBoxTest::breaksBetweenWords()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    // The test passes cells as the measure of width, so a line's width is its cell count.
    QCOMPARE(linebreak::lines(text, width, cells), lines);
}

void MessageBoxTest::qtKeepsTheLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("together"); // never split over two lines

    // The folder mixes ASCII and full-width characters, so the path is wide in the real font.
    const QString folder = u"/home/yamada/ドキュメント/予定表"_s;
    QTest::newRow("a file over the size limit")
        << u"データファイル %1/KOLVEN.DAT は 65.0 MB あり、扱える大きさ（64.0 MB）を超えています。ファイルは変更していません。"_s
               .arg(folder)
        << QStringList{folder + u"/KOLVEN.DAT"_s, u"65.0 MB"_s, u"64.0 MB"_s, u"変更"_s};
    QTest::newRow("a calendar program that does not start")
        << u"カレンダーのコマンド「/usr/local/bin/calendar --today」を起動できませんでした（/usr/local/bin/calendar がありません）。"_s
        << QStringList{u"/usr/local/bin/calendar"_s, u"起動"_s};
    QTest::newRow("a clean-up report of several paragraphs")
        << u"3 件のデータを %1/KOLVEN.OLD に移動しました。\r\n空行を 2 行削除しました。"_s.arg(folder)
        << QStringList{folder + u"/KOLVEN.OLD"_s, u"3 件"_s, u"2 行"_s};
}

void MessageBoxTest::qtKeepsTheLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, together);
    // The owner is shown at a fixed geometry so that the box's centre can be compared with it.
    QWidget owner;
    owner.setGeometry(100, 100, 640, 400);
    owner.show();
    MessageBox box(QMessageBox::Warning, text, QMessageBox::Ok, &owner);
    box.show();
    // Waiting for exposure lets the box reach its final size and position before they are
    // measured.
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    // Looks up the label that QMessageBox creates for its text, using the object name Qt gives it.
    const auto *label = box.findChild<QLabel *>(u"qt_msgbox_label"_s);
    // With word wrap off, the label breaks only at the text's own newlines, so the lines checked
    // below are the ones MessageBox produced.
    QVERIFY(!label->wordWrap());
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->text().split(u'\n');
    // More than one line proves that the long text was actually broken.
    QVERIFY2(lines.size() > 1, qPrintable(label->text()));
    // Each line must fit the label's width in the label's real font, so Qt would have nothing to
    // wrap.
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= label->width(), qPrintable(line));
    // Each phrase that must stay together has to appear whole on some single line.
    for (const QString &words : together)
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&words](const QString &l) { return l.contains(words); }),
                 qPrintable(words + u" split in:\n"_s + label->text()));

    // Offscreen windows have no frame: the centres meet.
    QVERIFY(qAbs(box.geometry().center().x() - owner.geometry().center().x()) <= 1);
    // The owner and the box must share the same centre, give or take one pixel for rounding.
    QVERIFY(qAbs(box.geometry().center().y() - owner.geometry().center().y()) <= 1);
}

// QTEST_MAIN builds the application object that the widgets in these tests need.
QTEST_MAIN(MessageBoxTest)
#include "messagebox_test.moc"
