// The main window's commands: editing and saving the data file, closing
// with unsaved edits, quitting, the calendar button and the day change.

#include "fixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The edit button's caption while the window is in edit mode; inEditMode compares against it, so a
// changed caption fails every test that checks the mode.
const QString SaveCaption = u"保存(&S)"_s;
// The edit button's caption in view mode, compared by inViewMode.
const QString EditCaption = u"編集(&E)"_s;
// The exact question expected when a window still in edit mode with changed text is closed;
// closingWithUnsavedEdits expects it as the only question asked.
const QString UnsavedQuestion = u"編集内容が保存されていません。保存しますか？"_s;

} // namespace

// Each test slot builds its own Desk, so no files, dialog answers or counters pass from one test
// to the next; a _data slot feeds the test of the same name one row at a time.
class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void editRoundTrip_data();
    void editRoundTrip();
    void unchangedEditLeavesTheFileAlone();
    void closingWithUnsavedEdits_data();
    void closingWithUnsavedEdits();
    void closingAfterAnUnchangedEdit();
    void failedSaveKeepsTheText_data();
    void failedSaveKeepsTheText();
    void lineAddedElsewhereDuringEditingIsKept();
    void headerChangedOnBothSidesIsAsked();
    void saveWaitsForAnotherWriterWithoutFreezing();
    void characterOutsideCodePage932();
    void enterQuitsOnlyInViewMode();
    void accessKeysActAtOnce();
    void quit_data();
    void quit();
    void quitWritesBackWhatWasRead_data();
    void quitWritesBackWhatWasRead();
    void calendarCommandThatCannotStart_data();
    void calendarCommandThatCannotStart();
    void calendarCommandIsSplitWithoutAShell();
    void dayChange();

private:
    // The window's controls, found by name.
    struct Controls {
        QPlainTextEdit *text;
        QPushButton *calender;
        QPushButton *edit;
        QPushButton *option;
        QPushButton *quit;
    };
    // Looks each control up by object name; findChild gives null for a name the window lacks, and
    // the tests use these members without checking them.
    static Controls controlsOf(KOLVEN &window)
    {
        return {control<QPlainTextEdit>(window, "Text1"), control<QPushButton>(window, "cmdCalender"),
                control<QPushButton>(window, "cmdEDIT"), control<QPushButton>(window, "cmdOPTION"),
                control<QPushButton>(window, "cmdQUIT")};
    }
    // Edit mode is judged on five signs at once: the save caption, writable text, quit disabled
    // and no longer the default button, and options disabled; any one left from view mode fails
    // it.
    static bool inEditMode(const Controls &c)
    {
        return c.edit->text() == SaveCaption && !c.text->isReadOnly() && !c.quit->isEnabled() && !c.quit->isDefault()
            && !c.option->isEnabled();
    }
    // The mirror of inEditMode; quit being enabled and the default button is what lets Return end
    // the program in enterQuitsOnlyInViewMode.
    static bool inViewMode(const Controls &c)
    {
        return c.edit->text() == EditCaption && c.text->isReadOnly() && c.quit->isEnabled() && c.quit->isDefault()
            && c.option->isEnabled();
    }
};

// Each row gives the file's bytes, the text edit mode opens with, the keys typed there, the bytes
// saved and the view shown afterwards; the file uses CRLF, the text box plain newlines.
void CommandsTest::editRoundTrip_data()
{
    QTest::addColumn<QByteArray>("initial");
    QTest::addColumn<QString>("editText");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("view");

    // A file holding only the header: edit mode adds an empty line after it, the typed line fills
    // it, and the save ends the file with an empty line; on the desk's 2001-08-01, 08/05 is shown
    // 4 days away.
    QTest::newRow("first-run file") << QByteArray("@10,2\r\n") << "@10,2\n\n"
                                    << "5 x" << QByteArray("@10,2\r\n5 x\r\n\r\n") << u" 08/05(日)  4 x\n "_s;
    // Edit mode lists the lines in another order than the file had, and the save keeps that order
    // with the typed line first; the line starting with ';' stays in the file but is not in the
    // view, which shows 07/30 at -2, 08/01 at 0 and 08/05 at 4.
    QTest::newRow("lines come back in key order")
        << cp932(u"@10,2\r\n5 花火\r\n7/30 旅行\r\n;8/15 お盆\r\n"_s) << u"@10,2\n\n;8/15 お盆\n7/30 旅行\n5 花火\n"_s
        << "1 y" << cp932(u"@10,2\r\n1 y\r\n;8/15 お盆\r\n7/30 旅行\r\n5 花火\r\n\r\n"_s)
        << u" 07/30(月) -2 旅行\n 08/01(水)  0 y\n 08/05(日)  4 花火\n "_s;
}

// The edit button toggles: the first click opens the text for editing, the second saves and
// returns to the view, with nothing told or asked on either click.
void CommandsTest::editRoundTrip()
{
    QFETCH(QByteArray, initial);
    QFETCH(QString, editText);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    QFETCH(QString, view);

    Desk desk;
    Desk::write(desk.datFile(), initial);
    const auto window = desk.start();
    QVERIFY(window);
    const Controls c = controlsOf(*window);
    QVERIFY(inViewMode(c));

    c.edit->click();
    QVERIFY(inEditMode(c));
    QCOMPARE(c.text->toPlainText(), editText);
    QCOMPARE(c.text->textCursor().position(), 6); // the empty line after "@10,2"

    QTest::keyClicks(c.text, typed);
    c.edit->click();
    QVERIFY(inViewMode(c));
    // Compared byte for byte, so the CRLF endings and the closing empty line both count.
    QCOMPARE(Desk::read(desk.datFile()), saved);
    QCOMPARE(c.text->toPlainText(), view);
    QVERIFY(desk.dialogs.told.isEmpty());
    QVERIFY(desk.dialogs.asked.isEmpty());
}

// Typing a character and erasing it leaves the text as edit mode opened it; the save must then
// neither rewrite the out-of-order bytes nor touch the modification time.
void CommandsTest::unchangedEditLeavesTheFileAlone()
{
    Desk desk;
    // Out of key order, so that a rewrite would show in the bytes.
    const QByteArray data = cp932(u"@10,2\r\n5 花火\r\n\r\n;c\r\n"_s);
    Desk::write(desk.datFile(), data);
    // A fixed time well in the past, so any write during the save would move lastModified away
    // from it.
    const QDateTime past(QDate(2000, 1, 1), QTime(12, 0));
    {
        QFile f(desk.datFile());
        // setFileTime works on an open file; the block closes it again before the window starts
        // and reads the file.
        QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const auto window = desk.start();
    QVERIFY(window);
    const Controls c = controlsOf(*window);
    c.edit->click();
    QTest::keyClicks(c.text, "x");
    QTest::keyClick(c.text, Qt::Key_Backspace);
    c.edit->click();
    QVERIFY(inViewMode(c));
    QCOMPARE(Desk::read(desk.datFile()), data);
    QCOMPARE(QFileInfo(desk.datFile()).lastModified(), past);
}

// Yes saves the typed line and closes, No closes with the header alone left in the file, Cancel
// refuses the close and keeps edit mode.
void CommandsTest::closingWithUnsavedEdits_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("yes saves and closes") << QMessageBox::Yes << true << QByteArray("@10,2\r\n5 x\r\n\r\n");
    QTest::newRow("no closes without saving") << QMessageBox::No << true << QByteArray("@10,2\r\n");
    QTest::newRow("cancel stays in edit mode") << QMessageBox::Cancel << false << QByteArray("@10,2\r\n");
}

void CommandsTest::closingWithUnsavedEdits()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, closes);
    QFETCH(QByteArray, file);

    Desk desk;
    const auto window = desk.start();
    QVERIFY(window);
    const Controls c = controlsOf(*window);
    c.edit->click();
    QTest::keyClicks(c.text, "5 x");
    // One scripted answer; ScriptedDialogs would give Cancel to any further question, which would
    // keep the window open.
    desk.dialogs.answers = {answer};

    // close() returns whether the window accepted the close, so the Cancel row expects false.
    QCOMPARE(window->close(), closes);
    QCOMPARE(desk.dialogs.asked, QStringList{UnsavedQuestion});
    QCOMPARE(Desk::read(desk.datFile()), file);
    if (!closes) {
        QVERIFY(inEditMode(c));
        // The typed line filled the empty line edit mode opened with, so the text is the header
        // and that line.
        QCOMPARE(c.text->toPlainText(), "@10,2\n5 x\n");
    }
}

// Edit mode opened and closed with no typing asks nothing: only changed text counts as unsaved.
void CommandsTest::closingAfterAnUnchangedEdit()
{
    Desk desk;
    const auto window = desk.start();
    QVERIFY(window);
    controlsOf(*window).edit->click();
    QVERIFY(window->close());
    QVERIFY(desk.dialogs.asked.isEmpty());
}

void CommandsTest::failedSaveKeepsTheText_data()
{
    QTest::addColumn<QString>("problem");
    QTest::newRow("read-only file") << u"read-only"_s;
    QTest::newRow("data folder gone") << u"folder gone"_s;
}

// The user is told what could not be written, and stays in edit mode with
// the text as typed.
void CommandsTest::failedSaveKeepsTheText()
{
    QFETCH(QString, problem);
    Desk desk;
    // A folder of its own, handed over as argumentText, so the data file lives there and can be
    // made read-only or removed with the folder without touching the settings file.
    const QString folder = desk.path("data");
    const QString datFile = folder + u"/KOLVEN.DAT"_s;
    QVERIFY(QDir().mkdir(folder));
    desk.argumentText = folder;
    const auto window = desk.start();
    QVERIFY(window);
    const Controls c = controlsOf(*window);
    c.edit->click();
    QTest::keyClicks(c.text, "5 x");

    QString named; // what the message must name
    if (problem == u"read-only") {
        // Read permission only; if the test user can still open it for writing, permissions do not
        // bind that user and the row is skipped instead of passing for another reason.
        QVERIFY(QFile::setPermissions(datFile, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        if (QFile(datFile).open(QIODevice::WriteOnly | QIODevice::Append))
            QSKIP("file permissions do not hold for the user running the tests");
        named = datFile;
    } else {
        // The whole folder goes, so the message must name the folder rather than the file.
        QVERIFY(QDir(folder).removeRecursively());
        named = folder;
    }
    c.edit->click();
    // A failed save is told once and asks nothing.
    QCOMPARE(desk.dialogs.asked, QStringList{});
    QCOMPARE(desk.dialogs.told.size(), 1);
    QVERIFY2(desk.dialogs.told[0].text.contains(QDir::toNativeSeparators(named)),
             qPrintable(desk.dialogs.told[0].text));
    QVERIFY(inEditMode(c));
    QCOMPARE(c.text->toPlainText(), "@10,2\n5 x\n");
    // Only the read-only row has a file left to check; its bytes are still those start-up wrote.
    if (problem == u"read-only")
        QCOMPARE(Desk::read(datFile), "@10,2\r\n");
}

// A line another program added while the user edited stays in the file,
// beside the user's, with no question; the view shows both.
void CommandsTest::lineAddedElsewhereDuringEditingIsKept()
{
    Desk desk;
    const auto window = desk.start();
    QVERIFY(window);
    const Controls c = controlsOf(*window);
    c.edit->click();
    QTest::keyClicks(c.text, "5 x");
    // Written after edit mode opened, so the file on disk no longer matches what the edit started
    // from.
    Desk::write(desk.datFile(), "@10,2\r\n9 from elsewhere\r\n");

    c.edit->click();
    QCOMPARE(desk.dialogs.asked, QStringList{});
    QCOMPARE(desk.dialogs.toldTexts(), QStringList{});
    QVERIFY(inViewMode(c));
    // The user's line comes before the other program's, and unlike a plain save no empty line ends
    // the file.
    QCOMPARE(Desk::read(desk.datFile()), "@10,2\r\n5 x\r\n9 from elsewhere\r\n");
    QVERIFY2(c.text->toPlainText().contains(u"from elsewhere"_s), qPrintable(c.text->toPlainText()));
}

// Line 1 changed in the edit and by another program: the question names
// both; no keeps the edit as it is and the file as it is, yes saves the
// edited line 1 with the other program's line.
void CommandsTest::headerChangedOnBothSidesIsAsked()
{
    Desk desk;
    const auto window = desk.start();
    QVERIFY(window);
    const Controls c = controlsOf(*window);
    c.edit->click();
    // setPlainText replaces the header as well, which typing at the cursor would not reach.
    c.text->setPlainText(u"@3,0\n5 x\n"_s);
    // The other program changes the header to a different value and adds a line of its own.
    Desk::write(desk.datFile(), "@5,1\r\n9 from elsewhere\r\n");

    desk.dialogs.answers = {QMessageBox::No};
    c.edit->click();
    QCOMPARE(desk.dialogs.asked.size(), 1);
    // Both headers are quoted, the edit's and the file's, so the user can tell them apart.
    QVERIFY2(desk.dialogs.asked[0].contains(u"「@3,0」"_s) && desk.dialogs.asked[0].contains(u"「@5,1」"_s),
             qPrintable(desk.dialogs.asked[0]));
    QVERIFY(inEditMode(c));
    QCOMPARE(c.text->toPlainText(), "@3,0\n5 x\n");
    QCOMPARE(Desk::read(desk.datFile()), "@5,1\r\n9 from elsewhere\r\n");

    // The second save, answered Yes, keeps the edit's header and puts the other program's line
    // after the user's.
    desk.dialogs.answers = {QMessageBox::Yes};
    c.edit->click();
    QVERIFY(inViewMode(c));
    QCOMPARE(Desk::read(desk.datFile()), "@3,0\r\n5 x\r\n9 from elsewhere\r\n");
}

// While another writer (a script under flock, another Kolven) holds the
// data folder, saving waits for it, and the window keeps running its event
// loop: the timer that lets the other writer go fires during the save.
void CommandsTest::saveWaitsForAnotherWriterWithoutFreezing()
{
    Desk desk;
    const auto window = desk.start();
    QVERIFY(window);
    const Controls c = controlsOf(*window);
    c.edit->click();
    QTest::keyClicks(c.text, "5 x");

    // An exclusive flock on the desk folder, which is the data folder here; the save has to wait
    // until it is released.
    const int folder = ::open(QFile::encodeName(desk.path(".")).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(folder >= 0 && ::flock(folder, LOCK_EX) == 0);
    bool letGoDuringSave = false;
    // Runs only if the event loop turns while the save waits; it records that the window is still
    // in edit mode then, and closing the descriptor releases the flock.
    QTimer::singleShot(300, [&] {
        letGoDuringSave = inEditMode(c);
        ::close(folder);
    });
    c.edit->click();
    // Stays false if the save finished without waiting on the lock or waited without running the
    // event loop.
    QVERIFY(letGoDuringSave);
    QVERIFY(inViewMode(c));
    QVERIFY(desk.dialogs.told.isEmpty());
    QCOMPARE(Desk::read(desk.datFile()), "@10,2\r\n5 x\r\n\r\n");
}

void CommandsTest::characterOutsideCodePage932()
{
    Desk desk;
    const auto window = desk.start();
    QVERIFY(window);
    const Controls c = controlsOf(*window);
    c.edit->click();
    c.text->insertPlainText(u"5 花火 🎆 大会"_s);

    c.edit->click();
    QCOMPARE(desk.dialogs.told.size(), 1);
    const QString told = desk.dialogs.told[0].text;
    // The message names the line number and the character the file's code page cannot hold, along
    // with the file.
    QVERIFY2(told.contains(u"2 行目の「🎆」"_s), qPrintable(told));
    QVERIFY(told.contains(QDir::toNativeSeparators(desk.datFile())));
    QVERIFY(inEditMode(c));
    // The character is left selected for the user, and the file keeps the bytes start-up wrote.
    QCOMPARE(c.text->textCursor().selectedText(), u"🎆"_s);
    QCOMPARE(Desk::read(desk.datFile()), "@10,2\r\n");
}

void CommandsTest::enterQuitsOnlyInViewMode()
{
    Desk desk;
    const auto window = desk.start();
    QVERIFY(window);
    const Controls c = controlsOf(*window);

    c.edit->click();
    // In edit mode Return types a newline into the text and ends nothing.
    QTest::keyClick(c.text, Qt::Key_Return);
    QCOMPARE(desk.ended, 0);
    QCOMPARE(c.text->toPlainText(), "@10,2\n\n\n");
    // Undo takes the newline out again, so the second click finds nothing changed and returns to
    // view mode.
    c.text->undo();
    c.edit->click();

    // Still the default after the focus passed through the quit button.
    window->activateWindow();
    // Return reaches the default button only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    c.quit->setFocus();
    c.text->setFocus();
    QTest::keyClick(c.text, Qt::Key_Return);
    QCOMPARE(desk.ended, 1);
    // Ending writes the settings file; with no size or position remembered, only the window state
    // is added.
    QCOMPARE(Desk::read(desk.iniFile()), "[KOLVEN]\r\nWINDOW=NORMAL\r\n");
}

void CommandsTest::accessKeysActAtOnce()
{
    Desk desk;
    const auto window = desk.start();
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));

    // Keys typed right after an access key reach the window in its new mode.
    QTest::keyClick(window.get(), Qt::Key_E, Qt::AltModifier);
    // After Alt+E the focus is in the text box, so these keys land there without any click.
    QTest::keyClicks(QApplication::focusWidget(), "5 x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Alt+S is the access key of the save caption, so it saves at once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    // The typed Return added a second empty line, so the file ends with two rather than one.
    QCOMPARE(Desk::read(desk.datFile()), "@10,2\r\n5 x\r\n\r\n\r\n");
    QCOMPARE(desk.ended, 0);
}

// LASTSIZE and POSITION decide whether the frame's size and place are written; the window state
// decides the rest.
void CommandsTest::quit_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::addColumn<QByteArray>("lastSize");
    QTest::addColumn<QByteArray>("position");
    QTest::addColumn<QByteArray>("added");

    // The window's frame at (150, 100), 420 x 210 pixels, in twips.
    const QByteArray size = "WIDTH=6300\r\nHEIGHT=3150\r\n";
    // 15 twips a pixel: 100 pixels down is TOP=1500, 150 across LEFT=2250, 420 wide WIDTH=6300.
    const QByteArray place = "TOP=1500\r\nLEFT=2250\r\n";
    QTest::newRow("normal, nothing remembered")
        << Qt::WindowNoState << QByteArray("0") << QByteArray("0") << QByteArray("WINDOW=NORMAL\r\n");
    QTest::newRow("normal, size") << Qt::WindowNoState << QByteArray("1") << QByteArray("0")
                                  << size + "WINDOW=NORMAL\r\n";
    QTest::newRow("normal, position") << Qt::WindowNoState << QByteArray("0") << QByteArray("1")
                                      << place + "WINDOW=NORMAL\r\n";
    QTest::newRow("normal, size and position")
        << Qt::WindowNoState << QByteArray("1") << QByteArray("1") << size + place + "WINDOW=NORMAL\r\n";
    // Maximized writes only the state whatever LASTSIZE and POSITION say, and minimized writes
    // nothing at all.
    QTest::newRow("maximized, nothing remembered")
        << Qt::WindowMaximized << QByteArray("0") << QByteArray("0") << QByteArray("WINDOW=MAX\r\n");
    QTest::newRow("maximized, size and position")
        << Qt::WindowMaximized << QByteArray("1") << QByteArray("1") << QByteArray("WINDOW=MAX\r\n");
    QTest::newRow("minimized writes nothing")
        << Qt::WindowMinimized << QByteArray("1") << QByteArray("1") << QByteArray();
}

void CommandsTest::quit()
{
    QFETCH(Qt::WindowState, state);
    QFETCH(QByteArray, lastSize);
    QFETCH(QByteArray, position);
    QFETCH(QByteArray, added);

    Desk desk;
    // The quit appends to these lines, so the expected file is the settings followed by the added
    // row.
    const QByteArray settings = "[KOLVEN]\r\nLASTSIZE=" + lastSize + "\r\nPOSITION=" + position + "\r\n";
    Desk::write(desk.iniFile(), settings);
    const auto window = desk.start();
    QVERIFY(window);
    // Moved and resized as a user does, once it shows.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->move(150, 100);
    // Takes off what the frame adds, so the frame itself comes out 420 x 210, the size the twips
    // in the rows are reckoned from.
    window->resize(QSize(420, 210) - (window->frameGeometry().size() - window->size()));
    window->setWindowState(state);
    // Lets the move, resize and state change reach the window before quit reads them.
    QCoreApplication::processEvents();

    controlsOf(*window).quit->click();
    QCOMPARE(Desk::read(desk.iniFile()), settings + added);
    QCOMPARE(desk.ended, 1);
}

void CommandsTest::quitWritesBackWhatWasRead_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("written");
    // Values that are whole pixels at 15 twips each come back unchanged.
    QTest::newRow("whole pixels") << QByteArray("WIDTH=6000\r\nHEIGHT=3000\r\nTOP=1500\r\nLEFT=3000\r\n")
                                  << QByteArray("WIDTH=6000\r\nHEIGHT=3000\r\nTOP=1500\r\nLEFT=3000\r\n");
    // 6007 twips or half a twip is no whole number of pixels, yet the text read is written back as
    // it was.
    QTest::newRow("no whole number of pixels")
        << QByteArray("WIDTH=6007\r\nHEIGHT=3001\r\nTOP=1234.5\r\nLEFT=99.5\r\n")
        << QByteArray("WIDTH=6007\r\nHEIGHT=3001\r\nTOP=1234.5\r\nLEFT=99.5\r\n");
    // An unreadable width is replaced by the smallest width, and that value, 3520, is what gets
    // written.
    QTest::newRow("an unreadable width: the smallest width")
        << QByteArray("WIDTH=abc\r\nHEIGHT=3000\r\nTOP=1500\r\nLEFT=3000\r\n")
        << QByteArray("WIDTH=3520\r\nHEIGHT=3000\r\nTOP=1500\r\nLEFT=3000\r\n");
    // Shrunk to fit this screen, the size is still the user's for a larger one.
    QTest::newRow("larger than the screen: the size remembered")
        << QByteArray("WIDTH=40000\r\nHEIGHT=30000\r\nTOP=1500\r\nLEFT=3000\r\n")
        << QByteArray("WIDTH=40000\r\nHEIGHT=30000\r\nTOP=1500\r\nLEFT=3000\r\n");
    QTest::newRow("a fraction of a twip")
        << QByteArray("WIDTH=8000.5\r\nHEIGHT=3000\r\nTOP=1500\r\nLEFT=3000\r\n")
        << QByteArray("WIDTH=8000.5\r\nHEIGHT=3000\r\nTOP=1500\r\nLEFT=3000\r\n");
}

// Started and quit without being moved or resized, the window writes back
// the numbers it was placed by, whole pixels or not.
void CommandsTest::quitWritesBackWhatWasRead()
{
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, written);

    Desk desk;
    Desk::write(desk.iniFile(), "[KOLVEN]\r\nLASTSIZE=1\r\nPOSITION=1\r\n" + read);
    const auto window = desk.start();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    controlsOf(*window).quit->click();
    // Nothing moved or resized, so the read numbers come back byte for byte, then the window
    // state.
    QCOMPARE(Desk::read(desk.iniFile()), "[KOLVEN]\r\nLASTSIZE=1\r\nPOSITION=1\r\n" + written + "WINDOW=NORMAL\r\n");
}

// Each reason is what the message adds after the command; the command is stored in the settings
// before start-up.
void CommandsTest::calendarCommandThatCannotStart_data()
{
    // In commands, %1 stands for the test's temporary folder.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no such file") << u"/nonexistent/kolven-calendar --today"_s
                                  << u"そのファイルまたはフォルダがありません"_s;
    QTest::newRow("not on the PATH")
        << u"kolven-no-such-calendar --today"_s
        << u"kolven-no-such-calendar というプログラムが PATH のどのフォルダにもありません"_s;
    QTest::newRow("a folder") << u"%1"_s << u"プログラムではなくフォルダです"_s;
    // A damaged program file is told as such, not by the system's bare word.
    QTest::newRow("a file that is no program")
        << u"%1/calendar"_s
        << u"そのファイルは実行できる形式のプログラムではありません。壊れているか、このコンピューター用のものではありません"_s;
}

// The user is told which command did not start and why; the view stays.
void CommandsTest::calendarCommandThatCannotStart()
{
    QFETCH(QString, command);
    QFETCH(QString, reason);
    Desk desk;
    // Executable but no program, for the row that points at it; the other rows leave it unused.
    const QString program = desk.path(u"calendar"_s);
    Desk::write(program, QByteArray("\x01\x02 not a program\n"));
    QVERIFY(QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Replaced in the fetched copy, so the expected message quotes the command with the real
    // folder.
    command.replace(u"%1"_s, desk.dir.path());
    Desk::write(desk.iniFile(), "[KOLVEN]\r\nCALENDER=" + command.toLocal8Bit() + "\r\n");
    const auto window = desk.start();
    QVERIFY(window);
    const Controls c = controlsOf(*window);
    const QString before = c.text->toPlainText();

    c.calender->click();
    // Exactly one message, quoting the command as configured and the reason.
    QCOMPARE(desk.dialogs.toldTexts(),
             QStringList(u"カレンダーのコマンド「%1」を起動できませんでした（%2）。"_s.arg(command, reason)));
    QCOMPARE(c.text->toPlainText(), before);
    QVERIFY(inViewMode(c));
}

// The quoted path with a space is one argument and no file named a appears, and $HOME reaches
// touch unexpanded, so the command is split into arguments and run with no shell.
void CommandsTest::calendarCommandIsSplitWithoutAShell()
{
    Desk desk;
    const QString made = desk.path("a b");
    const QString notExpanded = desk.path("$HOME");
    Desk::write(desk.iniFile(),
                "[KOLVEN]\r\nCALENDER=touch \"" + made.toUtf8() + "\" \"" + notExpanded.toUtf8() + "\"\r\n");
    const auto window = desk.start();
    QVERIFY(window);

    controlsOf(*window).calender->click();
    // Polled, since touch runs as its own process after the click has returned.
    QTRY_VERIFY(QFile::exists(made) && QFile::exists(notExpanded)); // no shell expanded $HOME
    QVERIFY(!QFile::exists(desk.path("a")));
    QVERIFY(desk.dialogs.told.isEmpty());
}

// Timer1_Timer is called directly; it redraws the view only when the day differs from the one the
// view was drawn for.
void CommandsTest::dayChange()
{
    Desk desk;
    Desk::write(desk.datFile(), "@10,2\r\n5 x\r\n");
    const auto window = desk.start();
    QVERIFY(window);
    const Controls c = controlsOf(*window);
    // Four days from the desk's 2001-08-01 to 08/05.
    QCOMPARE(c.text->toPlainText(), u" 08/05(日)  4 x\n "_s);

    // The same day: the view stays as it is.
    Desk::write(desk.datFile(), "@10,2\r\n5 y\r\n");
    window->Timer1_Timer();
    // The same day, so the file's new line is not read yet.
    QCOMPARE(c.text->toPlainText(), u" 08/05(日)  4 x\n "_s);

    // The clock set back a day.
    desk.today = QDate(2001, 7, 31);
    window->Timer1_Timer();
    // A different day, even an earlier one, redraws: the file is read again, so y replaces x and
    // 2001-07-31 to 08/05 is 5 days.
    QCOMPARE(c.text->toPlainText(), u" 08/05(日)  5 y\n "_s);

    // While editing, the refresh waits; leaving edit mode shows the new day.
    c.edit->click();
    desk.today = QDate(2001, 8, 2);
    // In edit mode the timer leaves the text as it is.
    window->Timer1_Timer();
    QCOMPARE(c.text->toPlainText(), "@10,2\n\n5 y\n");
    c.edit->click();
    // Leaving edit mode redraws for 2001-08-02, 3 days before 08/05.
    QCOMPARE(c.text->toPlainText(), u" 08/05(日)  3 y\n "_s);
    // That view was the new day's: the timer leaves it until the next day.
    Desk::write(desk.datFile(), "@10,2\r\n5 z\r\n");
    // Still the day that view was drawn for, so the file's z stays unseen.
    window->Timer1_Timer();
    QCOMPARE(c.text->toPlainText(), u" 08/05(日)  3 y\n "_s);
}

// QTEST_MAIN makes the QApplication the window and its dialogs need before running the slots.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
