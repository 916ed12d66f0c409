#include "programresources.h"
#include "start.h"
#include "startup.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The user's arguments are read here and QApplication is given none of
    // them: it would take -reverse, -style, -platform and the like as its own
    // and remove them from the data folder's name. The platform still comes
    // from QT_QPA_PLATFORM.
    const QString argumentText = startup::argumentText(argc, argv);
    if (const std::optional<QString> answer = Start::answerWithoutWindow(argumentText)) {
        const QByteArray bytes = answer->toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        return 0;
    }
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // The per-user settings and data folders are named after the program.
    QCoreApplication::setApplicationName(QStringLiteral("kolven"));
    installProgramResources(app);
    return Start::Main(argumentText);
}
