#include "arguments.h"

namespace cli {

namespace {

// A strict YYYY-MM-DD date in years 100 to 9999.
std::optional<QDate> parseDate(const QString &text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid() || text.size() != 10 || date.year() < 100)
        return std::nullopt;
    return date;
}

} // namespace

ParseResult parseArguments(const QStringList &args)
{
    ParseResult r;
    Arguments &a = r.arguments;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--help" || arg == u"-h") {
            a.help = true;
            continue;
        }
        std::optional<QDate> *target = nullptr;
        QString name = arg;
        QString value;
        bool hasValue = false;
        if (const qsizetype eq = arg.indexOf(u'='); arg.startsWith(u"--") && eq > 0) {
            name = arg.first(eq);
            value = arg.sliced(eq + 1);
            hasValue = true;
        }
        if (name == u"--date")
            target = &a.date;
        else if (name == u"--from")
            target = &a.from;
        else if (name == u"--to")
            target = &a.to;
        if (target) {
            if (!hasValue) {
                if (i + 1 >= args.size()) {
                    r.error = QStringLiteral("%1 の後に日付 (YYYY-MM-DD) がありません。").arg(name);
                    return r;
                }
                value = args[++i];
            }
            *target = parseDate(value);
            if (!*target) {
                r.error = QStringLiteral("%1 の日付「%2」が読めません。YYYY-MM-DD の形で指定してください。").arg(name, value);
                return r;
            }
            continue;
        }
        if (arg.startsWith(u"--")) {
            r.error = QStringLiteral("オプション「%1」はありません。").arg(arg);
            return r;
        }
        if (a.command.isEmpty()) {
            a.command = arg;
        } else if (a.folder.isEmpty()) {
            a.folder = arg;
        } else {
            r.error = QStringLiteral("余分な引数「%1」があります。").arg(arg);
            return r;
        }
    }
    if (a.command.isEmpty() && !a.help)
        r.error = QStringLiteral("コマンドを指定してください。");
    return r;
}

QString usage()
{
    return QStringLiteral(
        "Usage: kolven-cli COMMAND [OPTIONS] [FOLDER]\n"
        "\n"
        "Commands:\n"
        "  show [--date YYYY-MM-DD] [FOLDER]   print the day's schedule as the window shows it\n"
        "  edit [FOLDER]                        print the data file as the editor shows it\n"
        "  clean [--date YYYY-MM-DD] [FOLDER]  archive expired one-off entries to KOLVEN.OLD\n"
        "  check [--date YYYY-MM-DD] [FOLDER]  report lines that will not be read as meant;\n"
        "                                       exit status 1 when any is reported\n"
        "  ics [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--date YYYY-MM-DD] [FOLDER]\n"
        "                                       print the entries as an iCalendar calendar\n"
        "\n"
        "FOLDER holds KOLVEN.DAT; without it the desktop program's data folder is used.\n"
        "--date sets today (default: the current date).\n"
        "--from and --to bound the dates ics lists (default: one year before today to\n"
        "two years after it, both included).\n");
}

} // namespace cli
