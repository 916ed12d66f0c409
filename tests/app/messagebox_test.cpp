// Message boxes: long texts break between words, never inside a word, a
// number with its unit or a path, so that Qt has nothing left to wrap; and
// the box's frame is centred on its owner's.

#include "fixture.h"

#include "app/linebreak.h"
#include "app/messagebox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTest>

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

    QTest::newRow("short text stays one line") << u"保存しますか？"_qs << 20 << QStringList{u"保存しますか？"_qs};
    QTest::newRow("kana give way to kanji, punctuation ends a line")
        << u"編集内容が保存されていません。保存しますか？"_qs << 20
        << QStringList{u"編集内容が"_qs, u"保存されていません。"_qs, u"保存しますか？"_qs};
    QTest::newRow("a number keeps its unit")
        << u"データ 12 は 65.0 MB あり、扱える大きさ（64.0 MB）を超えています。"_qs << 27
        << QStringList{u"データ 12 は 65.0 MB あり、"_qs, u"扱える大きさ（64.0 MB）を"_qs, u"超えています。"_qs};
    QTest::newRow("a path that fits stays whole")
        << u"データファイル /home/user/予定/KOLVEN.DAT を読めません。"_qs << 30
        << QStringList{u"データファイル"_qs, u"/home/user/予定/KOLVEN.DAT を"_qs, u"読めません。"_qs};
    QTest::newRow("a path in brackets stays whole")
        << u"コマンド「/usr/local/bin/cal」を起動できませんでした（ファイルがありません）。"_qs << 26
        << QStringList{u"コマンド"_qs, u"「/usr/local/bin/cal」を"_qs, u"起動できませんでした"_qs,
                       u"（ファイルがありません）。"_qs};
    QTest::newRow("a path wider than a line breaks after its separators")
        << u"ファイル /very/long/folder/name/KOLVEN.DAT がありません。"_qs << 16
        << QStringList{u"ファイル /very/"_qs, u"long/folder/"_qs, u"name/KOLVEN.DAT"_qs, u"がありません。"_qs};
    QTest::newRow("a word wider than a line breaks where it must")
        << u"ab abcdefghijklmnop"_qs << 8 << QStringList{u"ab abcde"_qs, u"fghijklm"_qs, u"nop"_qs};
    QTest::newRow("no line starts with closing punctuation, even inside a word too wide")
        << u"「終わり」。次"_qs << 10 << QStringList{u"「終わ"_qs, u"り」。次"_qs};
    QTest::newRow("paragraphs stay apart, CR LF or LF")
        << u"一行目です。\r\n\r\n三行目\n四行目"_qs << 40 << QStringList{u"一行目です。"_qs, QString(), u"三行目"_qs, u"四行目"_qs};
}

void MessageBoxTest::breaksBetweenWords()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QCOMPARE(linebreak::lines(text, width, cells), lines);
}

void MessageBoxTest::qtKeepsTheLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("together"); // never split over two lines

    const QString folder = u"/home/yamada/ドキュメント/予定表"_qs;
    QTest::newRow("a file over the size limit")
        << u"データファイル %1/KOLVEN.DAT は 65.0 MB あり、扱える大きさ（64.0 MB）を超えています。ファイルは変更していません。"_qs.arg(folder)
        << QStringList{folder + u"/KOLVEN.DAT"_qs, u"65.0 MB"_qs, u"64.0 MB"_qs, u"変更"_qs};
    QTest::newRow("a calendar program that does not start")
        << u"カレンダーのコマンド「/usr/local/bin/calendar --today」を起動できませんでした（/usr/local/bin/calendar がありません）。"_qs
        << QStringList{u"/usr/local/bin/calendar"_qs, u"起動"_qs};
    QTest::newRow("a clean-up report of several paragraphs")
        << u"3 件のデータを %1/KOLVEN.OLD に移動しました。\r\n空行を 2 行削除しました。"_qs.arg(folder)
        << QStringList{folder + u"/KOLVEN.OLD"_qs, u"3 件"_qs, u"2 行"_qs};
}

void MessageBoxTest::qtKeepsTheLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, together);
    QWidget owner;
    owner.setGeometry(100, 100, 640, 400);
    owner.show();
    MessageBox box(QMessageBox::Warning, text, QMessageBox::Ok, &owner);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    const auto *label = box.findChild<QLabel *>(u"qt_msgbox_label"_qs);
    QVERIFY(!label->wordWrap());
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->text().split(u'\n');
    QVERIFY2(lines.size() > 1, qPrintable(label->text()));
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= label->width(), qPrintable(line));
    for (const QString &words : together)
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&words](const QString &l) { return l.contains(words); }),
                 qPrintable(words + u" split in:\n"_qs + label->text()));

    // Offscreen windows have no frame: the centres meet.
    QVERIFY(qAbs(box.geometry().center().x() - owner.geometry().center().x()) <= 1);
    QVERIFY(qAbs(box.geometry().center().y() - owner.geometry().center().y()) <= 1);
}

QTEST_MAIN(MessageBoxTest)
#include "messagebox_test.moc"
