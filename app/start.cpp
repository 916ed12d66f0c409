/*
 * Starts the program. Help and version are answered without a window. Otherwise Main gathers the
 * program folder, the settings file, the clock, the dialogs and an exit hook into an Environment,
 * loads the main window with the layout constants, and runs the event loop only when that load
 * succeeds.
 */
#include "start.h"

#include "dialogs.h"
#include "kolvenwindow.h"

#include "settings/profile.h"

#include <QApplication>

namespace Start {

// Derived values follow their bases: BtnPitch = 830, FormMinWidth = 200 + 3320 = 3520,
// FormMinHeight = 1770.
layout::Constants layoutConstants()
{
    layout::Constants c;
    c.BtnWidth = 750;
    c.BtnHeight = 370;
    c.DefHeight = 3465;
    c.DefWidth = 7455;
    c.TextMinHeight = 1400;
    c.FormMargin = 100;
    c.BtnCount = 4;
    c.BtnPitch = c.BtnWidth + 80;
    c.FormMinWidth = 2 * c.FormMargin + c.BtnPitch * c.BtnCount;
    c.FormMinHeight = c.BtnHeight + c.TextMinHeight;
    return c;
}

// Only the exact text matches, so "./--help" reaches Main as a folder; nullopt means the window
// starts.
std::optional<QString> answerWithoutWindow(const QString &argumentText)
{
    if (argumentText == u"--version")
        return QStringLiteral("kolven %1.%2.%3\n")
            .arg(KOLVEN_VERSION_MAJOR)
            .arg(KOLVEN_VERSION_MINOR)
            .arg(KOLVEN_VERSION_PATCH);
    if (argumentText == u"--help")
        return QStringLiteral(
            "Usage: kolven [FOLDER]\n"
            "\n"
            "Shows the day's schedule from FOLDER/KOLVEN.DAT, creating the file on the first run.\n"
            "\n"
            "Everything after the program name is FOLDER, blanks and leading dashes included;\n"
            "a FOLDER in double quotes loses them. A FOLDER of 3 characters or fewer is\n"
            "ignored. Without FOLDER, the program's own folder is used when it is writable,\n"
            "else the per-user data folder. A folder named --help or --version is given\n"
            "as ./--help or ./--version.\n"
            "\n"
            "  --help     print this text\n"
            "  --version  print the version\n");
    return std::nullopt;
}

int Main(const QString &argumentText)
{
    // The environment keeps only a pointer to dialogs; the window is declared later and so
    // destroyed first.
    Dialogs dialogs;
    const QString programFolder = QCoreApplication::applicationDirPath();
    Environment environment;
    environment.argumentText = argumentText;
    environment.programFolder = programFolder;
    environment.iniFile = settings::iniFilePath(programFolder);
    // The one place where the program reads the clock.
    environment.today = [] { return QDate::currentDate(); };
    environment.dialogs = &dialogs;
    // Ending the loop with 0 makes exec return 0 as Main's result.
    environment.endProgram = [] { QCoreApplication::exit(0); };

    KOLVEN window(layoutConstants(), environment);
    // A failed load ends with 1 before any event loop runs.
    if (!window.Form_Load())
        return 1;
    return QApplication::exec();
}

} // namespace Start
