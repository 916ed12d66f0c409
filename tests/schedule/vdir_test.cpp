/*
 * Tests mirroring a list of events into a folder as one .ics file per UID. The helpers build
 * minimal iCalendar text and hand the events to mirrorToVdir through a callback that stops once
 * take returns false. Each test gets a fresh temporary folder. The first test mirrors three times
 * in a row into the same folder, checking the added, changed and removed counts, that events
 * differing only in DTSTAMP rewrite nothing, and that files the mirror did not write survive. The
 * second checks the error when the folder cannot be created.
 */
#include "schedule/vdir.h"

#include "files.h"
#include "told.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

using schedule::mirrorToVdir;
using schedule::VdirEvent;
using schedule::VdirResult;
using testfiles::contentOf;

namespace {

// One event in one calendar, with CR LF line ends; the default stamp lets two calls differ only in
// DTSTAMP when a later stamp is passed.
QByteArray calendarOf(const QByteArray &uid, const QByteArray &summary, const QByteArray &stamp = "20010801T000000Z")
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:" + stamp
        + "\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

VdirResult mirror(const QString &folder, const std::vector<VdirEvent> &events)
{
    // The producer calls take for each event in order and stops early as soon as take returns
    // false.
    return mirrorToVdir(folder, [&](const auto &take) {
        for (const VdirEvent &e : events)
            if (!take(e))
                return;
    });
}

// The file's inode and modification time: what a rewrite changes.
std::pair<ino_t, qint64> identity(const QString &path)
{
    // Zero-initialised so that a failed stat returns {0, 0} rather than stale fields.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {0, 0};
    // Modification time in nanoseconds (seconds times 10^9 plus nanoseconds), so two writes within
    // one second still give different identities.
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

class Vdir : public testing::Test {
protected:
    QTemporaryDir dir;
    // A subfolder that does not exist yet: the first test creates it, and the second test uses a
    // path under a plain file instead.
    const QString folder = dir.filePath(QStringLiteral("calendar"));
    QString file(const char *name) const { return QDir(folder).filePath(QString::fromUtf8(name)); }
};

TEST_F(Vdir, MirrorsEventsAndLeavesOtherFilesAlone)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // Another program's event, and a file of the program's name holding another UID.
    ASSERT_TRUE(testfiles::put(file("phone-event.ics"), calendarOf("phone-1", "電話で入れた予定")));
    // Its name is shaped like the mirror's own file names but it holds another UID; the test
    // expects it to survive every mirror.
    ASSERT_TRUE(testfiles::put(file("x-1@kolven.ics"), calendarOf("someone-else", "別の予定")));
    const QByteArray a = calendarOf("a-1@kolven", "歯医者");
    const QByteArray b = calendarOf("b-1@kolven", "会議");

    const VdirResult first = mirror(folder, {{"a-1@kolven", a}, {"b-1@kolven", b}});
    EXPECT_EQ(told(first.errors), QString());
    // Both events are new, so both are added and nothing is changed or removed.
    EXPECT_EQ((std::tuple{first.added, first.changed, first.removed}), (std::tuple{2, 0, 0}));
    EXPECT_EQ(contentOf(file("a-1@kolven.ics")), a);
    EXPECT_EQ(contentOf(file("b-1@kolven.ics")), b);

    // The same events stamped later: nothing is written.
    const auto before = identity(file("a-1@kolven.ics"));
    // Only DTSTAMP differs from the first run, and the counts stay at zero.
    const VdirResult again = mirror(folder,
                                    {{"a-1@kolven", calendarOf("a-1@kolven", "歯医者", "20261214T000000Z")},
                                     {"b-1@kolven", calendarOf("b-1@kolven", "会議", "20261214T000000Z")}});
    EXPECT_EQ((std::tuple{again.added, again.changed, again.removed}), (std::tuple{0, 0, 0}));
    // Same inode and same mtime: the file was neither replaced nor written again.
    EXPECT_EQ(identity(file("a-1@kolven.ics")), before);
    EXPECT_EQ(contentOf(file("a-1@kolven.ics")), a);

    // One event changed, one gone: replaced and removed; the others' files stay.
    const QByteArray changed = calendarOf("a-1@kolven", "歯医者 15:00");
    const VdirResult next = mirror(folder, {{"a-1@kolven", changed}});
    EXPECT_EQ(told(next.errors), QString());
    // a-1's summary differs, so it is replaced (changed 1); b-1 is missing from the list, so its
    // file is removed (removed 1).
    EXPECT_EQ((std::tuple{next.added, next.changed, next.removed}), (std::tuple{0, 1, 1}));
    EXPECT_EQ(contentOf(file("a-1@kolven.ics")), changed);
    EXPECT_FALSE(QFileInfo::exists(file("b-1@kolven.ics")));
    EXPECT_EQ(contentOf(file("phone-event.ics")), calendarOf("phone-1", "電話で入れた予定"));
    EXPECT_EQ(contentOf(file("x-1@kolven.ics")), calendarOf("someone-else", "別の予定"));
    // Only a-1, phone-event and x-1 remain; Hidden also counts dot files, so a leftover temporary
    // file would raise the count above 3.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(Vdir, AFolderThatCannotBeMadeIsAnError)
{
    // A plain file stands where the parent folder would have to be, so the calendar folder cannot
    // be created.
    ASSERT_TRUE(testfiles::put(dir.filePath(QStringLiteral("plain")), "x"));
    const QString under = dir.filePath(QStringLiteral("plain/calendar"));
    const VdirResult r = mirror(under, {{"a-1@kolven", calendarOf("a-1@kolven", "x")}});
    ASSERT_EQ(r.errors.size(), 1);
    // The single error must name the folder with native separators.
    EXPECT_NE(told(r.errors).indexOf(QDir::toNativeSeparators(under)), -1) << told(r.errors).toStdString();
    EXPECT_EQ(r.added, 0);
}

} // namespace
