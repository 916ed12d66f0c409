#include "arguments.h"
#include "commands.h"

#include "schedule/datafolder.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kolven"));

    const cli::ParseResult parsed = cli::parseArguments(QCoreApplication::arguments().mid(1));
    if (parsed.arguments.help) {
        print(stdout, cli::usage());
        return 0;
    }
    if (!parsed.error.isEmpty()) {
        print(stderr, parsed.error + u'\n' + cli::usage());
        return 2;
    }
    const cli::Arguments &args = parsed.arguments;
    const QString folder = args.folder.isEmpty()
        ? schedule::defaultDataFolder(QCoreApplication::applicationDirPath())
        : args.folder;
    // The one place kolven-cli reads the clock.
    const QDate today = args.date.value_or(QDate::currentDate());
    const cli::Outcome outcome = cli::runCommand(args, folder, today);
    print(stdout, outcome.out);
    print(stderr, outcome.err);
    return outcome.status;
}
