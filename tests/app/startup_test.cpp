// Start-up of the main window: the command line, the data folder, the first
// run, the view of an existing file, the window's size on the screen.

#include "fixture.h"

#include "app/commandline.h"
#include "app/placement/geometry.h"

#include "schedule/datafile.h"
#include "schedule/scheduletext.h"
#include "wording/schedule.h"

#include "version.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Runs a clean-up from the window's options dialog, as the user does.
void cleanUpFrom(KOLVEN &window)
{
    // The zero-delay timer fires only once an event loop runs, here the options dialog's modal
    // loop started by the click below, so it has to be set before that click.
    QTimer::singleShot(0, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        // Ticking chkClean and pressing OK runs the clean-up; its message box is recorded in
        // desk.dialogs, where dataFolder reads it.
        control<QCheckBox>(*dialog, "chkClean")->setChecked(true);
        control<QPushButton>(*dialog, "cmdOK")->click();
    });
    control<QPushButton>(window, "cmdOPTION")->click();
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void firstRunCreatesTheDataFile();
    void existingFileShowsTodaysView();
    void damagedHeaderIsReported();
    void longViewIsDrawnFromItsFirstScreen_data();
    void longViewIsDrawnFromItsFirstScreen();
    void dataFolder_data();
    void dataFolder();
    void unreadableDataFileEndsStartUp_data();
    void unreadableDataFileEndsStartUp();
    void argumentTextFromArgv_data();
    void argumentTextFromArgv();
    void helpAndVersionAnsweredWithoutWindow_data();
    void helpAndVersionAnsweredWithoutWindow();
    void programTakesQtLookingArgumentsAsTheFolder_data();
    void programTakesQtLookingArgumentsAsTheFolder();
    void defaultWindowIsCentredAndLaidOut();
    void rememberedSizeAndPosition_data();
    void rememberedSizeAndPosition();
    void rememberedWindowState_data();
    void rememberedWindowState();
    void layoutFollowsTheWindowState();
    void resizeBelowTheSmallestSnapsBack();
};

void StartupTest::firstRunCreatesTheDataFile()
{
    Desk desk;
    // With no KOLVEN.DAT the first start writes one holding only the header line @10,2, and the
    // text box says where the file was made instead of showing a view.
    const auto window = desk.start();
    QVERIFY(window);
    QCOMPARE(Desk::read(desk.datFile()), "@10,2\r\n");
    QCOMPARE(control<QPlainTextEdit>(*window, "Text1")->toPlainText(),
             QDir::toNativeSeparators(desk.datFile())
                 + u" を作成しました。\n編集ボタンを押してデータを作成してください。"_s);
    QCOMPARE(window->windowTitle(), KOLVEN_CAPTION);
    QVERIFY(window->isVisible());
    const QTimer *timer = control<QTimer>(*window, "Timer1");
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 65535);
    QVERIFY(desk.dialogs.told.isEmpty());
}

void StartupTest::existingFileShowsTodaysView()
{
    Desk desk;
    // cp932 gives the bytes the file holds. The view counts 08/01 as day 0: the undated memo comes
    // first, then dated lines in date order with their day counts, 07/30 being -2, and the
    // Wednesday line 水 on both Wednesdays shown, 08/01 and 08/08.
    const QByteArray data = cp932(
        u"@10,2\r\n5 花火大会\r\n水 ゴミ出し\r\n7/30 -3 旅行から帰宅\r\nメモ\r\n;8/15 お盆\r\n"_s);
    Desk::write(desk.datFile(), data);
    const auto window = desk.start();
    QVERIFY(window);
    QCOMPARE(
        control<QPlainTextEdit>(*window, "Text1")->toPlainText(),
        u" メモ\n 07/30(月) -2 旅行から帰宅\n 08/01(水)  0 ゴミ出し\n 08/05(日)  4 花火大会\n 08/08(水)  7 ゴミ出し\n "_s);
    // Start-up only reads an existing file: its bytes stay as written.
    QCOMPARE(Desk::read(desk.datFile()), data);
    QVERIFY(desk.dialogs.told.isEmpty());
}

void StartupTest::damagedHeaderIsReported()
{
    Desk desk;
    // The header lacks its second number; start-up reports DamagedHeaderMessage once and still
    // shows the rest of the file, the memo x.
    Desk::write(desk.datFile(), "@10\r\nx\r\n");
    const auto window = desk.start();
    QVERIFY(window);
    QCOMPARE(desk.dialogs.toldTexts(), QStringList{wording::DamagedHeaderMessage.toString()});
    QCOMPARE(control<QPlainTextEdit>(*window, "Text1")->toPlainText(), " x\n ");
}

// The text box's text each time its inside is first drawn.
class DrawnText : public QObject {
public:
    QString first;

protected:
    // Installed on the application, it sees every object's events. The text box paints through its
    // viewport, a child widget, so a Paint is matched by the watched object's parent being Text1.
    // Only the first such paint is kept, and returning false lets every event go on as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *box = qobject_cast<QPlainTextEdit *>(watched->parent());
        if (first.isNull() && event->type() == QEvent::Paint && box && box->objectName() == u"Text1")
            first = box->toPlainText();
        return false;
    }
};

void StartupTest::longViewIsDrawnFromItsFirstScreen_data()
{
    QTest::addColumn<QStringList>("lines");
    // 3000 undated memo lines, m0001 to m3000, zero-padded to four digits.
    QStringList memos{u"@10,2"_s};
    for (int i = 1; i <= 3000; ++i)
        memos << u"m%1"_s.arg(i, 4, 10, QChar(u'0'));
    QTest::newRow("always-shown lines") << memos;
    // A day each, in a file order unlike the view's; the same days again with
    // texts in an order unlike the list's; weekly lines through all of them.
    QStringList dated{u"@3000,30"_s, u"水 w"_s, u"日 w"_s};
    for (int i = 1; i <= 3000; ++i) {
        // As 7 and 3000 share no factor, i * 7 % 3000 for i from 1 to 3000 hits each offset 0 to
        // 2999 once, out of order: i = 1 gives 2001/8/8, i = 2 gives 8/15, i = 429 gives 3003 %
        // 3000 = 3, 8/4, and i = 3000 gives 0, 8/1.
        const QString day = QDate(2001, 8, 1).addDays(i * 7 % 3000).toString(u"yyyy/M/d"_s);
        dated << day + u" m"_s + QString::number(i);
        // Every tenth day gets a second line, b when i is an odd multiple of 10 and A when it is a
        // multiple of 20, so the two texts alternate in list order.
        if (i % 10 == 0)
            dated << day + (i % 20 ? u" b"_s : u" A"_s);
    }
    QTest::newRow("dated lines") << dated;
}

// A view longer than any screen is drawn first with its first lines; once
// start-up is done the text box holds all of it.
void StartupTest::longViewIsDrawnFromItsFirstScreen()
{
    QFETCH(QStringList, lines);
    Desk desk;
    // The expected view comes from the same decodeDataFile and DataShow in View mode for
    // desk.today, so the test checks how the view is drawn, not what it holds.
    const schedule::DataFile file = schedule::decodeDataFile(cp932(lines.join(u"\r\n"_s) + u"\r\n"_s));
    const QString view = schedule::DataShow(file, schedule::ShowMode::View, desk.today, {}).lines.join(u'\n');
    // file.bytes is written so the program reads exactly what was decoded here.
    Desk::write(desk.datFile(), file.bytes);
    DrawnText drawn;
    // The filter watches only while start() runs, so first holds the text of the first paint
    // during start-up.
    qApp->installEventFilter(&drawn);
    const auto window = desk.start();
    qApp->removeEventFilter(&drawn);
    QVERIFY(window);
    QCOMPARE(control<QPlainTextEdit>(*window, "Text1")->toPlainText(), view);
    // The first paint must show a start of the view that ends at a line break and is under half
    // the view's length; a failure prints its first 40 characters.
    QVERIFY2(!drawn.first.isEmpty() && view.startsWith(drawn.first + u'\n') && drawn.first.size() < view.size() / 2,
             qPrintable(drawn.first.left(40)));
    QVERIFY(desk.dialogs.told.isEmpty());
}

void StartupTest::dataFolder_data()
{
    // In arguments, %1 stands for the test's temporary folder.
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("makeFolder");
    QTest::addColumn<QString>("expectedFolder"); // empty when start-up must give up
    QTest::addColumn<QString>("expectedMessage");

    QTest::newRow("named folder") << "%1/予定"
                                  << "予定"
                                  << "%1/予定"
                                  << "";
    QTest::newRow("quoted folder with a blank") << "\"%1/my data\""
                                                << "my data"
                                                << "%1/my data"
                                                << "";
    // abc is only three characters, so it names no folder and the program folder, here the test's
    // temporary folder, holds the data; dataFolder writes a data file there for this row alone.
    QTest::newRow("3 characters leave the program folder that holds the data") << "abc"
                                                                               << ""
                                                                               << "%1"
                                                                               << "";
    QTest::newRow("named folder missing") << "%1/gone"
                                          << ""
                                          << ""
                                          << "データフォルダ %1/gone がありません。";
    // The settings file that dataFolder writes for every row makes this path exist as a file, not
    // a folder.
    QTest::newRow("named folder is a file") << "%1/KOLVEN.INI"
                                            << ""
                                            << ""
                                            << "%1/KOLVEN.INI はフォルダではありません。";
}

void StartupTest::dataFolder()
{
    QFETCH(QString, argument);
    QFETCH(QString, makeFolder);
    QFETCH(QString, expectedFolder);
    QFETCH(QString, expectedMessage);

    Desk desk;
    const QString root = desk.dir.path();
    // Every row gets a settings file; for the last row it is the very file named as the data
    // folder.
    Desk::write(desk.iniFile(), "[KOLVEN]\r\n");
    // Only the row that keeps the program folder gets a data file there; in the rows that fail the
    // test folder must stay without one.
    if (expectedFolder == u"%1")
        Desk::write(desk.datFile(), "@10,2\r\n");
    if (!makeFolder.isEmpty())
        QVERIFY(QDir(root).mkdir(makeFolder));
    desk.argumentText = QString(argument).replace("%1", root);

    const auto window = desk.start();
    // An empty expected folder means start-up gives up: no window, exactly one message naming the
    // path in native separators, and no data file in the test folder.
    if (expectedFolder.isEmpty()) {
        QVERIFY(!window);
        QCOMPARE(desk.dialogs.told.size(), 1);
        QVERIFY2(
            desk.dialogs.told[0].text.contains(QDir::toNativeSeparators(QString(expectedMessage).replace("%1", root))),
            qPrintable(desk.dialogs.told[0].text));
        QVERIFY(!QFile::exists(desk.datFile()));
        return;
    }
    QVERIFY(window);
    const QString folder = QString(expectedFolder).replace("%1", root);
    const QString datFile = folder + u"/KOLVEN.DAT"_s;
    const QString oldFile = folder + u"/KOLVEN.OLD"_s;
    // The named folder had no data file, so start-up made one holding only the header.
    QCOMPARE(Desk::read(datFile), "@10,2\r\n");

    // The window works on the files there: its clean-up moves an expired
    // line from the one to the other.
    Desk::write(datFile, "@10,2\r\n2001/7/1 expired\r\n");
    cleanUpFrom(*window);
    QCOMPARE(desk.dialogs.toldTexts(),
             QStringList{u"古いデータを移動しました\r\n\r\n移動先：\r\n"_s + QDir::toNativeSeparators(oldFile)});
    QCOMPARE(Desk::read(datFile), "@10,2\r\n");
    QCOMPARE(Desk::read(oldFile), "2001/7/1 expired\r\n");
}

void StartupTest::unreadableDataFileEndsStartUp_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("reason");
    // A folder where the data file should be: it can be neither read nor
    // created, whatever rights the tests run with.
    QTest::newRow("a folder in its place") << true << qint64(0) << QString();
    // One byte past MaxDataFileBytes is refused, and the message must give the reason 扱える大きさ; the
    // folder row's empty reason matches any text, so there only the path and the ending are
    // checked.
    QTest::newRow("over the size limit") << false << schedule::MaxDataFileBytes + 1 << u"扱える大きさ"_s;
}

// The box names the file and the reason, and says that the program ends.
void StartupTest::unreadableDataFileEndsStartUp()
{
    QFETCH(bool, folder);
    QFETCH(qint64, bytes);
    QFETCH(QString, reason);
    Desk desk;
    if (folder)
        QVERIFY(QDir(desk.dir.path()).mkdir("KOLVEN.DAT"));
    else
        Desk::write(desk.datFile(), QByteArray(bytes, 'x'));
    // start() returns no window when the data file cannot be used.
    QVERIFY(!desk.start());
    QCOMPARE(desk.dialogs.told.size(), 1);
    const QString told = desk.dialogs.told[0].text;
    QVERIFY2(told.contains(QDir::toNativeSeparators(desk.datFile())), qPrintable(told));
    QVERIFY2(told.contains(reason), qPrintable(told));
    QVERIFY2(told.endsWith(u"プログラムを終了します。"_s), qPrintable(told));
}

void StartupTest::argumentTextFromArgv_data()
{
    QTest::addColumn<QByteArrayList>("argv");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no argument") << QByteArrayList{"kolven"} << "";
    // argv is passed as given, so options Qt knows, such as -reverse, -style and -platform with
    // their values, stay in the text.
    QTest::newRow("-reverse, a Qt option, is kept") << QByteArrayList{"kolven", "-reverse"} << "-reverse";
    QTest::newRow("-style and its value are kept") << QByteArrayList{"kolven", "-style", "fusion"} << "-style fusion";
    QTest::newRow("-platform and its value are kept")
        << QByteArrayList{"kolven", "-platform", "xcb"} << "-platform xcb";
    QTest::newRow("a folder split at its blank is joined")
        << QByteArrayList{"kolven", "/home/me/my", "data"} << "/home/me/my data";
    // Quotes are left in the text; namedDataFolder is what removes them.
    QTest::newRow("quotes stay for the folder rule to remove")
        << QByteArrayList{"kolven", "\"/home/me/my data\""} << "\"/home/me/my data\"";
    // The bytes are UTF-8 and come back as the same Japanese name.
    QTest::newRow("Japanese folder name")
        << QByteArrayList{"kolven", u"/home/me/予定"_s.toUtf8()} << u"/home/me/予定"_s;
}

void StartupTest::argumentTextFromArgv()
{
    QFETCH(QByteArrayList, argv);
    QFETCH(QString, expected);
    // The pointers point into argv's byte arrays, which outlive the call below.
    QList<const char *> pointers;
    for (const QByteArray &arg : argv)
        pointers.append(arg.constData());
    QCOMPARE(commandline::argumentText(int(pointers.size()), pointers.constData()), expected);
}

void StartupTest::helpAndVersionAnsweredWithoutWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("startsWith");
    // KOLVEN_VERSION is a string macro joined to the literals around it, so the first line reads
    // kolven, a blank, the version and a line break.
    QTest::newRow("--version") << QStringList{"--version"} << "kolven " KOLVEN_VERSION "\n";
    QTest::newRow("--help") << QStringList{"--help"} << "Usage: kolven [FOLDER]\n";
}

// Run as a process, as a user does: no window may open, or it would never
// end.
void StartupTest::helpAndVersionAnsweredWithoutWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, startsWith);
    QProcess kolven;
    kolven.start(QStringLiteral(KOLVEN_PROGRAM), arguments);
    // If no answer comes within 30 seconds the program is taken to have opened its window, which
    // the message says.
    QVERIFY2(kolven.waitForFinished(30000), "kolven opened its window instead of answering");
    QCOMPARE(kolven.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kolven.exitCode(), 0);
    const QString out = QString::fromUtf8(kolven.readAllStandardOutput());
    QVERIFY2(out.startsWith(startsWith), qPrintable(out));
    // Nothing may be written to standard error.
    QCOMPARE(kolven.readAllStandardError(), QByteArray());
}

void StartupTest::programTakesQtLookingArgumentsAsTheFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    // Each row's folder is made in the working folder under that name: -style fusion joins into
    // one name with a blank, and ./--help is the folder --help.
    QTest::newRow("-reverse") << QStringList{"-reverse"} << "-reverse";
    QTest::newRow("-style fusion") << QStringList{"-style", "fusion"} << "-style fusion";
    QTest::newRow("--help beside another word") << QStringList{"--help", "me"} << "--help me";
    QTest::newRow("./--help") << QStringList{"./--help"} << "--help";
}

// Qt would take these arguments as its own and remove them; the program
// must still find them and create its data file in that folder.
void StartupTest::programTakesQtLookingArgumentsAsTheFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(folder));
    const QString datFile = dir.filePath(folder + u"/KOLVEN.DAT"_s);

    QProcess kolven;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program open its window without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    kolven.setProcessEnvironment(environment);
    // Relative folder names then resolve inside the temporary folder.
    kolven.setWorkingDirectory(dir.path());
    kolven.start(QStringLiteral(KOLVEN_PROGRAM), arguments);
    QVERIFY(kolven.waitForStarted());
    // The program runs until it is closed; its first run is over once the
    // data file exists.
    QElapsedTimer waited;
    waited.start();
    // Polls every 50 ms until the data file appears, the program exits, or 30 seconds pass.
    while (!QFile::exists(datFile) && kolven.state() == QProcess::Running && waited.elapsed() < 30000)
        QTest::qWait(50);
    const bool created = QFile::exists(datFile);
    // The program does not end by itself, so it is killed whether or not the file was made; if it
    // was not, its standard error becomes the failure message.
    kolven.kill();
    kolven.waitForFinished();
    QVERIFY2(created, qPrintable(QString::fromUtf8(kolven.readAllStandardError())));
}

// The offscreen screen has 96 DPI, 15 twips per pixel.
void StartupTest::defaultWindowIsCentredAndLaidOut()
{
    Desk desk;
    const auto window = desk.start();
    QVERIFY(window);
    // 800 x 800 pixels at 15 twips each is the 12000 x 12000 twips the comments below use.
    QCOMPARE(window->screen()->geometry().size(), QSize(800, 800));
    // 7455 x 3465 twips on 12000 x 12000: left 2272.5 rounds to 2272 twips,
    // 151 pixels; top 4267.5 rounds to 4268 twips, 285 pixels.
    QCOMPARE(window->frameGeometry(), QRect(151, 285, 497, 231));
    // Text1 at (100, 80) sized 7135 x 2455; the quit button at 6525, 2635.
    QCOMPARE(control<QPlainTextEdit>(*window, "Text1")->geometry(), QRect(7, 5, 476, 164));
    // Each twip value is divided by 15 and rounded: 6525 / 15 = 435, 2635 / 15 = 175.67 gives 176,
    // 370 / 15 = 24.67 gives 25.
    QCOMPARE(control<QPushButton>(*window, "cmdQUIT")->geometry(), QRect(435, 176, 50, 25));
}

void StartupTest::rememberedSizeAndPosition_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QRect>("frame");
    // 6000 x 3000 twips is 400 x 200 pixels and top 1500 is 100; left -500 opens at 2 twips, which
    // rounds to pixel 0.
    QTest::newRow("size and position; left -500 opens at 2 twips")
        << QByteArray("LASTSIZE=1\r\nPOSITION=1\r\nWIDTH=6000\r\nHEIGHT=3000\r\nTOP=1500\r\nLEFT=-500\r\n")
        << QRect(0, 100, 400, 200);
    // The unreadable width reads as 0, so the window is centred as if 0 wide, left 6000 twips or
    // 400 pixels, and then opens at the smallest width, 3520 twips or 235 pixels; the height keeps
    // the default 231.
    QTest::newRow("an unreadable width opens at the smallest width")
        << QByteArray("LASTSIZE=1\r\nWIDTH=abc\r\n") << QRect(400, 285, 235, 231);
    // LASTSIZE=11 does not turn the remembered size on, so WIDTH is ignored and the default
    // centred frame opens.
    QTest::newRow("LASTSIZE=11 is off") << QByteArray("LASTSIZE=11\r\nWIDTH=6000\r\n") << QRect(151, 285, 497, 231);
}

void StartupTest::rememberedSizeAndPosition()
{
    QFETCH(QByteArray, settings);
    QFETCH(QRect, frame);
    Desk desk;
    Desk::write(desk.iniFile(), "[KOLVEN]\r\n" + settings);
    const auto window = desk.start();
    QVERIFY(window);
    QCOMPARE(window->frameGeometry(), frame);
}

void StartupTest::rememberedWindowState_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("MAX") << QByteArray("MAX") << true;
    QTest::newRow("NORMAL") << QByteArray("NORMAL") << false;
    // The value is matched with its case, so max leaves the window unmaximized.
    QTest::newRow("lower-case max is no state") << QByteArray("max") << false;
}

void StartupTest::rememberedWindowState()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, maximized);
    Desk desk;
    Desk::write(desk.iniFile(), "[KOLVEN]\r\nWINDOW=" + value + "\r\n");
    const auto window = desk.start();
    QVERIFY(window);
    QCOMPARE(window->isMaximized(), maximized);
}

void StartupTest::layoutFollowsTheWindowState()
{
    Desk desk;
    const auto window = desk.start();
    QVERIFY(window);
    QPlainTextEdit *text = control<QPlainTextEdit>(*window, "Text1");
    QPushButton *quit = control<QPushButton>(*window, "cmdQUIT");

    window->showMaximized();
    QCoreApplication::processEvents();
    // Maximized on the offscreen screen, the frame fills all 800 x 800 pixels.
    QCOMPARE(window->frameGeometry().size(), QSize(800, 800));
    // 12000 x 12000 twips: Text1 11680 x 10990, the buttons' row at 11170.
    QCOMPARE(text->geometry(), QRect(7, 5, 779, 733));
    // The margins match the default window: 12000 − 11680 = 7455 − 7135 = 320 twips of width, and
    // the quit button stays 930 twips from the right, at 11070 twips or 738 pixels.
    QCOMPARE(quit->pos(), QPoint(738, 745));

    window->showMinimized();
    QCoreApplication::processEvents();
    // Minimizing keeps the maximized layout rather than laying out for a tiny window.
    QCOMPARE(text->geometry(), QRect(7, 5, 779, 733));

    window->showNormal();
    QCoreApplication::processEvents();
    // Back to normal, the window returns to its default 497 x 231 pixels and its default layout.
    QCOMPARE(window->frameGeometry().size(), QSize(497, 231));
    QCOMPARE(text->geometry(), QRect(7, 5, 476, 164));
}

void StartupTest::resizeBelowTheSmallestSnapsBack()
{
    Desk desk;
    const auto window = desk.start();
    QVERIFY(window);
    // 50 x 40 pixels is below the smallest size, so the window grows back to it.
    window->resize(50, 40);
    QCoreApplication::processEvents();
    // 3520 x 1770 twips, rounded up to whole pixels.
    QCOMPARE(window->frameGeometry().size(), QSize(235, 118));
    // At the smallest width the calendar button sits at 7 pixels, the same as Text1's left edge of
    // 100 twips.
    QCOMPARE(control<QPushButton>(*window, "cmdCalender")->x(), 7);
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
