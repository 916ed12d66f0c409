#include "files/platform/safeopen.h"

#include "files/filewrite.h"
#include "files/platform/folderlock.h"
#include "files/temporaries.h"

#include "files.h"
#include "rowname.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace files;
using namespace Qt::StringLiterals;
using testfiles::put;

namespace {

constexpr uid_t Other = 4444;

enum class Owner { Self, Other };

struct Link {
    const char *name;
    const char *target;
    Owner owner;
};

// A path whose links are laid out in a folder of real folders and files:
// real/file.txt, real/sub/, other/file.txt, and theirs2/file.txt, which
// only a lexical reading of ".." would reach.
struct PathCase {
    const char *name;
    std::vector<Link> links;
    const char *path;
    Owner checker;       // who asks
    const char *refused; // the link the refusal names; "" when allowed, "*" for any refusal
};

void PrintTo(const PathCase &c, std::ostream *os) { *os << c.name; }

const PathCase PathCases[] = {
    {"another user's link in the middle", {{"theirs", "real", Owner::Other}}, "theirs/file.txt", Owner::Self, "theirs"},
    {"another user's link at the end",
     {{"theirs.txt", "real/file.txt", Owner::Other}},
     "theirs.txt",
     Owner::Self,
     "theirs.txt"},
    {"another user's link to nothing in the middle",
     {{"theirs", "nowhere", Owner::Other}},
     "theirs/file.txt",
     Owner::Self,
     "theirs"},
    {"another user's link reached through the user's own",
     {{"mine", "theirs", Owner::Self}, {"theirs", "real", Owner::Other}},
     "mine/file.txt",
     Owner::Self,
     "theirs"},
    {"another user's link inside the target of the user's own",
     {{"mine", "real", Owner::Self}, {"real/sub/inner", "../../other", Owner::Other}},
     "mine/sub/inner/file.txt",
     Owner::Self,
     "real/sub/inner"},
    {"dot-dot after a link leaves the link's target, to another user's link",
     {{"mine", "real/sub", Owner::Self}, {"real/theirs2", "../other", Owner::Other}},
     "mine/../theirs2/file.txt",
     Owner::Self,
     "real/theirs2"},
    {"the user's own link in the middle", {{"mine", "real", Owner::Self}}, "mine/file.txt", Owner::Self, ""},
    {"dot-dot after the user's own link", {{"mine", "real/sub", Owner::Self}}, "mine/../file.txt", Owner::Self, ""},
    {"root's link, for another user", {{"roots", "real", Owner::Self}}, "roots/file.txt", Owner::Other, ""},
    {"a link of the user who asks", {{"theirs", "real", Owner::Other}}, "theirs/file.txt", Owner::Other, ""},
    {"a loop of links", {{"a", "b", Owner::Self}, {"b", "a", Owner::Self}}, "a/file.txt", Owner::Self, "*"},
    {"a missing folder on the way", {}, "missing/file.txt", Owner::Self, ""},
    {"a missing file behind the user's own link", {{"mine", "real", Owner::Self}}, "mine/new.txt", Owner::Self, ""},
    {"a folder at the end", {{"mine", "real", Owner::Self}}, "mine/sub", Owner::Self, "*"},
};

bool makeLink(const QString &path, const char *target, Owner owner)
{
    const QByteArray name = QFile::encodeName(path);
    return ::symlink(target, name.constData()) == 0
        && (owner == Owner::Self || ::lchown(name.constData(), Other, Other) == 0);
}

// What stands in the way, as "failure path"; empty when nothing does.
QString refusalOf(const std::optional<Error> &unsafe)
{
    return unsafe ? QString::number(int(unsafe->what)) + u' ' + unsafe->path : QString();
}

// refusalOf(unsafeFileReason(path)) as user Other sees it, asked in a child
// process that has become that user.
QString reasonAsOther(const QString &path)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(Other, Other, Other) != 0
            || ::setresuid(Other, Other, Other) != 0)
            ::_exit(2);
        const std::optional<Error> unsafe = unsafeFileReason(path);
        const QByteArray reason = unsafe ? (QByteArray::number(int(unsafe->what)) + ' ' + unsafe->path.toUtf8())
                                         : QByteArray();
        const bool written = ::write(pipeEnds[1], reason.constData(), size_t(reason.size())) == reason.size();
        ::_exit(written ? 0 : 2);
    }
    ::close(pipeEnds[1]);
    QByteArray reason;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        reason.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child could not ask");
    return QString::fromUtf8(reason);
}

class WholePath : public ::testing::TestWithParam<PathCase> {};

// Every link on the way is checked as the system follows it, not only the
// last name's.
TEST_P(WholePath, RefusesAnotherUsersLinkAnywhereOnTheWay)
{
    const PathCase &c = GetParam();
    const bool needsOther = c.checker == Owner::Other
        || std::any_of(c.links.begin(), c.links.end(), [](const Link &l) { return l.owner == Owner::Other; });
    if (needsOther && ::geteuid() != 0)
        GTEST_SKIP() << "another user's links and checks need root";
    QTemporaryDir temporary;
    const QDir dir(temporary.path());
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther));
    for (const char *folder : {"real/sub", "other", "theirs2"})
        ASSERT_TRUE(dir.mkpath(QString::fromUtf8(folder)));
    for (const char *file : {"real/file.txt", "other/file.txt", "theirs2/file.txt"})
        ASSERT_TRUE(put(dir.filePath(QString::fromUtf8(file)), "text"));
    for (const Link &l : c.links)
        ASSERT_TRUE(makeLink(dir.filePath(QString::fromUtf8(l.name)), l.target, l.owner)) << l.name;

    const QString path = dir.filePath(QString::fromUtf8(c.path));
    const QString reason = c.checker == Owner::Self ? refusalOf(unsafeFileReason(path)) : reasonAsOther(path);
    const QString refused = QString::fromUtf8(c.refused);
    if (refused.isEmpty()) {
        EXPECT_EQ(reason, QString());
    } else if (refused == u"*") {
        EXPECT_NE(reason, QString());
        EXPECT_TRUE(reason.endsWith(u' ' + path)) << reason.toStdString();
    } else {
        EXPECT_EQ(reason, refusalOf(Error{.what = Failure::ForeignLink, .path = dir.filePath(refused)}));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, WholePath, ::testing::ValuesIn(PathCases), RowName());

// The user "nobody" owns files no login uses: a link of theirs is another
// user's link for root and for every ordinary user alike.
constexpr uid_t Nobody = 65534;

constexpr QStringView WritePrefix = u".w-";

// An open of the files library on a folder or a file in it; the error it
// reports, nothing when it went through or reports none.
struct FolderOpen {
    const char *name;
    std::optional<Error> (*open)(const QString &folder);
    bool reports;        // a refusal is told as an error value
    bool clearsLeftover; // through the user's own link, it removes a write's leftover
};

std::optional<Error> errorOf(const std::variant<FolderLock, Error> &taken)
{
    if (const Error *error = std::get_if<Error>(&taken))
        return *error;
    return {};
}

const FolderOpen FolderOpens[] = {
    {"the folder lock on the folder",
     [](const QString &folder) {
         return errorOf(FolderLock::take(folder, QDir(folder).filePath(u"LOCK"_s), std::chrono::milliseconds(0)));
     },
     true, false},
    {"the folder lock with the lock file every computer sees",
     [](const QString &folder) {
         return errorOf(FolderLock::take(folder, QDir(folder).filePath(u"LOCK"_s), std::chrono::milliseconds(0),
                                         FolderLock::Reach::AcrossComputers));
     },
     true, false},
    {"the removal of what writes left",
     [](const QString &folder) {
         removeLeftTemporaries(folder, WritePrefix);
         return std::optional<Error>();
     },
     false, true},
    {"a write of a file in the folder",
     [](const QString &folder) { return writeFileAtomically(QDir(folder).filePath(u"DATA"_s), "new", WritePrefix); },
     true, true},
    {"a read of a file in the folder",
     [](const QString &folder) {
         QFile file;
         return openForReading(QDir(folder).filePath(u"DATA"_s), file);
     },
     true, false},
};

void PrintTo(const FolderOpen &open, std::ostream *os) { *os << open.name; }

// The names in folder, each with its file's bytes.
std::string folderContent(const QString &folder)
{
    std::string content;
    const QDir dir(folder);
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile file(dir.filePath(name));
        content += name.toStdString() + '=' + (file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "")
            + ' ';
    }
    return content;
}

class ForeignFolderLink : public ::testing::TestWithParam<std::tuple<FolderOpen, bool>> {};

// A folder reached through a link that nobody owns is neither locked,
// read, written nor cleaned: each open refuses it, naming the link; the
// same opens go through the user's own link.
TEST_P(ForeignFolderLink, IsNotFollowedByAnyOpenOfTheFolder)
{
    const auto &[open, nobodys] = GetParam();
    if (nobodys && ::geteuid() != 0)
        GTEST_SKIP() << "a link of nobody's needs root to make";
    QTemporaryDir temporary;
    const QDir dir(temporary.path());
    ASSERT_TRUE(dir.mkdir(u"real"_s));
    const QString real = dir.filePath(u"real"_s);
    ASSERT_TRUE(put(QDir(real).filePath(u"DATA"_s), "old"));
    ASSERT_TRUE(put(QDir(real).filePath(u".w-a1B2c3D4e5"_s), "half"));
    const QString link = dir.filePath(u"link"_s);
    const QByteArray linkName = QFile::encodeName(link);
    ASSERT_EQ(::symlink("real", linkName.constData()), 0);
    if (nobodys) {
        ASSERT_EQ(::lchown(linkName.constData(), Nobody, Nobody), 0);
    }
    const std::string before = folderContent(real);

    const std::optional<Error> error = open.open(link);
    if (nobodys) {
        const QString refusal = open.reports ? refusalOf(Error{.what = Failure::ForeignLink, .path = link}) : QString();
        EXPECT_EQ(refusalOf(error).toStdString(), refusal.toStdString());
        EXPECT_EQ(folderContent(real), before);
    } else {
        EXPECT_EQ(refusalOf(error).toStdString(), "");
        EXPECT_EQ(folderContent(real).find(".w-a1B2c3D4e5=half") != std::string::npos, !open.clearsLeftover);
    }
}

// The open's row name, and whose link it goes through.
std::string folderOpenName(const ::testing::TestParamInfo<std::tuple<FolderOpen, bool>> &info)
{
    const FolderOpen &open = std::get<0>(info.param);
    return RowName()(::testing::TestParamInfo<FolderOpen>(open, info.index))
        + (std::get<1>(info.param) ? "_through_nobody_s_link" : "_through_the_user_s_own_link");
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignFolderLink,
                         ::testing::Combine(::testing::ValuesIn(FolderOpens), ::testing::Bool()), folderOpenName);

} // namespace
