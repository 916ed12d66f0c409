// The view follows the data file when another program changes it, and
// leaves the text being edited alone.

#include "fixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTest>

class LiveFileTest : public QObject {
    Q_OBJECT

private slots:
    void replacedAndAppendedFileIsShown();
    void editedTextIsLeftAlone();
    void damagedHeaderIsToldOncePerChange();
};

namespace {

// Replaces the file as editors and sync tools save: a new file renamed over it.
void replace(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    QVERIFY(f.commit());
}

void append(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write(bytes);
}

QPlainTextEdit *textOf(KOLVEN &window)
{
    return control<QPlainTextEdit>(window, "Text1");
}

} // namespace

void LiveFileTest::replacedAndAppendedFileIsShown()
{
    Desk desk;
    Desk::write(desk.datFile(), "@10,2\r\n5 x\r\n");
    const auto window = desk.start();
    QVERIFY(window);
    QCOMPARE(textOf(*window)->toPlainText(), u" 08/05(日)  4 x\n "_qs);

    replace(desk.datFile(), "@10,2\r\n5 y\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(textOf(*window)->toPlainText(), u" 08/05(日)  4 y\n "_qs, 2000);

    // Appended in place, twice in a row: one view with both lines.
    append(desk.datFile(), "6 z\r\n");
    append(desk.datFile(), "memo\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(textOf(*window)->toPlainText(), u" memo\n 08/05(日)  4 y\n 08/06(月)  5 z\n "_qs, 2000);

    // Other files in the folder change nothing.
    Desk::write(desk.path("KOLVEN.OLD"), "2001/7/1 old\r\n");
    QTest::qWait(600);
    QCOMPARE(textOf(*window)->toPlainText(), u" memo\n 08/05(日)  4 y\n 08/06(月)  5 z\n "_qs);
    QVERIFY(desk.dialogs.told.isEmpty());
}

void LiveFileTest::editedTextIsLeftAlone()
{
    Desk desk;
    Desk::write(desk.datFile(), "@10,2\r\n5 x\r\n");
    const auto window = desk.start();
    QVERIFY(window);
    control<QPushButton>(*window, "cmdEDIT")->click();
    QTest::keyClicks(textOf(*window), "6 mine");
    const QString typed = textOf(*window)->toPlainText();

    replace(desk.datFile(), "@10,2\r\n5 theirs\r\n");
    QTest::qWait(800);
    QCOMPARE(textOf(*window)->toPlainText(), typed);
}

void LiveFileTest::damagedHeaderIsToldOncePerChange()
{
    Desk desk;
    Desk::write(desk.datFile(), "@10,2\r\n5 x\r\n");
    const auto window = desk.start();
    QVERIFY(window);

    replace(desk.datFile(), "@,2\r\n5 x\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(desk.dialogs.told.size(), 1, 2000);
    // The folder changes again, the file does not: nothing more is told.
    Desk::write(desk.path("KOLVEN.OLD"), "x\r\n");
    QTest::qWait(600);
    QCOMPARE(desk.dialogs.told.size(), 1);

    append(desk.datFile(), "6 y\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(desk.dialogs.told.size(), 2, 2000);
}

QTEST_MAIN(LiveFileTest)
#include "livefile_test.moc"
