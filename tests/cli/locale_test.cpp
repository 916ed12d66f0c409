/*
 * Runs kolven-cli show in a child process whose locale writes a decimal comma, and checks that
 * fractional numbers in the data file are still read with a decimal point.
 */
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

using namespace Qt::StringLiterals;

namespace {

// Numbers in the data file have a decimal point whatever the user's locale;
// under one that writes a decimal comma, "15.5" must still round to 16.
TEST(KolvenCliLocale, DecimalPointReadsTheSameUnderACommaLocale)
{
    const char *commaLocale = "de_DE.UTF-8";
    // Setting the locale only tests whether it is installed; the next line puts this process back
    // in the C locale so that only the child runs under the comma locale.
    if (!std::setlocale(LC_ALL, commaLocale))
        GTEST_SKIP() << "the locale " << commaLocale << " is not installed on this machine";
    std::setlocale(LC_ALL, "C");

    QTemporaryDir dir;
    QFile dat(dir.filePath(QStringLiteral("KOLVEN.DAT")));
    ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
    dat.write("@3.5,0.5\r\n2026/12/15.5 half day\r\n2026/12/11 +0.5-1.5 token\r\n");
    dat.close();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(commaLocale));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KOLVEN_CLI), {QStringLiteral("show"), QStringLiteral("--date=2026-12-13"), dir.path()});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), QString());
    // 15.5 rounds to day 16, which is three days after the 13th; the token's line lands on the
    // 11th, two days before.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), u" 12/11(金) -2 token\n 12/16(水)  3 half day\n \n"_s);
}

} // namespace
