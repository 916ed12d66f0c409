#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Data files for the benchmarks, the same at every run.
namespace benchfiles {

// Lines in code page 932, each followed by CR LF.
[[nodiscard]] QByteArray cp932(const QStringList &lines);

// An "@10,2" header and lineCount lines of nine kinds in turn (monthly,
// weekly, nth weekday, yearly, yearly nth weekday, one-off, always shown,
// comment), each followed by padding.
[[nodiscard]] QStringList generatedLines(int lineCount, const QString &padding = {});

// A data file named for what it tests.
struct DataCase {
    const char *name;
    QByteArray (*bytes)();
    bool accepted; // within the limits of readDataFile
};

// Files at the limits of what the program reads, each made to cost the
// most of one kind of work, and the files that took minutes or gigabytes
// before there were limits.
[[nodiscard]] const std::vector<DataCase> &limitCases();

// Writes bytes as the data file in folder; false when it cannot.
bool writeDataFile(const QString &folder, const QByteArray &bytes);

} // namespace benchfiles
