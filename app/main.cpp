#include "app/commandline.h"
#include "app/environment.h"
#include "app/largeblocks.h"
#include "app/messages/dialogs.h"
#include "app/placement/geometry.h"
#include "app/windows/kolvenwindow.h"
#include "app/windows/programresources.h"

#include "files/codecs.h"
#include "files/platform/io.h"
#include "settings/profile.h"
#include "wording/start.h"

#include <QApplication>

#include <cstdio>
#include <optional>

int main(int argc, char *argv[])
{
    // The user's arguments are read here and QApplication is given none of
    // them: it would take -reverse, -style, -platform and the like as its own
    // and remove them from the data folder's name. The platform still comes
    // from QT_QPA_PLATFORM.
    files::reportFileSizeLimit();
    returnLargeBlocksWhenFreed();
    const QString argumentText = commandline::argumentText(argc, argv);
    if (const std::optional<QString> answer = commandline::answerWithoutWindow(argumentText)) {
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

    Dialogs dialogs;
    // Without it every line of the data file would read as empty.
    if (const std::optional<QString> codec = files::missingCodec()) {
        dialogs.tell(nullptr, QMessageBox::Critical, wording::missingCodec(*codec));
        return 1;
    }
    const QString programFolder = QCoreApplication::applicationDirPath();
    Environment environment;
    environment.argumentText = argumentText;
    environment.programFolder = programFolder;
    environment.iniFile = settings::iniFilePath(programFolder);
    // The one place where the program reads the clock.
    environment.today = [] { return QDate::currentDate(); };
    environment.dialogs = &dialogs;
    environment.endProgram = [] { QCoreApplication::exit(0); };

    KOLVEN window(geometry::layoutConstants(), environment);
    if (!window.Form_Load())
        return 1;
    return QApplication::exec();
}
