// Writes one key of a settings file as a Kolven window does, for tests that
// run several writers as processes: write_setting FILE KEY VALUE. Prints
// the error and ends with 1 when the write failed.
#include "settings/profile.h"
#include "wording/settings.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: write_setting FILE KEY VALUE\n", stderr);
        return 2;
    }
    const std::optional<settings::Error> error = settings::WriteSettings(
        QString::fromLocal8Bit(argv[1]), {{QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])}});
    if (error) {
        std::puts(qPrintable(wording::say(*error)));
        return 1;
    }
    return 0;
}
