// Writers of one settings file as separate processes, the way two Kolven
// windows run: each slowed between reading the file and replacing it, so
// that they meet there; and killed while their temporary file exists.
#include "settings/profile.h"

#include "files.h"
#include "told.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <ostream>

#include <sys/types.h>

namespace {

using testfiles::contentOf;

constexpr const char *TemporaryPattern = ".kolven-settings-*";

// The environment of a writer that waits ms milliseconds before each rename.
QProcessEnvironment slowedBy(int ms)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", QStringLiteral(SLOW_RENAME));
    env.insert("KOLVEN_SLOW_RENAME_MS", QString::number(ms));
    // A sanitizer build wants its runtime first; the shim only forwards calls.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    return env;
}

std::unique_ptr<QProcess> startWriter(const QString &iniFile, const QString &key, const QString &value, int slowMs)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(slowedBy(slowMs));
    p->start(QStringLiteral(WRITE_SETTING), {iniFile, key, value});
    return p;
}

QStringList temporariesIn(const QString &folder)
{
    return QDir(folder).entryList({QString::fromLatin1(TemporaryPattern)}, QDir::Files | QDir::Hidden | QDir::System);
}

// Two windows save different keys at once, each slowed before its rename:
// without a lock the later rename puts back the file the earlier one read.
TEST(SettingsWritersTogether, EachKeepsTheOthersKey)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("KOLVEN.INI"));
        ASSERT_TRUE(testfiles::put(ini, "[KOLVEN]\r\nLASTSIZE=1\r\n"));
        const QString command = QStringLiteral("xcal %1").arg(round);
        const QString width = QString::number(7000 + round);

        auto first = startWriter(ini, QStringLiteral("CALENDER"), command, 100);
        auto second = startWriter(ini, QStringLiteral("WIDTH"), width, 100);
        for (QProcess *p : {first.get(), second.get()}) {
            ASSERT_TRUE(p->waitForFinished(30000));
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
        }
        EXPECT_EQ(settings::ReadSetting(ini, QStringLiteral("CALENDER"), QStringLiteral("lost"), 254), command);
        EXPECT_EQ(settings::ReadSetting(ini, QStringLiteral("WIDTH"), QStringLiteral("lost"), 8), width);
        EXPECT_EQ(settings::ReadSetting(ini, QStringLiteral("LASTSIZE"), QStringLiteral("lost"), 2), u"1");
    }
}

struct Placement {
    const char *name;
    bool throughLink; // KOLVEN.INI is the user's link to real.ini in another folder
};

void PrintTo(const Placement &c, std::ostream *os) { *os << c.name; }

class SettingsWriteKilled : public testing::TestWithParam<Placement> {};

// A writer killed while its temporary file exists leaves it behind; the
// next write removes it, in the folder of the file the link names too.
TEST_P(SettingsWriteKilled, NextWriteRemovesWhatItLeft)
{
    QTemporaryDir dir;
    QTemporaryDir synced;
    const QString ini = dir.filePath(QStringLiteral("KOLVEN.INI"));
    QString file = ini;
    if (GetParam().throughLink) {
        file = synced.filePath(QStringLiteral("real.ini"));
        ASSERT_TRUE(QFile::link(file, ini));
    }
    const QByteArray before = "[KOLVEN]\r\nLASTSIZE=1\r\n";
    ASSERT_TRUE(testfiles::put(file, before));
    const QString folder = QFileInfo(file).absolutePath();

    auto writer = startWriter(ini, QStringLiteral("WIDTH"), QStringLiteral("1"), 60000);
    ASSERT_TRUE(writer->waitForStarted());
    const QDeadlineTimer deadline(20000);
    while (temporariesIn(folder).isEmpty() && !deadline.hasExpired() && writer->state() == QProcess::Running)
        QThread::msleep(5);
    ASSERT_EQ(temporariesIn(folder).size(), 1) << writer->readAllStandardOutput().toStdString();
    ::kill(pid_t(writer->processId()), SIGKILL);
    ASSERT_TRUE(writer->waitForFinished(10000));
    ASSERT_EQ(temporariesIn(folder).size(), 1);
    EXPECT_EQ(contentOf(file), before);

    EXPECT_EQ(told(settings::WriteSetting(ini, QStringLiteral("HEIGHT"), QStringLiteral("2"))), "");
    EXPECT_EQ(temporariesIn(folder), QStringList());
    EXPECT_EQ(temporariesIn(dir.path()), QStringList());
    EXPECT_EQ(QFileInfo(ini).isSymLink(), GetParam().throughLink);
    EXPECT_EQ(contentOf(file), "[KOLVEN]\r\nLASTSIZE=1\r\nHEIGHT=2\r\n");
}

const Placement Placements[] = {
    {"file_in_its_folder", false},
    {"users_link_into_another_folder", true},
};

INSTANTIATE_TEST_SUITE_P(Settings, SettingsWriteKilled, testing::ValuesIn(Placements),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
