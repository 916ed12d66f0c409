#include "arguments.h"
#include "commands.h"

#include "files/codecs.h"
#include "files/platform/io.h"
#include "schedule/datafolder.h"
#include "wording/files.h"
#include "wording/start.h"

#include "version.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace {

// The first error of a write to standard output; 0 while all went well.
int outputError = 0;

void noteOutput(FILE *stream, bool ok)
{
    if (!ok && stream == stdout && outputError == 0)
        outputError = errno != 0 ? errno : EIO;
}

void write(FILE *stream, QByteArrayView bytes)
{
    // An empty view may hold no pointer at all, which fwrite must not get.
    if (bytes.isEmpty())
        return;
    errno = 0;
    noteOutput(stream,
               std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream)
                   == static_cast<size_t>(bytes.size()));
}

void print(FILE *stream, const QString &text) { write(stream, text.toUtf8()); }

// The status to exit with: status, or 1 with a message when standard output
// could not take everything (a full disk, /dev/full). A reader that went
// away (`| head`) ends the program silently by SIGPIPE instead.
int finished(int status)
{
    errno = 0;
    noteOutput(stdout, std::fflush(stdout) == 0 && !std::ferror(stdout));
    if (outputError == 0)
        return status;
    print(stderr,
          QStringLiteral("標準出力に書き込めません（%1）。出力は途中で切れています。\n")
              .arg(wording::systemReason(outputError)));
    return 1;
}

// Standard output from now on takes bytes that must reach it exactly, CR LF
// included.
void toBinaryOutput()
{
    errno = 0;
    noteOutput(stdout, std::fflush(stdout) == 0);
    files::writeStandardOutputAsBytes();
}

void printBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    toBinaryOutput();
    write(stdout, bytes);
}

} // namespace

int main(int argc, char *argv[])
{
    files::reportFileSizeLimit();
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
        return finished(0);
    }
    if (parsed.arguments.version) {
        print(stdout, QStringLiteral("kolven-cli " KOLVEN_VERSION "\n"));
        return finished(0);
    }
    if (!parsed.error.isEmpty()) {
        print(stderr, parsed.error + u'\n' + cli::usage());
        return 2;
    }
    // Without it every line of the data file would read as empty.
    if (const std::optional<QString> codec = files::missingCodec()) {
        print(stderr, wording::missingCodec(*codec) + u'\n');
        return 1;
    }
    const cli::Arguments &args = parsed.arguments;
    const QString folder = args.folder.isEmpty() ? schedule::defaultDataFolder(QCoreApplication::applicationDirPath())
                                                 : args.folder;
    // The one place kolven-cli reads the clock.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = args.date.value_or(now.date());
    const cli::Outcome outcome = cli::runCommand(args, folder, today, now);
    print(stdout, outcome.out);
    printBytes(outcome.bytes);
    if (outcome.stream) {
        toBinaryOutput();
        outcome.stream([](QByteArrayView bytes) {
            write(stdout, bytes);
            return outputError == 0;
        });
    }
    print(stderr, outcome.err);
    return finished(outcome.status);
}
