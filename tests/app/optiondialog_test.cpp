// The options dialog: what it reads and writes in the settings file, the
// file-open dialog, the clean-up, and its opening from the main window.

#include "fixture.h"

#include "app/placement/geometry.h"
#include "app/programs/calendarchoice.h"
#include "app/windows/optiondialog.h"

#include "files/platform/folderlock.h"
#include "settings/profile.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <variant>

using namespace Qt::StringLiterals;

class OptionDialogTest : public QObject {
    Q_OBJECT

private slots:
    void okWithNothingChanged();
    void okWithAnEmptyCommand();
    void okWithCleanUp();
    void okWritesOnlyWhatTheUserChanged_data();
    void okWritesOnlyWhatTheUserChanged();
    void okWhileAnotherWindowWritesKeepsTheDialogOpen();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void browseForTheCalendarProgram();
    void saysWhichCalendarOpens();
    void keepsItsFixedLayout();
    void optionsButtonOpensTheDialog();
};

namespace {

// The dialog as the main window opens it, with a count of the view
// refreshes the window makes when it closes: one for OK, one for a clean-up.
struct Opened {
    Desk &desk;
    Environment environment = desk.environment();
    std::unique_ptr<frmOPTION> dialog;

    explicit Opened(Desk &d) : desk(d)
    {
        dialog = std::make_unique<frmOPTION>(environment,
                                             frmOPTION::CleanFiles{schedule::DataPaths::inFolder(desk.dir.path()), 2});
    }
    [[nodiscard]] int refreshes() const
    {
        return (dialog->result() == QDialog::Accepted ? 1 : 0) + (dialog->cleaned() ? 1 : 0);
    }
    template <typename T> T *get(const char *name) { return control<T>(*dialog, name); }
};

} // namespace

void OptionDialogTest::okWithNothingChanged()
{
    Desk desk;
    Desk::write(desk.iniFile(), "[KOLVEN]\r\n; mine\r\nLASTSIZE=1\r\nPOSITION=11\r\nCALENDER=xcal -d\r\n");
    Opened opened(desk);
    QVERIFY(opened.get<QCheckBox>("chkSIZE")->isChecked());
    QVERIFY(!opened.get<QCheckBox>("chkPOSITION")->isChecked());
    QCOMPARE(opened.get<QLineEdit>("txtCalender")->text(), "xcal -d");
    QVERIFY(!opened.get<QCheckBox>("chkClean")->isChecked());
    QVERIFY(opened.get<QPushButton>("cmdOK")->isDefault());

    // What the dialog showed is what the file says, so nothing is written.
    opened.get<QPushButton>("cmdOK")->click();
    QCOMPARE(Desk::read(desk.iniFile()), "[KOLVEN]\r\n; mine\r\nLASTSIZE=1\r\nPOSITION=11\r\nCALENDER=xcal -d\r\n");
    QCOMPARE(opened.refreshes(), 1);
    QCOMPARE(opened.dialog->result(), QDialog::Accepted);
    QVERIFY(desk.dialogs.told.isEmpty());
}

void OptionDialogTest::okWithAnEmptyCommand()
{
    Desk desk;
    Opened opened(desk);
    opened.get<QCheckBox>("chkPOSITION")->setChecked(true);
    opened.get<QLineEdit>("txtCalender")->clear();
    opened.get<QPushButton>("cmdOK")->click();
    // The emptied box is the default command again, as the dialog showed it.
    QCOMPARE(opened.get<QLineEdit>("txtCalender")->text(), "CONTROL TIMEDATE.CPL");
    QCOMPARE(Desk::read(desk.iniFile()), "[KOLVEN]\r\nPOSITION=1\r\n");
}

void OptionDialogTest::okWithCleanUp()
{
    Desk desk;
    desk.today = QDate(2001, 8, 10);
    Desk::write(desk.oldFile(), "2000/1/1 earlier\r\n");
    Desk::write(desk.datFile(), "@10,2\r\n5 monthly\r\n2001/8/5 gone\r\n\r\n2001/8/8 kept\r\n");
    Opened opened(desk);
    opened.get<QCheckBox>("chkClean")->setChecked(true);

    opened.get<QPushButton>("cmdOK")->click();
    QCOMPARE(Desk::read(desk.oldFile()), "2000/1/1 earlier\r\n2001/8/5 gone\r\n");
    QCOMPARE(Desk::read(desk.datFile()), "@10,2\r\n2001/8/8 kept\r\n5 monthly\r\n");
    QCOMPARE(desk.dialogs.toldTexts(),
             QStringList{u"古いデータを移動しました\r\n\r\n移動先：\r\n"_s + QDir::toNativeSeparators(desk.oldFile())});
    QVERIFY(!opened.get<QCheckBox>("chkClean")->isChecked());
    // Once at the end of the clean-up, once as the dialog closes.
    QCOMPARE(opened.refreshes(), 2);
}

// Another window saves its options while this dialog is open; OK here
// writes only the controls the user changed, so the other's keys stay.
void OptionDialogTest::okWritesOnlyWhatTheUserChanged_data()
{
    QTest::addColumn<QByteArray>("savedMeanwhile");
    QTest::addColumn<int>("sizeClicks");
    QTest::addColumn<QString>("typedCommand"); // null: the box left alone
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("ticks only LASTSIZE, the other window set CALENDER")
        << QByteArray("[KOLVEN]\r\nCALENDER=theirs\r\n") << 1 << QString()
        << QByteArray("[KOLVEN]\r\nCALENDER=theirs\r\nLASTSIZE=1\r\n");
    QTest::newRow("types only a command, the other window ticked POSITION")
        << QByteArray("[KOLVEN]\r\nCALENDER=mine\r\nPOSITION=1\r\n") << 0 << u"xcal"_s
        << QByteArray("[KOLVEN]\r\nCALENDER=xcal\r\nPOSITION=1\r\n");
    QTest::newRow("changes nothing") << QByteArray("[KOLVEN]\r\nCALENDER=theirs\r\nLASTSIZE=1\r\n") << 0 << QString()
                                     << QByteArray("[KOLVEN]\r\nCALENDER=theirs\r\nLASTSIZE=1\r\n");
    QTest::newRow("ticks LASTSIZE and takes it back")
        << QByteArray("[KOLVEN]\r\nCALENDER=theirs\r\nLASTSIZE=1\r\n") << 2 << u"mine"_s
        << QByteArray("[KOLVEN]\r\nCALENDER=theirs\r\nLASTSIZE=1\r\n");
}

void OptionDialogTest::okWritesOnlyWhatTheUserChanged()
{
    QFETCH(QByteArray, savedMeanwhile);
    QFETCH(int, sizeClicks);
    QFETCH(QString, typedCommand);
    QFETCH(QByteArray, expected);
    Desk desk;
    Desk::write(desk.iniFile(), "[KOLVEN]\r\nCALENDER=mine\r\n");
    Opened opened(desk);
    Desk::write(desk.iniFile(), savedMeanwhile);

    for (int i = 0; i < sizeClicks; ++i)
        opened.get<QCheckBox>("chkSIZE")->click();
    if (!typedCommand.isNull())
        opened.get<QLineEdit>("txtCalender")->setText(typedCommand);
    opened.get<QPushButton>("cmdOK")->click();
    QCOMPARE(Desk::read(desk.iniFile()), expected);
    QCOMPARE(opened.dialog->result(), QDialog::Accepted);
    QVERIFY(desk.dialogs.told.isEmpty());
}

// Another window holds the settings lock past the wait: the user is told
// which file, and the dialog stays open with what they chose.
void OptionDialogTest::okWhileAnotherWindowWritesKeepsTheDialogOpen()
{
    Desk desk;
    const QByteArray settings = "[KOLVEN]\r\nCALENDER=mine\r\n";
    Desk::write(desk.iniFile(), settings);
    Opened opened(desk);
    opened.get<QCheckBox>("chkSIZE")->click();
    opened.get<QLineEdit>("txtCalender")->setText("xcal");
    const auto held = files::FolderLock::take(desk.dir.path(), desk.path(settings::LockFileName.toString()));
    QVERIFY(std::holds_alternative<files::FolderLock>(held));

    opened.get<QPushButton>("cmdOK")->click();
    QCOMPARE(desk.dialogs.told.size(), 1);
    QCOMPARE(desk.dialogs.told[0].icon, QMessageBox::Critical);
    QVERIFY2(desk.dialogs.told[0].text.contains(QDir::toNativeSeparators(desk.iniFile())),
             qPrintable(desk.dialogs.told[0].text));
    QVERIFY(opened.dialog->result() != QDialog::Accepted);
    QVERIFY(opened.get<QCheckBox>("chkSIZE")->isChecked());
    QCOMPARE(opened.get<QLineEdit>("txtCalender")->text(), "xcal");
    QCOMPARE(Desk::read(desk.iniFile()), settings);
}

void OptionDialogTest::cancelWritesNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("cancel button") << false;
    QTest::newRow("close box") << true;
}

void OptionDialogTest::cancelWritesNothing()
{
    QFETCH(bool, closeBox);
    Desk desk;
    const QByteArray settings = "[KOLVEN]\r\nLASTSIZE=1\r\n";
    Desk::write(desk.iniFile(), settings);
    Desk::write(desk.datFile(), "@10,2\r\n2001/1/1 old\r\n");
    Opened opened(desk);
    opened.get<QCheckBox>("chkSIZE")->setChecked(false);
    opened.get<QLineEdit>("txtCalender")->setText("other");
    opened.get<QCheckBox>("chkClean")->setChecked(true);

    if (closeBox)
        opened.dialog->close();
    else
        opened.get<QPushButton>("cmdEXIT")->click();
    QCOMPARE(opened.dialog->result(), QDialog::Rejected);
    QCOMPARE(Desk::read(desk.iniFile()), settings);
    QCOMPARE(Desk::read(desk.datFile()), "@10,2\r\n2001/1/1 old\r\n");
    QCOMPARE(opened.refreshes(), 0);
}

void OptionDialogTest::browseForTheCalendarProgram()
{
    Desk desk;
    Opened opened(desk);
    QLineEdit *command = opened.get<QLineEdit>("txtCalender");
    QPushButton *browse = opened.get<QPushButton>("cmdCalender");

    // Cancelled before any choice: the command stays.
    browse->click();
    QCOMPARE(command->text(), "CONTROL TIMEDATE.CPL");

    // A path with a blank is quoted, since the command is split at blanks.
    desk.dialogs.chosenFiles = {"/opt/my tools/calendar"};
    browse->click();
    QCOMPARE(command->text(), "\"/opt/my tools/calendar\"");

    // Cancelled after a choice: the last choice comes back.
    command->setText("typed");
    browse->click();
    QCOMPARE(command->text(), "\"/opt/my tools/calendar\"");
    QCOMPARE(desk.dialogs.fileDialogStarts, (QStringList{"", "", "/opt/my tools/calendar"}));
}

void OptionDialogTest::saysWhichCalendarOpens()
{
    Desk desk;
    Desk::write(desk.iniFile(), "[KOLVEN]\r\nCALENDER=xcal -d\r\n");
    Opened opened(desk);
    auto *command = opened.get<QLineEdit>("txtCalender");
    // Told where it takes no room in the layout: no label says it.
    QVERIFY(opened.dialog->findChildren<QLabel *>().size() == 1);
    QCOMPARE(command->toolTip(), u"暦：このコマンドを起動"_s);
    QCOMPARE(command->accessibleDescription(), u"暦：このコマンドを起動"_s);
    QCOMPARE(command->placeholderText(), u"暦：Kolven の月カレンダー"_s);
    // It follows the box as the user types, before anything is saved.
    command->clear();
    QCOMPARE(command->toolTip(), u"暦：Kolven の月カレンダー"_s);
    QCOMPARE(command->accessibleDescription(), u"暦：Kolven の月カレンダー"_s);
    command->setText(u"CONTROL TIMEDATE.CPL"_s);
    QCOMPARE(command->toolTip(),
             calendarchoice::OnWindows ? u"暦：このコマンドを起動"_s : u"暦：Kolven の月カレンダー"_s);
}

// The dialog's fixed layout, in twips: its inside and where each control lies.
void OptionDialogTest::keepsItsFixedLayout()
{
    Desk desk;
    Opened opened(desk);
    const double perPixel = geometry::perPixel(opened.dialog.get());
    const auto pixels = [perPixel](double left, double top, double width, double height) {
        return geometry::toPixels(geometry::Rect{left, top, width, height}, perPixel);
    };
    QCOMPARE(opened.dialog->size(), pixels(0, 0, 2745, 1830).size());
    QCOMPARE(opened.dialog->minimumSize(), opened.dialog->maximumSize());
    const struct {
        const char *name;
        QRect at;
    } controls[] = {
        {"chkSIZE", pixels(240, 120, 1215, 255)},     {"chkPOSITION", pixels(1560, 120, 1095, 255)},
        {"cmdCalender", pixels(2040, 430, 555, 255)}, {"txtCalender", pixels(180, 720, 2415, 255)},
        {"chkClean", pixels(240, 1080, 1815, 255)},   {"cmdOK", pixels(480, 1440, 795, 315)},
        {"cmdEXIT", pixels(1500, 1440, 795, 315)},
    };
    for (const auto &c : controls)
        QVERIFY2(opened.get<QWidget>(c.name)->geometry() == c.at, c.name);
    // The label may grow to show its text in a font that is missing here.
    QCOMPARE(opened.get<QLabel>("lblCalender")->pos(), pixels(240, 480, 0, 0).topLeft());
}

void OptionDialogTest::optionsButtonOpensTheDialog()
{
    Desk desk;
    Desk::write(desk.datFile(), "@10,2\r\n5 x\r\n");
    const auto window = desk.start();
    QVERIFY(window);
    Desk::write(desk.datFile(), "@10,2\r\n5 y\r\n");

    QString title;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        title = dialog->windowTitle();
        control<QPushButton>(*dialog, "cmdOK")->click();
    });
    control<QPushButton>(*window, "cmdOPTION")->click();

    QCOMPARE(title, u"オプション設定"_s);
    QCOMPARE(control<QPlainTextEdit>(*window, "Text1")->toPlainText(), u" 08/05(日)  4 y\n "_s);
    QVERIFY(control<QPushButton>(*window, "cmdQUIT")->isDefault());
}

QTEST_MAIN(OptionDialogTest)
#include "optiondialog_test.moc"
