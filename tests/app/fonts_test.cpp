// The fonts the window resolves to can draw its Japanese text: no empty
// boxes where the named Windows fonts are missing.

#include "fixture.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void windowTextHasItsGlyphs_data();
    void windowTextHasItsGlyphs();
};

namespace {

// Every character the window shows in its own texts, and a sample of a view.
const QString ViewSample = u" 08/05(日)  4 花火大会 ゴミ出し 旅行から帰宅 ｱｲｳ①＼"_s;

} // namespace

void FontsTest::windowTextHasItsGlyphs_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("sample");
    QTest::newRow("text box: weekdays and a view") << "Text1" << ViewSample + u"日月火水木金土"_s;
    QTest::newRow("text box: first-run message")
        << "Text1" << u"を作成しました。編集ボタンを押してデータを作成してください。"_s;
    QTest::newRow("calendar button") << "cmdCalender" << u"暦"_s;
    QTest::newRow("edit button") << "cmdEDIT" << u"編集保存"_s;
    QTest::newRow("options button") << "cmdOPTION" << u"設定"_s;
    QTest::newRow("quit button") << "cmdQUIT" << u"終了"_s;
}

void FontsTest::windowTextHasItsGlyphs()
{
    QFETCH(QString, control);
    QFETCH(QString, sample);
    Desk desk;
    const auto window = desk.start();
    QVERIFY(window);
    const QWidget *widget = window->findChild<QWidget *>(control);
    QVERIFY(widget);
    const QFontMetrics metrics(widget->font());
    for (const char32_t c : sample.toUcs4()) {
        if (c != u' ')
            QVERIFY2(
                metrics.inFontUcs4(c),
                qPrintable(u"%1 cannot draw %2"_s.arg(QFontInfo(widget->font()).family(), QString::fromUcs4(&c, 1))));
    }
}

QTEST_MAIN(FontsTest)
#include "fonts_test.moc"
