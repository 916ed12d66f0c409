#include "arguments.h"
#include "commands.h"

#include "schedule/datafolder.h"
#include "schedule/safefile.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

void write(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

void print(FILE *stream, const QString &text)
{
    write(stream, text.toUtf8());
}

// Bytes that must reach standard output exactly, CR LF included.
void printBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    std::fflush(stdout);
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    write(stdout, bytes);
}

} // namespace

int main(int argc, char *argv[])
{
    schedule::reportFileSizeLimit();
    // The arguments are read as given; Qt is handed none of them, so that it
    // acts on none (it would take -qmljsdebugger as its own).
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QCoreApplication app(qtArgc, qtArgv);
    QCoreApplication::setApplicationName(QStringLiteral("kolven"));

    const cli::ParseResult parsed = cli::parseArguments(arguments);
    if (parsed.arguments.help) {
        print(stdout, cli::usage());
        return 0;
    }
    if (parsed.arguments.version) {
        print(stdout, QStringLiteral("kolven-cli " KOLVEN_VERSION "\n"));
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
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = args.date.value_or(now.date());
    const cli::Outcome outcome = cli::runCommand(args, folder, today, now);
    print(stdout, outcome.out);
    printBytes(outcome.bytes);
    print(stderr, outcome.err);
    return outcome.status;
}
