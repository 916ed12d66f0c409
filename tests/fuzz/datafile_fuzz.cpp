// libFuzzer target: any bytes as KOLVEN.DAT. The view, the edit text, the
// check and clean-up must read them without fault, and neither saving the
// unchanged edit text nor cleaning up may lose a line or change its bytes.

#include "schedule/check.h"
#include "schedule/cleanup.h"
#include "schedule/datafile.h"
#include "schedule/scheduletext.h"
#include "wording/schedule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace schedule;

namespace {

// Both ends of the calendar the program serves, and two ordinary days.
const QDate Days[] = {QDate(100, 1, 1), QDate(2001, 8, 10), QDate(2026, 12, 13), QDate(9999, 12, 31)};

// The non-empty lines of a file as stored, sorted: a multiset to compare.
QList<QByteArray> storedLines(const DataFile &file)
{
    QList<QByteArray> lines;
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        if (QByteArray raw = file.rawLine(i); !raw.isEmpty())
            lines.append(raw);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

void printLines(const char *title, const QList<QByteArray> &lines)
{
    std::fprintf(stderr, "%s (%lld):\n", title, static_cast<long long>(lines.size()));
    for (const QByteArray &line : lines)
        std::fprintf(stderr, "  %s\n", line.toHex(' ').constData());
}

[[noreturn]] void fail(const char *what, QDate today)
{
    std::fprintf(stderr, "FAULT on %s: %s\n", qPrintable(today.toString(Qt::ISODate)), what);
    std::abort();
}

void expectSameLines(const QList<QByteArray> &before, const QList<QByteArray> &after, const char *what, QDate today)
{
    if (before == after)
        return;
    printLines("lines read", before);
    printLines("lines written", after);
    fail(what, today);
}

// Saving the edit text as shown writes every line back with its own bytes.
void checkUnchangedEdit(const DataFile &file, QDate today)
{
    const ShowResult edit = DataShow(file, ShowMode::Edit, today, NoticeDays{});
    const EncodeResult saved = encodeLines(edit.lines, &file);
    if (saved.problem)
        fail("the unchanged edit text cannot be saved", today);
    const DataFile written = decodeDataFile(saved.bytes);
    const QList<QByteArray> read = storedLines(file);
    for (const QByteArray &line : storedLines(written)) {
        if (!std::binary_search(read.begin(), read.end(), line)) {
            printLines("line written", {line});
            fail("saving the unchanged edit text wrote bytes that no line of the file holds", today);
        }
    }
    expectSameLines(read, storedLines(written), "saving the unchanged edit text lost or added a line", today);
    if (!file.lines.isEmpty() && written.rawLine(0) != file.rawLine(0))
        fail("saving the unchanged edit text moved or changed line 1", today);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Clean-up keeps each line in the data file or moves it to the archive.
void checkCleanUp(const QByteArray &bytes, const DataFile &file, const QDir &folder, QDate today, int noticeAfter)
{
    const QString datFile = folder.filePath(QStringLiteral("KOLVEN.DAT"));
    const QString oldFile = folder.filePath(QStringLiteral("KOLVEN.OLD"));
    QFile::remove(oldFile);
    QFile dat(datFile);
    if (!dat.open(QIODevice::WriteOnly | QIODevice::Truncate) || dat.write(bytes) != bytes.size() || !dat.flush())
        fail("the test could not write its data file", today);
    dat.close();

    const CleanResult result = DataClean(DataPaths::inFolder(folder.path()), today, noticeAfter);
    if (!result.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(wording::say(result.error)));
        fail("clean-up failed in a folder it may write", today);
    }
    const DataFile kept = decodeDataFile(readAll(datFile));
    const DataFile moved = decodeDataFile(readAll(oldFile));
    if (moved.lines.size() != result.archived)
        fail("clean-up archived another number of lines than it said", today);
    if (!file.lines.isEmpty() && (kept.lines.isEmpty() || kept.rawLine(0) != file.rawLine(0)))
        fail("clean-up moved or changed line 1", today);
    QList<QByteArray> after = storedLines(kept) + storedLines(moved);
    std::sort(after.begin(), after.end());
    expectSameLines(storedLines(file), after, "clean-up lost or added a line", today);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QTemporaryDir folder;
    if (!folder.isValid())
        fail("no temporary folder", QDate());

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const DataFile file = decodeDataFile(bytes, QDir(folder.path()).filePath(QStringLiteral("KOLVEN.DAT")));
    for (const QDate today : Days) {
        const ShowResult view = DataShow(file, ShowMode::View, today, NoticeDays{});
        checkUnchangedEdit(file, today);
        // Clean-up uses the after-days the view last read from the header.
        checkCleanUp(bytes, file, QDir(folder.path()), today, view.notice.after);
        (void)checkDataFile(file, today);
    }
    return 0;
}
