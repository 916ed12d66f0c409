#include "start.h"

#include "dialogs.h"
#include "kolvenwindow.h"
#include "startup.h"

#include "settings/profile.h"

#include <QApplication>

namespace Start {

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

int Main()
{
    Dialogs dialogs;
    const QString programFolder = QCoreApplication::applicationDirPath();
    Environment environment;
    environment.argumentText = startup::argumentText(QCoreApplication::arguments());
    environment.programFolder = programFolder;
    environment.iniFile = settings::iniFilePath(programFolder);
    // The one place where the program reads the clock.
    environment.today = [] { return QDate::currentDate(); };
    environment.dialogs = &dialogs;
    environment.endProgram = [] { QCoreApplication::exit(0); };

    KOLVEN window(layoutConstants(), environment);
    if (!window.Form_Load())
        return 1;
    return QApplication::exec();
}

} // namespace Start
