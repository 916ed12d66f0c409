// The view follows the data file when another program changes it, and
// leaves the text being edited alone.

#include "fixture.h"

#include "app/windows/filewatch.h"

#include "schedule/scheduletext.h"
#include "wording/schedule.h"

#include <QFileSystemWatcher>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class LiveFileTest : public QObject {
    Q_OBJECT

private slots:
    void replacedAndAppendedFileIsShown();
    void editedTextIsLeftAlone();
    void problemsShowInTheText_data();
    void problemsShowInTheText();
    void sharedFolderIsLookedAt_data();
    void sharedFolderIsLookedAt();
    void conflictCopyIsNotedWithoutABox();
    void conflictCopiesFollowTheFolder();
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

QPlainTextEdit *textOf(KOLVEN &window) { return control<QPlainTextEdit>(window, "Text1"); }

// The watch that tells the window of changes: once it has told, the window
// has dealt with the change.
FileWatch *watchOf(KOLVEN &window) { return window.findChild<FileWatch *>(); }

// Every text the text box is given from now on, the same text again included.
class TextRecord {
public:
    explicit TextRecord(QPlainTextEdit *text)
    {
        QObject::connect(text, &QPlainTextEdit::textChanged, &m_context,
                         [this, text] { texts << text->toPlainText(); });
    }
    QStringList texts;

private:
    QObject m_context;
};

} // namespace

void LiveFileTest::replacedAndAppendedFileIsShown()
{
    Desk desk;
    Desk::write(desk.datFile(), "@10,2\r\n5 x\r\n");
    const auto window = desk.start();
    QVERIFY(window);
    QCOMPARE(textOf(*window)->toPlainText(), u" 08/05(日)  4 x\n "_s);

    replace(desk.datFile(), "@10,2\r\n5 y\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(textOf(*window)->toPlainText(), u" 08/05(日)  4 y\n "_s, 2000);

    // Appended in place, twice in a row: one view with both lines.
    append(desk.datFile(), "6 z\r\n");
    append(desk.datFile(), "memo\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(textOf(*window)->toPlainText(), u" memo\n 08/05(日)  4 y\n 08/06(月)  5 z\n "_s, 2000);

    // Other files in the folder change nothing: once the window has dealt
    // with the archive's change, the next text it shows is that of the data
    // file's next change.
    const TextRecord record(textOf(*window));
    QSignalSpy watched(watchOf(*window), &FileWatch::changed);
    Desk::write(desk.path("KOLVEN.OLD"), "2001/7/1 old\r\n");
    QVERIFY(watched.wait(2000));
    replace(desk.datFile(), "@10,2\r\n5 w\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(textOf(*window)->toPlainText(), u" 08/05(日)  4 w\n "_s, 2000);
    QCOMPARE(record.texts, QStringList{u" 08/05(日)  4 w\n "_s});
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

    const TextRecord record(textOf(*window));
    QSignalSpy watched(watchOf(*window), &FileWatch::changed);
    replace(desk.datFile(), "@10,2\r\n5 theirs\r\n");
    QVERIFY(watched.wait(2000));
    QCOMPARE(textOf(*window)->toPlainText(), typed);
    QCOMPARE(record.texts, QStringList{});
}

void LiveFileTest::problemsShowInTheText_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("shown"); // the text's first line; %1 the data file
    QTest::newRow("damaged header") << u"header"_s << wording::DamagedHeaderMessage.toString();
    QTest::newRow("file deleted") << u"deleted"_s << u"ファイル %1 がありません。"_s;
    QTest::newRow("a folder in the file's place") << u"folder"_s << u"%1 は通常のファイルではない"_s;
}

// Another program's change never opens a box: what is wrong shows in the
// text, and the view comes back, without it, once the file is right again.
void LiveFileTest::problemsShowInTheText()
{
    QFETCH(QString, problem);
    QFETCH(QString, shown);
    Desk desk;
    const QByteArray good = "@10,2\r\n5 x\r\n";
    Desk::write(desk.datFile(), good);
    const auto window = desk.start();
    QVERIFY(window);
    const QString view = textOf(*window)->toPlainText();

    if (problem == u"header") {
        replace(desk.datFile(), "@,2\r\n5 x\r\n");
    } else {
        QVERIFY(QFile::remove(desk.datFile()));
        if (problem == u"folder")
            QVERIFY(QDir().mkdir(desk.datFile()));
    }
    const QString firstLine = shown.arg(QDir::toNativeSeparators(desk.datFile()));
    QTRY_VERIFY2_WITH_TIMEOUT(textOf(*window)->toPlainText().startsWith(firstLine),
                              qPrintable(textOf(*window)->toPlainText()), 2000);
    if (problem == u"header") // the view is still there, under the warning
        QCOMPARE(textOf(*window)->toPlainText(), firstLine + u'\n' + view);

    if (problem == u"folder")
        QVERIFY(QDir().rmdir(desk.datFile()));
    replace(desk.datFile(), good);
    QTRY_COMPARE_WITH_TIMEOUT(textOf(*window)->toPlainText(), view, 2000);
    QCOMPARE(desk.dialogs.toldTexts(), QStringList());
}

void LiveFileTest::sharedFolderIsLookedAt_data()
{
    QTest::addColumn<QByteArray>("shared"); // KOLVEN_SHARED_FOLDER
    QTest::addColumn<bool>("followed");
    QTest::newRow("forced on") << QByteArray("1") << true;
    QTest::newRow("forced off") << QByteArray("0") << false;
}

// Another computer's change to a shared folder comes with no notification
// here: with notification silenced, as it is for such a change, the window
// of a shared folder still shows it within 5 seconds.
void LiveFileTest::sharedFolderIsLookedAt()
{
    QFETCH(QByteArray, shared);
    QFETCH(bool, followed);
    Desk desk;
    Desk::write(desk.datFile(), "@10,2\r\n5 x\r\n");
    qputenv("KOLVEN_SHARED_FOLDER", shared);
    const auto window = desk.start();
    qunsetenv("KOLVEN_SHARED_FOLDER");
    QVERIFY(window);
    QFileSystemWatcher *notification = watchOf(*window)->findChild<QFileSystemWatcher *>();
    QVERIFY(notification);
    notification->blockSignals(true);
    const QString before = textOf(*window)->toPlainText();

    append(desk.datFile(), "6 from elsewhere\r\n");
    const QString after = u" 08/05(日)  4 x\n 08/06(月)  5 from elsewhere\n "_s;
    if (followed) {
        QTRY_COMPARE_WITH_TIMEOUT(textOf(*window)->toPlainText(), after, 5000);
    } else {
        // Longer than a look and the settling after it.
        QTest::qWait(FileWatch::PollMilliseconds + 1000);
        QCOMPARE(textOf(*window)->toPlainText(), before);
    }
    QVERIFY(desk.dialogs.told.isEmpty());
}

// A sync tool's conflict copy beside the data file is noted once, above the
// view, which stays as it is; no box stops the user, and a refresh neither
// loses nor repeats the note.
void LiveFileTest::conflictCopyIsNotedWithoutABox()
{
    const QString copy = u"KOLVEN (名前's conflicted copy 2026-12-12).DAT"_s;
    Desk plain;
    Desk desk;
    for (Desk *d : {&plain, &desk})
        Desk::write(d->datFile(), "@10,2\r\n5 x\r\n");
    Desk::write(desk.path(copy), "@10,2\r\n5 theirs\r\n");
    const auto plainWindow = plain.start();
    const auto window = desk.start();
    QVERIFY(plainWindow && window);
    const QString view = textOf(*plainWindow)->toPlainText();

    const QString shown = textOf(*window)->toPlainText();
    const QString note = shown.section(u'\n', 0, 0);
    QVERIFY2(note.contains(copy + u"（2026/12/12）"_s), qPrintable(note));
    QCOMPARE(shown, note + u'\n' + view);
    QCOMPARE(shown.count(copy), 1);
    // The hidden list takes no item, the note included.
    QCOMPARE(control<QListWidget>(*window, "lstLIST")->count(), 0);
    QCOMPARE(desk.dialogs.toldTexts(), QStringList());

    replace(desk.datFile(), "@10,2\r\n5 y\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(textOf(*window)->toPlainText(), note + u"\n 08/05(日)  4 y\n "_s, 2000);
    QCOMPARE(desk.dialogs.toldTexts(), QStringList());
    QVERIFY(QFile::exists(desk.path(copy)));
}

// A copy the sync tool makes while the window runs is noted within a few
// seconds, and the note goes with the copy; the data file is not touched.
void LiveFileTest::conflictCopiesFollowTheFolder()
{
    const QString copy = u"KOLVEN (conflicted copy 2026-12-01).DAT"_s;
    Desk desk;
    Desk::write(desk.datFile(), "@10,2\r\n5 x\r\n");
    const auto window = desk.start();
    QVERIFY(window);
    const QString view = textOf(*window)->toPlainText();
    QVERIFY(!view.contains(copy));

    Desk::write(desk.path(copy), "@10,2\r\n5 theirs\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(textOf(*window)->toPlainText().section(u'\n', 0, 0).contains(copy), 3000);
    const QString note = textOf(*window)->toPlainText().section(u'\n', 0, 0);
    QCOMPARE(textOf(*window)->toPlainText(), note + u'\n' + view);

    QVERIFY(QFile::remove(desk.path(copy)));
    QTRY_COMPARE_WITH_TIMEOUT(textOf(*window)->toPlainText(), view, 3000);
    QCOMPARE(desk.dialogs.toldTexts(), QStringList());
}

QTEST_MAIN(LiveFileTest)
#include "livefile_test.moc"
