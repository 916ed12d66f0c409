/*
 * Tests the INI settings reader and writer. ReadSetting finds a key case-insensitively in the
 * first [KOLVEN] section and cuts the value to a byte limit on whole code page 932 characters.
 * WriteSetting and WriteSettings change only the lines they name, add missing keys, sections or
 * files, and refuse the whole write when any value cannot be stored. The Profile fixture writes
 * raw bytes into a temporary folder before each case and reads them back whole for byte-exact
 * comparison. Further tests cover the lock a write takes, missing or blocked folders, a read-only
 * folder, where iniFilePath puts the file, and a full disk.
 */
#include "settings/profile.h"

#include "files/platform/folderlock.h"

#include "files.h"
#include "lowspace.h"
#include "told.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>
#include <variant>

using namespace Qt::StringLiterals;

// Lets gtest print a failing QString as quoted text instead of raw bytes.
void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

// Bytes shown with CR, LF and non-ASCII bytes escaped, so that a failed
// comparison of whole files shows where they differ.
void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    // Each escaped byte becomes \x plus two hex digits, high nibble first: byte 0x82 prints as
    // \x82.
    static constexpr char hex[] = "0123456789abcdef";
    *os << '"';
    for (const char c : bytes) {
        // Unsigned, so that bytes from 0x80 up compare as large values and not as negative chars.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r')
            *os << "\\r";
        else if (c == '\n')
            *os << "\\n";
        else if (b < 0x20 || b >= 0x7f)
            *os << "\\x" << hex[b >> 4] << hex[b & 0xf];
        else
            *os << c;
    }
    *os << '"';
}

namespace {

// Code page 932 bytes used below: あ 82 A0, い 82 A2, half-width ｱ B1.

class Profile : public ::testing::Test {
protected:
    // Every path below lies in the temporary folder, so nothing can run without it.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void writeFile(const std::optional<QByteArray> &bytes) const
    {
        // Removing first lets a nullopt case start with no file at all, and stops an earlier
        // case's bytes from leaking into the next.
        QFile::remove(iniFile);
        if (!bytes)
            return;
        QFile file(iniFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(*bytes), bytes->size());
    }

    [[nodiscard]] QByteArray fileBytes() const
    {
        QFile file(iniFile);
        // A marker no case writes, so a missing file fails a comparison visibly; the case that
        // expects no file compares against exactly this text.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

    QTemporaryDir dir;
    QString iniFile = dir.filePath(QStringLiteral("KOLVEN.INI"));
};

TEST_F(Profile, MissingFileSectionOrKeyReadsTheDefault)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> file;
    };
    // Each case must fall back to the default: no file, a file without the section, and a section
    // without the key.
    const Case cases[] = {
        {"no file", std::nullopt},
        {"no KOLVEN section", "[OTHER]\r\nWIDTH=1\r\n"},
        {"no such key in the section", "[KOLVEN]\r\nHEIGHT=1\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.file);
        // The limit is 8 bytes; the 4-byte default comes back whole.
        EXPECT_EQ(settings::ReadSetting(iniFile, "WIDTH", "7455", 8), "7455");
    }
}

TEST_F(Profile, ReadFindsTheValueAndCutsItToWholeCharacters)
{
    // A key before any section, another section, a lower-case [kolven] first, and a second
    // [KOLVEN] later; LONG holds 253 x's followed by one two-byte character, 255 bytes in all.
    writeFile(QByteArray("TOP=1\r\n"
                         "[OTHER]\r\n"
                         "WIDTH=1\r\n"
                         "[kolven]\r\n"
                         "  lastsize = 11 \t\r\n"
                         "LastSize=0\r\n"
                         "WINDOW=\r\n"
                         "LEFT=12345678901\r\n"
                         "CALENDER=\xb1\x82\xa0\x82\xa2\r\n"
                         "HEIGHT=3465\n"
                         "LONG=")
              + QByteArray(253, 'x')
              + "\x82\xa0\r\n"
                "[KOLVEN]\r\n"
                "POSITION=1\r\n");

    struct Case {
        const char *name;
        const char *key;
        int maxBytes;
        QString expected;
    };
    // CALENDER's bytes are B1 (one byte), 82 A0 and 82 A2. At 2 bytes, 82 A0 would be split, so
    // only ｱ fits; at 3 bytes, ｱあ fills them exactly. For LONG at 254 bytes, the two-byte
    // character would need bytes 254 and 255, so the value stops at 253.
    const Case cases[] = {
        {"lower-case section and key, blanks around '=', first of two keys", "LASTSIZE", 2, "11"},
        {"key asked for in lower case", "lastsize", 2, "11"},
        {"key before any section", "TOP", 8, "default"},
        {"key of another section", "WIDTH", 8, "default"},
        {"key only in a second KOLVEN section", "POSITION", 2, "default"},
        {"empty value is a value", "WINDOW", 8, ""},
        {"cut at 8 bytes", "LEFT", 8, "12345678"},
        {"line ending in LF only", "HEIGHT", 8, "3465"},
        {"cut before a two-byte character that would be split", "CALENDER", 2, QStringLiteral("ｱ")},
        {"one-byte katakana and a two-byte character in 3 bytes", "CALENDER", 3, QStringLiteral("ｱあ")},
        {"whole value within 254 bytes", "CALENDER", 254, QStringLiteral("ｱあい")},
        {"cut at 254 bytes before a split two-byte character", "LONG", 254, QString(253, u'x')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings::ReadSetting(iniFile, c.key, "default", c.maxBytes), c.expected);
    }
}

TEST_F(Profile, ReadGoesToTheFileAtEveryCall)
{
    // The file changes between two reads, so a read that reused the first value would fail the
    // second check.
    writeFile("[KOLVEN]\r\nWIDTH=100\r\n");
    ASSERT_EQ(settings::ReadSetting(iniFile, "WIDTH", "7455", 8), "100");
    writeFile("[KOLVEN]\r\nWIDTH=200\r\n");
    EXPECT_EQ(settings::ReadSetting(iniFile, "WIDTH", "7455", 8), "200");
}

// Comments, blank lines, other sections, an LF-only line and a last line
// without a line break, all of which a write must leave as they are.
const QByteArray UserFile = "; Kolven settings\r\n"
                            "\r\n"
                            "[OTHER]\r\n"
                            "WIDTH=1\n"
                            "\r\n"
                            "[kolven]\r\n"
                            "Width = 100  \r\n"
                            "LASTSIZE=1\r\n"
                            "\r\n"
                            "[LAST]\r\n"
                            "CALENDER=x";

TEST_F(Profile, WriteChangesOnlyItsOwnLine)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> before;
        const char *key;
        QString value;
        QByteArray after;
    };
    // The in-place case keeps "Width" and the blank before '=' but drops the blanks after the old
    // value. New keys go after the section's last key line and before its blank line. A missing
    // file or section is created as upper-case [KOLVEN] with CR LF. A last line without a break
    // gets CR LF before anything is appended. Only the first of two KOLVEN sections is written to.
    const Case cases[] = {
        {"replaces the value in place, keeping the key's spelling and blanks", UserFile, "WIDTH", "7455",
         "; Kolven settings\r\n\r\n[OTHER]\r\nWIDTH=1\n\r\n[kolven]\r\n"
         "Width = 7455\r\n"
         "LASTSIZE=1\r\n\r\n[LAST]\r\nCALENDER=x"},
        {"adds a new key after the section's last line, before its blank line", UserFile, "TOP", "1234.5",
         "; Kolven settings\r\n\r\n[OTHER]\r\nWIDTH=1\n\r\n[kolven]\r\nWidth = 100  \r\nLASTSIZE=1\r\n"
         "TOP=1234.5\r\n"
         "\r\n[LAST]\r\nCALENDER=x"},
        {"adds a key that only another section has, in code page 932", UserFile, "CALENDER", QStringLiteral("あい"),
         "; Kolven settings\r\n\r\n[OTHER]\r\nWIDTH=1\n\r\n[kolven]\r\nWidth = 100  \r\nLASTSIZE=1\r\n"
         "CALENDER=\x82\xa0\x82\xa2\r\n"
         "\r\n[LAST]\r\nCALENDER=x"},
        {"creates the file and the section", std::nullopt, "WIDTH", "7455", "[KOLVEN]\r\nWIDTH=7455\r\n"},
        {"appends the section after a last line without line break", "[OTHER]\r\nA=1", "WIDTH", "7455",
         "[OTHER]\r\nA=1\r\n[KOLVEN]\r\nWIDTH=7455\r\n"},
        {"adds a key to a section header without line break", "[KOLVEN]", "WIDTH", "7455",
         "[KOLVEN]\r\nWIDTH=7455\r\n"},
        {"writes into the first of two KOLVEN sections", "[KOLVEN]\r\nA=1\r\n[KOLVEN]\r\nWIDTH=1\r\n", "WIDTH", "7455",
         "[KOLVEN]\r\nA=1\r\nWIDTH=7455\r\n[KOLVEN]\r\nWIDTH=1\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.before);
        // An empty told() means the write reported no error.
        EXPECT_EQ(told(settings::WriteSetting(iniFile, c.key, c.value)), "");
        EXPECT_EQ(fileBytes(), c.after);
        // Reading back with the largest limit shows the value round-trips, including the code page
        // 932 one.
        EXPECT_EQ(settings::ReadSetting(iniFile, c.key, "default", 254), c.value);
    }
}

TEST_F(Profile, WriteRefusesWhatTheFileCannotHoldAndKeepsTheFile)
{
    struct Case {
        const char *name;
        const char *key;
        QString value;
    };
    const Case cases[] = {
        {"character without a code in code page 932", "CALENDER", QStringLiteral("café")},
        {"line break in the value", "CALENDER", "a\r\nb"},
        {"'=' in the key", "A=B", "1"},
    };
    // Written once; every refused case in turn must leave exactly these bytes.
    writeFile(UserFile);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The error names the settings file's path.
        EXPECT_TRUE(told(settings::WriteSetting(iniFile, c.key, c.value)).contains(iniFile));
        EXPECT_EQ(fileBytes(), UserFile);
    }
}

// Several keys in one write: some already there, some new, the section
// perhaps missing; every line not named stays byte for byte.
struct ManyKeys {
    const char *name;
    std::optional<QByteArray> before;
    QList<settings::Change> changes;
    QByteArray after;
};

// Shows each parameter by its case name in gtest output.
void PrintTo(const ManyKeys &c, std::ostream *os) { *os << c.name; }

// In the first case, lastsize matches LASTSIZE whatever its case, and TOP and LEFT are new, so
// they are appended in the order given. A key given twice is written once, with its last value.
// Unchanged values and an empty change list write nothing, and the empty list leaves a missing
// file missing.
const ManyKeys ManyKeysCases[] = {
    {"existing_and_new_keys_together",
     UserFile,
     {{"WIDTH", "7455"}, {"TOP", "1"}, {"lastsize", "0"}, {"LEFT", "2"}},
     "; Kolven settings\r\n\r\n[OTHER]\r\nWIDTH=1\n\r\n[kolven]\r\n"
     "Width = 7455\r\n"
     "LASTSIZE=0\r\n"
     "TOP=1\r\n"
     "LEFT=2\r\n"
     "\r\n[LAST]\r\nCALENDER=x"},
    {"missing_section_made_once_with_every_key_in_order",
     "[OTHER]\r\nA=1",
     {{"WIDTH", "1"}, {"HEIGHT", "2"}, {"CALENDER", QStringLiteral("あ")}},
     "[OTHER]\r\nA=1\r\n[KOLVEN]\r\nWIDTH=1\r\nHEIGHT=2\r\nCALENDER=\x82\xa0\r\n"},
    {"missing_file", std::nullopt, {{"WINDOW", "MAX"}, {"TOP", "3"}}, "[KOLVEN]\r\nWINDOW=MAX\r\nTOP=3\r\n"},
    {"a_key_given_twice_takes_the_last_value",
     UserFile,
     {{"TOP", "1"}, {"top", "2"}},
     "; Kolven settings\r\n\r\n[OTHER]\r\nWIDTH=1\n\r\n[kolven]\r\nWidth = 100  \r\nLASTSIZE=1\r\n"
     "TOP=2\r\n"
     "\r\n[LAST]\r\nCALENDER=x"},
    {"lines_ending_in_lf_keep_their_ends",
     "[KOLVEN]\nWIDTH=1\nHEIGHT=2\n",
     {{"HEIGHT", "3"}, {"WIDTH", "4"}},
     "[KOLVEN]\nWIDTH=4\nHEIGHT=3\n"},
    {"values_already_there_leave_the_file_as_it_is", UserFile, {{"LASTSIZE", "1"}}, UserFile},
    {"no_changes_make_no_file", std::nullopt, {}, "<no file>"},
};

class ProfileWrites : public Profile, public ::testing::WithParamInterface<ManyKeys> {};

TEST_P(ProfileWrites, EveryKeyInOneWriteAndEveryOtherLineKept)
{
    const ManyKeys &c = GetParam();
    writeFile(c.before);
    EXPECT_EQ(told(settings::WriteSettings(iniFile, c.changes)), "");
    EXPECT_EQ(fileBytes(), c.after);
}

// The case names become test names, which is why they use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, ProfileWrites, ::testing::ValuesIn(ManyKeysCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Profile, OneValueTheFileCannotHoldRefusesTheWholeWrite)
{
    writeFile(UserFile);
    // WIDTH alone could be stored, but the café value cannot, so nothing is written.
    const QString error = told(
        settings::WriteSettings(iniFile, {{"WIDTH", "7455"}, {"CALENDER", QStringLiteral("café")}}));
    EXPECT_TRUE(error.contains(iniFile)) << error.toStdString();
    EXPECT_EQ(fileBytes(), UserFile);
}

// Another Kolven holds the settings lock, the way its write does.
class ProfileLocked : public Profile {
protected:
    void SetUp() override
    {
        Profile::SetUp();
        writeFile(UserFile);
        // Takes the lock file a write uses, in the INI file's folder, and keeps it in lock until
        // the test resets it.
        std::variant<files::FolderLock, files::Error> taken = files::FolderLock::take(
            dir.path(), dir.filePath(settings::LockFileName.toString()));
        ASSERT_TRUE(std::holds_alternative<files::FolderLock>(taken))
            << told(std::get<files::Error>(taken)).toStdString();
        lock.emplace(std::move(std::get<files::FolderLock>(taken)));
    }

    std::optional<files::FolderLock> lock;
};

TEST_F(ProfileLocked, WriteWaitsUntilTheLockIsLetGo)
{
    std::atomic<bool> done = false;
    QString error = "<not finished>";
    // The writer thread should block on the lock; done stays false and error keeps its marker
    // until the write returns.
    std::thread writer([&] {
        error = told(settings::WriteSetting(iniFile, "TOP", "1"));
        done = true;
    });
    // After 300 ms the write must still be waiting and the file must be untouched.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done);
    EXPECT_EQ(fileBytes(), UserFile);

    // Letting the lock go lets the blocked write finish; join comes before reading error, which
    // the thread sets.
    lock.reset();
    writer.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(settings::ReadSetting(iniFile, "TOP", "default", 8), "1");
}

TEST_F(ProfileLocked, WriteThatCannotHaveTheLockNamesTheFileAndWritesNothing)
{
    const auto started = std::chrono::steady_clock::now();
    // With a 200 ms wait the write gives up after at least that long, without writing, and returns
    // an error naming the file.
    const QString error = told(settings::WriteSettings(iniFile, {{"TOP", "1"}}, std::chrono::milliseconds(200)));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(iniFile))) << error.toStdString();
    EXPECT_EQ(fileBytes(), UserFile);
}

TEST_F(Profile, WriteCreatesAMissingFolder)
{
    // Two folder levels are missing below the temporary folder, and the write creates both.
    const QString nested = dir.filePath(QStringLiteral("config/kolven/KOLVEN.INI"));
    EXPECT_EQ(told(settings::WriteSetting(nested, "WIDTH", "7455")), "");
    EXPECT_EQ(settings::ReadSetting(nested, "WIDTH", "default", 8), "7455");
}

TEST_F(Profile, WriteWhereAFileStandsForTheFolderNamesTheFile)
{
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // An empty file named blocker stands where the INI file's folder would be, so neither the
    // folder nor the file can be made.
    const QString target = blocker.fileName() + QStringLiteral("/KOLVEN.INI");

    const QString error = told(settings::WriteSetting(target, "WIDTH", "7455"));
    EXPECT_TRUE(error.contains(target)) << error.toStdString();
}

TEST_F(Profile, WriteToAReadOnlyFolderNamesTheFile)
{
    // Read and execute only: the folder can be listed, but no file can be created in it.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // A privileged user ignores the permission bits; the permissions are put back so that the
    // temporary folder can be removed, and the test is skipped.
    if (QFileInfo(dir.path()).isWritable()) {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "this user can write to any folder";
    }

    const QString error = told(settings::WriteSetting(iniFile, "WIDTH", "7455"));
    // Permissions are put back before the checks, so the folder can be removed even if a check
    // fails.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(error.contains(iniFile)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(iniFile));
}

// A copy of the program carried with its settings keeps using them; an
// installed or freshly built program never writes beside itself.
TEST_F(Profile, IniFileIsInTheProgramFolderOnlyWhenItIsAlreadyThere)
{
    // A plain file, passed as a program folder to show that a file is not taken for one.
    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QTemporaryDir portable;
    const QString programIni = portable.path() + QStringLiteral("/KOLVEN.INI");
    ASSERT_TRUE(testfiles::put(programIni, "[KOLVEN]\r\n"));
    // The per-user configuration location that every case without a settings file falls back to.
    const QString userIni = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/KOLVEN.INI");

    struct Case {
        const char *name;
        QString programFolder;
        QString expected;
    };
    // Only a folder that already holds KOLVEN.INI is chosen; a trailing slash must not change the
    // result.
    const Case cases[] = {
        {"program folder with its settings", portable.path(), programIni},
        {"the same with a trailing slash", portable.path() + u'/', programIni},
        {"writable program folder without settings", dir.path(), userIni},
        {"missing folder", dir.filePath(QStringLiteral("missing")), userIni},
        {"a file, not a folder", file.fileName(), userIni},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings::iniFilePath(c.programFolder), c.expected);
    }
    // Read-only, as on a mounted medium: still the copy's own settings.
    ASSERT_TRUE(QFile::setPermissions(portable.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // A read-only program folder that holds the settings is still chosen.
    EXPECT_EQ(settings::iniFilePath(portable.path()), programIni);
    QFile::setPermissions(portable.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // iniFilePath must not create the missing folder it was asked about.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

} // namespace

// A settings file of many lines, rewritten on a full disk, keeps every line.
TEST(ProfileOnAFullDisk, KeepsTheFileAsItWas)
{
    // 4 KiB of room is left, while 600 lines of at least 21 bytes each make the file over 12 KiB,
    // so a full new copy cannot be written.
    LowSpace disk(4 * 1024);
    const QString ini = disk.filePath(u"KOLVEN.INI"_s);
    QByteArray original("[KOLVEN]\r\n");
    for (int i = 0; i < 600; ++i)
        original += "KEY" + QByteArray::number(i) + "=value number " + QByteArray::number(i) + "\r\n";
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written before the disk is filled, while there is still room.
        f.write(original);
    }
    QString error;
    // The disk is full, or the file size is limited, only while this write runs.
    disk.whileFull([&] { error = told(settings::WriteSetting(ini, u"WIDTH"_s, u"7455"_s)); });
    // The error must start with the settings-file wording followed by the native path.
    EXPECT_TRUE(error.startsWith(u"設定ファイル "_s + QDir::toNativeSeparators(ini))) << error.toStdString();
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The original bytes survive: the failed rewrite neither truncated nor replaced the file.
    EXPECT_EQ(f.readAll(), original);
}
