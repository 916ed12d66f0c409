// Writes the data files of the benchmarks, each as the KOLVEN.DAT of a
// folder of its own named for its case under the folder given, so that a
// command can be profiled by hand on them:
//   write_limit_files /tmp/cases
//   valgrind --tool=callgrind kolven-cli show --date 2026-12-16 /tmp/cases/ordinary_lines_8MB

#include "limitfiles.h"

#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_limit_files FOLDER\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const benchfiles::DataCase &c : benchfiles::limitCases()) {
        const QString folder = root.filePath(QString::fromLatin1(c.name));
        if (!QDir().mkpath(folder) || !benchfiles::writeDataFile(folder, c.bytes())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
