#include "programresources.h"
#include "start.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The per-user settings and data folders are named after the program.
    QCoreApplication::setApplicationName(QStringLiteral("kolven"));
    installProgramResources(app);
    return Start::Main();
}
