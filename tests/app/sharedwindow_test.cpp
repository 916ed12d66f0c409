// The window on one computer follows a line added on another: a folder
// mounted twice over sshfs (tests/shared/with_sshfs.sh), the window on one
// mount and kolven-cli add on the other. Change notification does not
// cross the mounts, as it does not cross computers.

#include "fixture.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class SharedWindowTest : public QObject {
    Q_OBJECT

private slots:
    void lineAddedElsewhereShows_data();
    void lineAddedElsewhereShows();
};

void SharedWindowTest::lineAddedElsewhereShows_data()
{
    QTest::addColumn<QByteArray>("shared");
    QTest::addColumn<bool>("shown");
    QTest::newRow("the folder's file system tells it is shared") << QByteArray() << true;
    QTest::newRow("said not to be shared: change notification alone") << QByteArray("0") << false;
}

void SharedWindowTest::lineAddedElsewhereShows()
{
    QFETCH(QByteArray, shared);
    QFETCH(bool, shown);
    if (qEnvironmentVariableIsEmpty("KOLVEN_SERVER_DIR"))
        QSKIP("run by tests/shared/with_sshfs.sh, which mounts the folder twice");
    const QString name = QString::fromLatin1(QTest::currentDataTag()).left(10).replace(u' ', u'-');
    const QString server = qEnvironmentVariable("KOLVEN_SERVER_DIR") + u'/' + name;
    QVERIFY(QDir().mkpath(server));
    Desk::write(server + u"/KOLVEN.DAT"_s, "@10,2\r\n5 x\r\n");

    Desk desk;
    desk.argumentText = qEnvironmentVariable("KOLVEN_MOUNT_A") + u'/' + name;
    if (shared.isEmpty())
        qunsetenv("KOLVEN_SHARED_FOLDER");
    else
        qputenv("KOLVEN_SHARED_FOLDER", shared);
    const auto window = desk.start();
    qunsetenv("KOLVEN_SHARED_FOLDER");
    QVERIFY(window);
    auto *text = control<QPlainTextEdit>(*window, "Text1");
    QVERIFY(text->toPlainText().contains(u"08/05"));

    QProcess add;
    add.start(QStringLiteral(KOLVEN_CLI),
              {u"add"_s, u"6 from elsewhere"_s, qEnvironmentVariable("KOLVEN_MOUNT_B") + u'/' + name});
    QVERIFY(add.waitForFinished(30000));
    QCOMPARE(add.exitCode(), 0);

    if (shown) {
        QTRY_VERIFY_WITH_TIMEOUT(text->toPlainText().contains(u"from elsewhere"), 5000);
    } else {
        QTest::qWait(5000);
        QVERIFY(!text->toPlainText().contains(u"from elsewhere"));
    }
}

QTEST_MAIN(SharedWindowTest)
#include "sharedwindow_test.moc"
