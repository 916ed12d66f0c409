#pragma once

// What the tests of writers run as processes share: starting and finishing
// a program (KOLVEN_CLI and KILL_AT name kolven-cli and the killing shim), a
// data file of expired and kept one-off entries, and counting each line in
// the data file and the archive together.
#include "files.h"

#include <QDir>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

namespace writers {

inline constexpr const char *Today = "2001-08-10"; // 2001/8/1 to 2001/8/7 have expired

struct Finished {
    int status = -1;
    QString out;
    QString err;
    bool killed = false;
};

inline QProcess *start(const QString &program, const QStringList &args,
                       const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    auto *p = new QProcess;
    p->setProcessEnvironment(env);
    p->start(program, args);
    return p;
}

inline Finished finish(QProcess *p)
{
    p->waitForFinished(120000);
    Finished r{p->exitCode(), QString::fromUtf8(p->readAllStandardOutput()),
               QString::fromUtf8(p->readAllStandardError()), p->exitStatus() == QProcess::CrashExit};
    delete p;
    return r;
}

// A clean-up of folder as of Today.
inline Finished clean(const QString &folder, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    return finish(start(QStringLiteral(KOLVEN_CLI), {"clean", "--date", Today, folder}, env));
}

// The environment that has a program killed just before its call-th call
// that changes a file (see kill_at.c).
inline QProcessEnvironment killedAt(int call)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", QStringLiteral(KILL_AT));
    env.insert("KOLVEN_KILL_AT", QString::number(call));
    // A sanitizer build wants its runtime first; the shim only forwards calls.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    return env;
}

// A data file of expired and kept one-off entries, their text marked with tag.
struct Fixture {
    QByteArray data;
    QList<QByteArray> expired;
    QList<QByteArray> kept;
};

inline Fixture fixture(const QByteArray &tag, int lines)
{
    Fixture f;
    f.data = "@10,2\r\n";
    for (int i = 0; i < lines; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray line = i % 2 ? "2099/1/" + QByteArray::number(i % 28 + 1) + " kept " + tag + " " + n
                                      : "2001/8/" + QByteArray::number(i % 7 + 1) + " expired " + tag + " " + n;
        (i % 2 ? f.kept : f.expired).append(line);
        f.data += line + "\r\n";
    }
    return f;
}

// How often each line occurs in the data file and the archive together.
inline QMap<QByteArray, int> countLines(const QString &folder)
{
    QMap<QByteArray, int> seen;
    for (const char *name : {"KOLVEN.DAT", "KOLVEN.OLD"}) {
        for (QByteArray line : testfiles::contentOf(QDir(folder).filePath(name)).split('\n')) {
            line = line.trimmed();
            if (!line.isEmpty() && line != "@10,2")
                ++seen[line];
        }
    }
    return seen;
}

inline void expectEachOnce(const QMap<QByteArray, int> &seen, const QList<QByteArray> &lines)
{
    for (const QByteArray &line : lines)
        EXPECT_EQ(seen.value(line), 1) << line.toStdString();
}

} // namespace writers
