#include "app/windows/programresources.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

void installProgramResources(QApplication &app)
{
    // The resources live in a static library: the linker keeps them only
    // when something asks for them by name.
    Q_INIT_RESOURCE(kolven);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kolven.svg")));

    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}
