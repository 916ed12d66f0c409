// Kolven's writers as separate processes, the way users and scripts run
// them: two at once, cut short at every step, under a file size limit, and
// in folders where another user planted links. Every line is counted: none
// may be lost, none may be in the files twice.
#include "rowname.h"
#include "writers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using namespace writers;
using testfiles::contentOf;

// ---- Two writers at once -------------------------------------------------

struct Together {
    const char *name;
    // Starts the second writer for this round; returns its process.
    QProcess *(*second)(const QString &folder, int round);
    // The lines the second writer adds, given its output.
    QList<QByteArray> (*added)(int round, const Finished &run);
};

void PrintTo(const Together &c, std::ostream *os) { *os << c.name; }

QByteArray typed(int round) { return "2099/2/2 typed " + QByteArray::number(round); }

const Together TogetherCases[] = {
    {"two clean-ups",
     [](const QString &folder, int) {
         return start(QStringLiteral(KOLVEN_CLI), {"clean", "--date", Today, folder});
     },
     [](int, const Finished &) { return QList<QByteArray>(); }},
    // The window's own save: read as edit mode begins, a typed line, save.
    {"clean-up and the window's save",
     [](const QString &folder, int round) {
         return start(QStringLiteral(SAVE_ONCE), {folder, QString::fromLatin1(typed(round))});
     },
     [](int round, const Finished &run) {
         // Saved, the line must be there; refused as changed, it must not.
         return run.out.trimmed() == u"saved" ? QList<QByteArray>{typed(round)} : QList<QByteArray>();
     }},
    // A program that takes the folder's lock itself and appends.
    {"clean-up and a script that appends under flock",
     [](const QString &folder, int round) {
         const QString script = QStringLiteral("for i in $(seq 1 20); do flock \"$1\" -c \"printf '2001/8/1 appended "
                                               "%s-%s\\r\\n' $2 $i >> '$1/KOLVEN.DAT'\"; done");
         return start(QStringLiteral("bash"), {"-c", script, "bash", folder, QString::number(round)});
     },
     [](int round, const Finished &) {
         QList<QByteArray> lines;
         for (int i = 1; i <= 20; ++i)
             lines.append("2001/8/1 appended " + QByteArray::number(round) + "-" + QByteArray::number(i));
         return lines;
     }},
    // The way scripts add lines: one kolven-cli add for each.
    {"clean-up and kolven-cli add",
     [](const QString &folder, int round) {
         const QString script = QStringLiteral(
             "for i in $(seq 1 20); do \"$3\" add --date \"$4\" \"2099/3/3 added $2-$i\" \"$1\" || exit 1; done");
         return start(QStringLiteral("bash"),
                      {"-c", script, "bash", folder, QString::number(round), QStringLiteral(KOLVEN_CLI), Today});
     },
     [](int round, const Finished &) {
         QList<QByteArray> lines;
         for (int i = 1; i <= 20; ++i)
             lines.append("2099/3/3 added " + QByteArray::number(round) + "-" + QByteArray::number(i));
         return lines;
     }},
};

class WritersTogether : public testing::TestWithParam<Together> {};

TEST_P(WritersTogether, NoLineIsLostOrDoubled)
{
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        const Fixture f = fixture("r" + QByteArray::number(round), 3000);
        ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.DAT"), f.data));
        QProcess *first = start(QStringLiteral(KOLVEN_CLI), {"clean", "--date", Today, dir.path()});
        QProcess *second = GetParam().second(dir.path(), round);
        const Finished a = finish(first);
        const Finished b = finish(second);
        EXPECT_EQ(a.status, 0) << a.err.toStdString();
        EXPECT_EQ(b.status, 0) << b.err.toStdString() << b.out.toStdString();

        const QMap<QByteArray, int> seen = countLines(dir.path());
        expectEachOnce(seen, f.expired);
        expectEachOnce(seen, f.kept);
        const QList<QByteArray> added = GetParam().added(round, b);
        expectEachOnce(seen, added);
        EXPECT_EQ(seen.size(), f.expired.size() + f.kept.size() + added.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Protocol, WritersTogether, testing::ValuesIn(TogetherCases), RowName());

// The window saves again and again while a script adds lines with
// kolven-cli add: each save merges with the lines added since it began,
// so every added line and every typed line is in the file once.
TEST(WindowSaveBesideAdds, KeepsEveryLineOfBoth)
{
    QTemporaryDir dir;
    const Fixture f = fixture("w", 400);
    ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.DAT"), f.data));
    constexpr int Adds = 40;
    const QString script
        = QStringLiteral(
              "for i in $(seq 1 %1); do \"$2\" add --date \"$3\" \"2099/3/3 added $i\" \"$1\" || exit 1; done")
              .arg(Adds);
    QProcess *adding = start(QStringLiteral("bash"),
                             {"-c", script, "bash", dir.path(), QStringLiteral(KOLVEN_CLI), Today});
    QList<QByteArray> lines;
    for (int save = 0; save < 15 && adding->state() != QProcess::NotRunning; ++save) {
        const QByteArray typed = "2099/4/4 typed " + QByteArray::number(save);
        const Finished saved = finish(start(QStringLiteral(SAVE_ONCE), {dir.path(), QString::fromLatin1(typed)}));
        EXPECT_EQ(saved.out.trimmed(), u"saved") << saved.out.toStdString();
        lines.append(typed);
    }
    const Finished added = finish(adding);
    EXPECT_EQ(added.status, 0) << added.err.toStdString();
    for (int i = 1; i <= Adds; ++i)
        lines.append("2099/3/3 added " + QByteArray::number(i));
    const QMap<QByteArray, int> seen = countLines(dir.path());
    expectEachOnce(seen, f.expired);
    expectEachOnce(seen, f.kept);
    expectEachOnce(seen, lines);
    EXPECT_EQ(seen.size(), f.expired.size() + f.kept.size() + lines.size());
}

// ---- Cut short at every step ---------------------------------------------

// The clean-up is stopped before each of its writes, syncs, renames and
// removals in turn; the next clean-up finds every line exactly once and
// leaves nothing of the interrupted run behind. The user copies the data
// file in between (the copy may get the number on disk of a file the
// interrupted run made), and a list of files an older version kept names
// the copy: the copy and the list are the user's and stay.
TEST(CleanCutShort, EveryLineIsOnceAfterTheNextRun)
{
    int call = 1;
    for (;; ++call) {
        SCOPED_TRACE(call);
        QTemporaryDir dir;
        const Fixture f = fixture("k", 40);
        ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.DAT"), f.data));
        ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.OLD"), "2001/7/1 earlier"));
        const Finished cut = clean(dir.path(), killedAt(call));
        if (!cut.killed) {
            EXPECT_EQ(cut.status, 0) << cut.err.toStdString();
            break;
        }
        const QString backup = dir.filePath("KOLVEN.DAT.backup");
        ASSERT_TRUE(QFile::copy(dir.filePath("KOLVEN.DAT"), backup));
        const QByteArray copied = contentOf(backup);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(backup).constData(), &st), 0);
        const QByteArray list = "KOLVEN.DAT\t" + QByteArray::number(st.st_dev) + ":" + QByteArray::number(st.st_ino)
            + "\n";
        ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.TMP"), list));

        const Finished next = clean(dir.path());
        EXPECT_EQ(next.status, 0) << next.err.toStdString();
        const QMap<QByteArray, int> seen = countLines(dir.path());
        expectEachOnce(seen, f.expired);
        expectEachOnce(seen, f.kept);
        EXPECT_EQ(seen.value("2001/7/1 earlier"), 1);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"KOLVEN.DAT", "KOLVEN.DAT.backup", "KOLVEN.OLD", "KOLVEN.TMP"}));
        EXPECT_EQ(contentOf(backup), copied);
        ASSERT_LT(call, 200) << "the clean-up never finished";
    }
    EXPECT_GT(call, 5); // the shim did stop it on the way
}

// ---- Editors that save by rename -----------------------------------------

// The writer is slowed before its first swaps (see slow_swap.c), each time
// signalling that another program may act.
QProcessEnvironment slowSwaps(const QString &signal, int swaps)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", QStringLiteral(SLOW_SWAP));
    env.insert("KOLVEN_SWAP_SIGNAL", signal);
    env.insert("KOLVEN_SWAP_COUNT", QString::number(swaps));
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    return env;
}

QByteArray edited(int save) { return "2099/3/" + QByteArray::number(save) + " edited"; }

// Saves the way many editors do, without any lock: it reads the file into
// its buffer once, and at each save adds a line to the buffer, writes it to
// a file beside the file and renames that over the file. Each save waits
// for the writer's signal, so that it lands in the writer's gap.
QProcess *editor(const QString &folder, const QString &signal, int saves)
{
    const QString script = QStringLiteral(
        "cd \"$1\"; for n in $(seq 1 $3); do"
        "  for i in $(seq 1 500); do [ -e \"$2.$n\" ] && break; sleep 0.01; done;"
        "  [ $n = 1 ] && cat KOLVEN.DAT > \"$2.buffer\";"
        "  printf '2099/3/%s edited\\r\\n' $n >> \"$2.buffer\"; cp \"$2.buffer\" .edited; mv -f .edited KOLVEN.DAT;"
        " done");
    return start("bash", {"-c", script, "bash", folder, signal, QString::number(saves)});
}

struct RenamingEditor {
    const char *name;
    bool window;            // the window's save, else a clean-up
    int saves;              // how often the editor saves while the writer replaces the file
    bool overwrite = false; // the window's save once the user said to keep the edited line 1
};

void PrintTo(const RenamingEditor &c, std::ostream *os) { *os << c.name; }

const RenamingEditor RenamingEditors[] = {
    {"clean-up, the editor saves once in its gap", false, 1},
    {"clean-up, the editor saves again while it swaps back", false, 2},
    {"the window's save, the editor saves once in its gap", true, 1},
    {"the window's save, the editor saves again while it swaps back", true, 2},
    {"the window's save keeping the edited line 1, the editor saves in its gap", true, 1, true},
};

class EditorSavingByRename : public testing::TestWithParam<RenamingEditor> {};

// The editor's rename lands after the writer's last compare, just before
// its own swap: the editor's file stays in place with every line, and the
// writer says that it stopped instead of reporting success; the window's
// save then merges its line into the editor's file.
TEST_P(EditorSavingByRename, KeepsTheEditorsFileAndSaysItStopped)
{
    const RenamingEditor &c = GetParam();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        QTemporaryDir signalDir;
        const QString signal = signalDir.filePath("swap");
        const Fixture f = fixture("e", 40);
        ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.DAT"), f.data));
        QProcess *edits = editor(dir.path(), signal, c.saves);
        QStringList args = c.window ? QStringList{dir.path(), QString::fromLatin1(typed(round))}
                                    : QStringList{"clean", "--date", Today, dir.path()};
        if (c.overwrite)
            args << "overwrite";
        const Finished writer = finish(
            start(c.window ? QStringLiteral(SAVE_ONCE) : QStringLiteral(KOLVEN_CLI), args, slowSwaps(signal, c.saves)));
        EXPECT_EQ(finish(edits).status, 0);

        const QString told = writer.out + writer.err;
        const bool merged = c.saves == 1 && c.window;
        if (merged)
            EXPECT_EQ(writer.out.trimmed(), u"saved");
        else if (c.saves == 1)
            EXPECT_TRUE(writer.err.contains(u"整理をやめました")) << told.toStdString();
        else
            EXPECT_TRUE(told.contains(u"続けて置き換えたため、書き込みをやめました")) << told.toStdString();
        if (merged)
            EXPECT_EQ(writer.status, 0);
        else
            EXPECT_NE(writer.status, 0) << "stopped, and said so in its exit code";

        const QMap<QByteArray, int> seen = countLines(dir.path());
        for (int save = 1; save <= c.saves; ++save)
            EXPECT_EQ(seen.value(edited(save)), 1) << save;
        expectEachOnce(seen, f.expired);
        expectEachOnce(seen, f.kept);
        EXPECT_EQ(seen.value(typed(round)), merged ? 1 : 0);
        // What the editor's second save replaced is kept beside the file.
        const QStringList expected = c.saves == 1 ? QStringList{"KOLVEN.DAT"}
                                                  : QStringList{"KOLVEN.DAT", "KOLVEN.DAT.kept1"};
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Protocol, EditorSavingByRename, testing::ValuesIn(RenamingEditors), RowName());

// ---- A file size limit ---------------------------------------------------

TEST(CleanUnderAFileSizeLimit, StopsWithAReasonAndChangesNothing)
{
    QTemporaryDir dir;
    const Fixture f = fixture("limit", 400);
    const QByteArray archive(20 * 1024 - 10, 'x');
    ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.DAT"), f.data));
    ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.OLD"), archive + "\r\n"));
    // bash counts the limit in KiB: the archive may not grow past 21 KiB.
    const Finished r = finish(
        start("bash", {"-c", "ulimit -f 21; exec \"$0\" clean --date 2001-08-10 \"$1\"", KOLVEN_CLI, dir.path()}));
    EXPECT_FALSE(r.killed);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u"ファイルの大きさの上限を超えます")) << r.err.toStdString();
    EXPECT_EQ(contentOf(dir.filePath("KOLVEN.DAT")), f.data);
    EXPECT_EQ(contentOf(dir.filePath("KOLVEN.OLD")), archive + "\r\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("KOLVEN.JNL")));
}

// ---- Programs that do not take the lock -----------------------------------

// A program that opened the file before the clean-up and writes to it only
// after the clean-up has given up waiting for it: nothing is replaced, the
// user is told why, and the late line lands in the file.
TEST(CleanBesideAnotherProgram, WriterThatOutlivesTheWaitKeepsItsLine)
{
    QTemporaryDir dir;
    const Fixture f = fixture("held", 10);
    ASSERT_TRUE(testfiles::put(dir.filePath("KOLVEN.DAT"), f.data));
    // It writes once told to, after the clean-up has finished.
    QProcess *writer = start(
        "bash",
        {"-c", "exec 3>>\"$1/KOLVEN.DAT\"; echo open; read go; printf '2001/8/1 late\\r\\n' >&3", "bash", dir.path()});
    ASSERT_TRUE(writer->waitForReadyRead(10000));
    const Finished r = clean(dir.path());
    writer->write("go\n");
    writer->closeWriteChannel();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u"書き込み用に開いたまま")) << r.err.toStdString();
    EXPECT_EQ(finish(writer).status, 0);
    EXPECT_EQ(contentOf(dir.filePath("KOLVEN.DAT")), f.data + "2001/8/1 late\r\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("KOLVEN.OLD")));
}

// ---- Links and owners ----------------------------------------------------

constexpr uid_t Nobody = 65534;

class OtherUsers : public testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, to make files that belong to another user";
        // A folder every user may write, as /tmp or a shared folder.
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
        ASSERT_TRUE(testfiles::put(dat, fixture("o", 10).data));
    }
    QTemporaryDir dir;
    QTemporaryDir home;
    QString dat = dir.filePath("KOLVEN.DAT");
    QString old = dir.filePath("KOLVEN.OLD");
};

TEST_F(OtherUsers, LinkAnotherUserPlantedIsNotFollowed)
{
    const QString victim = home.filePath(".bashrc");
    ASSERT_TRUE(testfiles::put(victim, "alias ls='ls -F'\n"));
    ASSERT_TRUE(QFile::link(victim, old));
    ASSERT_EQ(::lchown(QFile::encodeName(old).constData(), Nobody, Nobody), 0);
    const Finished r = clean(dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u"ほかの利用者が作ったリンク")) << r.err.toStdString();
    EXPECT_EQ(contentOf(victim), "alias ls='ls -F'\n");
    EXPECT_EQ(contentOf(dat), fixture("o", 10).data);
}

TEST_F(OtherUsers, UsersOwnLinkIsFollowed)
{
    const QString synced = home.filePath("archive.txt");
    ASSERT_TRUE(QFile::link(synced, old));
    const Finished r = clean(dir.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(old).isSymLink());
    expectEachOnce(countLines(dir.path()), fixture("o", 10).expired);
}

TEST_F(OtherUsers, ReplacedFileKeepsOwnerGroupAndMode)
{
    ASSERT_EQ(::chown(QFile::encodeName(dat).constData(), Nobody, Nobody), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dat).constData(), 0660), 0);
    ASSERT_EQ(clean(dir.path()).status, 0);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(dat).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, Nobody);
    EXPECT_EQ(st.st_gid, Nobody);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
}

// A file shared with another user: replaced by that user's clean-up, it
// would become theirs, or move to their group. The clean-up refuses and
// names the owner or the group; no file changes.
TEST_F(OtherUsers, SharedFileIsNotTakenFromItsOwner)
{
    constexpr gid_t Shared = 100;
    const struct {
        const char *name;
        uid_t owner;
        QStringList groups;
        const char *acl; // an access list entry that lets the runner write, besides the mode
        const char *told;
    } cases[] = {
        {"a member of the file's group", 0, {"--groups=100"}, nullptr, "利用者 root のファイル"},
        {"a user the file is open to", 0, {"--clear-groups"}, nullptr, "利用者 root のファイル"},
        {"a user an access list lets write", 0, {"--clear-groups"}, "u:nobody:rw", "利用者 root のファイル"},
        {"its owner, outside its group", Nobody, {"--clear-groups"}, nullptr, "のグループ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Fixture f = fixture("o", 10);
        ASSERT_TRUE(testfiles::put(dat, f.data));
        ASSERT_EQ(::chown(QFile::encodeName(dat).constData(), c.owner, Shared), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dat).constData(), c.acl ? 0640 : 0666), 0);
        if (c.acl && finish(start("setfacl", {"-m", QString::fromLatin1(c.acl), dat})).status != 0) {
            ADD_FAILURE() << "setfacl could not set " << c.acl;
            continue;
        }
        const Finished r = finish(
            start("setpriv",
                  QStringList{"--reuid=65534", "--regid=65534"} + c.groups
                      + QStringList{QStringLiteral(KOLVEN_CLI), "clean", "--date", Today, dir.path()}));
        if (r.status == 126 || r.status == 127)
            GTEST_SKIP() << "nobody cannot run the program here";
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.told))) << r.err.toStdString();
        EXPECT_EQ(testfiles::contentOf(dat), f.data);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(dat).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_gid, Shared);
        EXPECT_FALSE(QFile::exists(dir.filePath("KOLVEN.OLD")));
    }
}

// ---- What a file carries besides its bytes --------------------------------

// The mode, owner, group and every extended attribute (the access list is
// one) of the file at path.
QMap<QByteArray, QByteArray> metadataOf(const QString &path)
{
    QMap<QByteArray, QByteArray> seen;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return seen;
    seen["mode"] = QByteArray::number(st.st_mode, 8);
    seen["owner"] = QByteArray::number(st.st_uid) + ":" + QByteArray::number(st.st_gid);
    char names[4096];
    const ssize_t size = ::listxattr(name.constData(), names, sizeof names);
    for (ssize_t at = 0; at < size; at += ssize_t(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t got = ::getxattr(name.constData(), names + at, value, sizeof value);
        seen[names + at] = QByteArray(value, int(std::max<ssize_t>(got, 0)));
    }
    return seen;
}

struct Carried {
    const char *name;
    const char *setup; // a shell command on the data file, $1
    bool refused;      // the writers refuse to replace such a file
};

void PrintTo(const Carried &c, std::ostream *os) { *os << c.name; }

const Carried CarriedCases[] = {
    {"an access list entry for another user and a narrower owning group", "setfacl -m u:4444:rw,g::r \"$1\"", false},
    {"the user's extended attributes", "setfattr -n user.colour -v blue \"$1\" && setfattr -n user.note -v 予定 \"$1\"",
     false},
    {"a second name, a hard link", "ln \"$1\" \"$1.linked\"", true},
};

class FileCarries : public testing::TestWithParam<Carried> {};

// Clean-up and the window's save replace the file with one that carries the
// same mode, owner and attributes; a file with a hard link is not split into
// two but refused, and the user told why.
TEST_P(FileCarries, TheReplacementCarriesItToo)
{
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "the window's save" : "clean-up");
        QTemporaryDir dir;
        const QString dat = dir.filePath("KOLVEN.DAT");
        const Fixture f = fixture("m", 10);
        ASSERT_TRUE(testfiles::put(dat, f.data));
        const Finished setup = finish(start("bash", {"-c", GetParam().setup, "bash", dat}));
        if (setup.status != 0)
            GTEST_SKIP() << "this file system does not take it: " << setup.err.toStdString();
        const QMap<QByteArray, QByteArray> before = metadataOf(dat);

        const Finished r = window
            ? finish(start(QStringLiteral(SAVE_ONCE), {dir.path(), QString::fromLatin1(typed(0))}))
            : clean(dir.path());
        if (GetParam().refused) {
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE((r.out + r.err).contains(u"ハードリンク")) << (r.out + r.err).toStdString();
            EXPECT_EQ(contentOf(dat), f.data);
            EXPECT_EQ(contentOf(dat + ".linked"), f.data);
        } else {
            EXPECT_EQ(r.status, 0) << (r.out + r.err).toStdString();
            EXPECT_NE(contentOf(dat), f.data);
        }
        EXPECT_EQ(metadataOf(dat), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Protocol, FileCarries, testing::ValuesIn(CarriedCases), RowName());

// ---- Data files that are not files ---------------------------------------

struct NotAFile {
    const char *name;
    bool (*make)(const QString &dat);
};

void PrintTo(const NotAFile &c, std::ostream *os) { *os << c.name; }

const NotAFile NotAFileCases[] = {
    {"a named pipe", [](const QString &dat) { return ::mkfifo(QFile::encodeName(dat).constData(), 0600) == 0; }},
    {"a link to a device", [](const QString &dat) { return QFile::link("/dev/zero", dat); }},
};

class DataFileNotAFile : public testing::TestWithParam<NotAFile> {};

TEST_P(DataFileNotAFile, IsRefusedAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(GetParam().make(dir.filePath("KOLVEN.DAT")));
    for (const char *command : {"show", "clean"}) {
        SCOPED_TRACE(command);
        const auto began = std::chrono::steady_clock::now();
        const Finished r = finish(start(QStringLiteral(KOLVEN_CLI), {command, "--date", Today, dir.path()}));
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(u"通常のファイルではない")) << r.err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Protocol, DataFileNotAFile, testing::ValuesIn(NotAFileCases), [](const auto &info) {
    return std::string(info.param.name) == "a named pipe" ? "NamedPipe" : "LinkToADevice";
});

} // namespace
