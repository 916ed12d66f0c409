/*
 * Turns kolven-cli's argument list into an Arguments value or a one-sentence Japanese error, and
 * supplies the usage text. parseArguments first lets QCommandLineParser split options from
 * positional arguments, reading single-dash words as long names, and returns at once for --help or
 * --version. It then checks option values with parseDate, parseAllDayAlarm and a bounded integer
 * test, stopping at the first bad one. Last, it checks how many positional arguments the command
 * takes and which options it may carry. refusal and writtenOption only build the message for a
 * line the parser rejected.
 */
#include "arguments.h"

#include "schedule/icalendar.h"

#include <QCommandLineParser>

namespace cli {

namespace {

// A strict YYYY-MM-DD date in years 100 to 9999.
std::optional<QDate> parseDate(const QString &text)
{
    // Qt may accept a text that is not exactly in this form, so the length test keeps only
    // ten-character texts; 0099-05-01 has ten characters but is refused by its year.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid() || text.size() != 10 || date.year() < 100)
        return std::nullopt;
    return date;
}

// An --all-day-alarm value: HH:MM or H:MM from 0:00 to 23:59, or "none"
// for no alarm; nothing when it is neither.
std::optional<std::optional<QTime>> parseAllDayAlarm(const QString &text)
{
    // "none" gives a set outer optional holding an empty inner one, so the caller can tell "no
    // alarm" from "unreadable", which is an empty outer optional.
    if (text == u"none")
        return std::optional<QTime>();
    // Four characters means a single hour digit, so "9:30" is read with h:mm and "09:30" with
    // hh:mm; both give 09:30.
    const QTime time = QTime::fromString(text, text.size() == 4 ? QStringLiteral("h:mm") : QStringLiteral("hh:mm"));
    // Texts of three characters, or of six or more, are refused even where Qt managed to read a
    // time from them.
    if (!time.isValid() || text.size() < 4 || text.size() > 5)
        return std::nullopt;
    return std::optional<QTime>(time);
}

// The argument as the user wrote it for an option name the parser did not
// know: "-folder" and "--colour=red" are named whole.
QString writtenOption(const QStringList &args, const QString &name)
{
    // Arguments are scanned in order and the scan stops at "--", since what follows is positional;
    // the first whose name before '=' matches wins, so "--colour=red" gives bare "colour=red" and
    // section "colour".
    for (const QString &arg : args) {
        if (arg == u"--")
            break;
        if (!arg.startsWith(u'-'))
            continue;
        const QString bare = arg.sliced(arg.startsWith(u"--") ? 2 : 1);
        if (bare.section(u'=', 0, 0) == name)
            return arg;
    }
    // When no written argument matches, the name is shown with two dashes.
    return QStringLiteral("--") + name;
}

// Why the parser refused args.
QString refusal(const QCommandLineParser &parser, const QStringList &args)
{
    // Only the first unknown name is reported, even when several were given.
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString written = writtenOption(args, parser.unknownOptionNames().constFirst());
        QString error = QStringLiteral("オプション「%1」はありません。").arg(written);
        // A single-dash spelling such as "-folder" gets the hint, because a folder whose name
        // starts with '-' is read as an option unless "--" comes before it.
        if (!written.startsWith(u"--"))
            error += QStringLiteral("「-」で始まるフォルダは、その前に「--」を置いて指定してください。");
        return error;
    }
    // The parser takes any next argument as an option's value, and a value
    // after --help or --version is not looked at, so what is left is an
    // option with a value at the very end.
    const QString &last = args.constLast();
    if (last == u"--all-day-alarm")
        return QStringLiteral("--all-day-alarm の後に時刻 (HH:MM) か none がありません。");
    if (last == u"--alarm")
        return QStringLiteral("--alarm の後に分数がありません。");
    // The remaining case is --date, --from or --to at the end, and the message repeats the option
    // as it was written, for example "--to".
    return QStringLiteral("%1 の後に日付 (YYYY-MM-DD) がありません。").arg(last);
}

} // namespace

ParseResult parseArguments(const QStringList &args)
{
    QCommandLineParser parser;
    // A single dash starts a long name, so that "-folder" is refused by its
    // whole name rather than letter by letter.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    const QString dateValue = QStringLiteral("YYYY-MM-DD");
    const QCommandLineOption date(QStringLiteral("date"), QString(), dateValue);
    const QCommandLineOption from(QStringLiteral("from"), QString(), dateValue);
    const QCommandLineOption to(QStringLiteral("to"), QString(), dateValue);
    const QCommandLineOption force(QStringLiteral("force"), QString());
    const QCommandLineOption alarm(QStringLiteral("alarm"), QString(), QStringLiteral("MINUTES"));
    const QCommandLineOption allDayAlarm(QStringLiteral("all-day-alarm"), QString(), QStringLiteral("HH:MM"));
    parser.addOptions({help, version, date, from, to, force, alarm, allDayAlarm});
    // The parser treats the first entry as the program name, so one is put in front; without it
    // the user's first argument would be lost.
    const bool parsed = parser.parse(QStringList{QStringLiteral("kolven-cli")} + args);

    ParseResult r;
    Arguments &a = r.arguments;
    a.help = parser.isSet(help);
    a.version = parser.isSet(version);
    // Help and version are checked before the parse result, so a line like "--help --bogus" gives
    // help and no error.
    if (a.help || a.version)
        return r;
    if (!parsed) {
        r.error = refusal(parser, args);
        return r;
    }

    // A table of references lets one loop check and fill a.date, a.from and a.to alike.
    const struct {
        const QCommandLineOption &option;
        std::optional<QDate> &target;
    } dates[] = {{date, a.date}, {from, a.from}, {to, a.to}};
    for (const auto &d : dates) {
        // Given twice, the last one counts; each must be a date.
        for (const QString &value : parser.values(d.option)) {
            // Every value is checked, not only the last, so "--date 2026-01-01 --date x" is
            // refused even though the last would be the one kept.
            d.target = parseDate(value);
            if (!d.target) {
                r.error = QStringLiteral("--%1 の日付「%2」が読めません。YYYY-MM-DD の形で指定してください。")
                              .arg(d.option.names().constFirst(), value);
                return r;
            }
        }
    }

    for (const QString &value : parser.values(alarm)) {
        bool number = false;
        const int minutes = value.toInt(&number);
        // toInt accepts a leading '+', so "+5" is refused by hand; the range is 0 to
        // schedule::MaxAlarmMinutes, both included.
        if (!number || minutes < 0 || minutes > schedule::MaxAlarmMinutes || value.startsWith(u'+')) {
            r.error = QStringLiteral("--alarm の分数「%1」が読めません。0 から %2 までの数で指定してください。")
                          .arg(value)
                          .arg(schedule::MaxAlarmMinutes);
            return r;
        }
        // With several --alarm values, each is checked and the last one is kept.
        a.alarms.minutesBefore = minutes;
    }
    for (const QString &value : parser.values(allDayAlarm)) {
        const std::optional<std::optional<QTime>> at = parseAllDayAlarm(value);
        if (!at) {
            r.error = QStringLiteral("--all-day-alarm の時刻「%1」が読めません。00:00 から 23:59 までの HH:MM か、"
                                     "鳴らさないときは none で指定してください。")
                          .arg(value);
            return r;
        }
        // The stored value may be an empty optional, which stands for "none": no all-day alarm.
        a.alarms.allDayAt = *at;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        r.error = QStringLiteral("コマンドを指定してください。");
        return r;
    }
    // The command name is not checked against a list here; an unknown command passes through to
    // the caller.
    a.command = positional[0];
    a.force = parser.isSet(force);
    // add takes its line, merge its file, vdir its folder of events, before the folder.
    const bool adds = a.command == u"add";
    const bool merges = a.command == u"merge";
    const bool mirrors = a.command == u"vdir";
    // add, merge and vdir each need one more positional argument before the optional folder.
    if (adds && positional.size() < 2) {
        r.error = QStringLiteral("add の後に加える行を指定してください。");
        return r;
    }
    if (merges && positional.size() < 2) {
        r.error = QStringLiteral("merge の後に行を加えるファイル（競合コピーなど）を指定してください。");
        return r;
    }
    if (mirrors && positional.size() < 2) {
        r.error = QStringLiteral("vdir の後に予定を書き出すフォルダを指定してください。");
        return r;
    }
    // --force is allowed only with add; given with any other command it is refused.
    if (a.force && !adds) {
        r.error = QStringLiteral("--force は add にだけ指定できます。");
        return r;
    }
    for (const QCommandLineOption *option : {&alarm, &allDayAlarm}) {
        // --alarm and --all-day-alarm are refused for every command except ics and vdir.
        if (parser.isSet(*option) && !mirrors && a.command != u"ics") {
            r.error = QStringLiteral("--%1 は ics と vdir にだけ指定できます。").arg(option->names().constFirst());
            return r;
        }
    }
    // The folder's index among the positional arguments: 1 after the command, or 2 when add's
    // line, merge's file or vdir's folder comes first, as in "add LINE FOLDER".
    const qsizetype folderAt = adds || merges || mirrors ? 2 : 1;
    // holidays reads no data file, so it takes no folder.
    const qsizetype taken = a.command == u"holidays" ? folderAt : folderAt + 1;
    if (positional.size() > taken) {
        r.error = QStringLiteral("余分な引数「%1」があります。").arg(positional[taken]);
        return r;
    }
    if (adds)
        a.line = positional[1];
    if (merges)
        a.copy = positional[1];
    if (mirrors)
        a.vdir = positional[1];
    // value() returns an empty string when no folder was given, which the folder field's comment
    // marks as "none named".
    a.folder = positional.value(folderAt);
    return r;
}

QString usage()
{
    // The defaults described here for --date, --from and --to are not filled in by parseArguments,
    // which leaves those fields empty when the options are absent.
    return QStringLiteral("Usage: kolven-cli COMMAND [OPTIONS] [FOLDER]\n"
                          "\n"
                          "Commands:\n"
                          "  show [--date YYYY-MM-DD] [FOLDER]   print the day's schedule as the window shows it\n"
                          "  edit [FOLDER]                        print the data file as the editor shows it\n"
                          "  month [--date YYYY-MM-DD] [FOLDER]  print the month as a calendar, days with\n"
                          "                                       entries marked *, then the month's holidays\n"
                          "                                       and its entries\n"
                          "  clean [--date YYYY-MM-DD] [FOLDER]  archive expired one-off entries to KOLVEN.OLD\n"
                          "  check [--date YYYY-MM-DD] [FOLDER]  report lines that will not be read as meant;\n"
                          "                                       exit status 1 when any is reported\n"
                          "  ics [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--date YYYY-MM-DD] [--alarm ...]\n"
                          "      [--all-day-alarm ...] [FOLDER]\n"
                          "                                       print the entries as an iCalendar calendar\n"
                          "  vdir [--from ...] [--to ...] [--date ...] [--alarm MINUTES]\n"
                          "       [--all-day-alarm HH:MM|none] DIR [FOLDER]\n"
                          "                                       mirror the entries into DIR, one .ics file\n"
                          "                                       per event (for khal and vdirsyncer): writes\n"
                          "                                       only what changed, removes its own events\n"
                          "                                       that are gone, never touches other files\n"
                          "  notify [--date YYYY-MM-DD] [FOLDER] send today's and tomorrow's entries as one\n"
                          "                                       desktop notification; nothing when none\n"
                          "  add [--force] [--date YYYY-MM-DD] LINE [FOLDER]\n"
                          "                                       add LINE at the end of the data file, in its\n"
                          "                                       encoding and line breaks, under the lock the\n"
                          "                                       window saves with; prints nothing when added.\n"
                          "                                       A line check would report is refused unless\n"
                          "                                       --force is given; exit status 1 when refused\n"
                          "  merge FILE [FOLDER]                  add the lines of FILE (a sync tool's conflict\n"
                          "                                       copy of KOLVEN.DAT) that are neither in the\n"
                          "                                       data file nor in KOLVEN.OLD, at its end, under\n"
                          "                                       the same lock; prints each line added. FILE\n"
                          "                                       is left for you to delete\n"
                          "  holidays [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--date YYYY-MM-DD]\n"
                          "                                       print Japan's national holidays, one line\n"
                          "                                       each: YYYY-MM-DD name (known 1948 to 2099)\n"
                          "\n"
                          "FOLDER holds KOLVEN.DAT; without it the desktop program's data folder is used.\n"
                          "Write -- before a FOLDER, LINE or FILE that starts with -, as in\n"
                          "kolven-cli show -- -folder\n"
                          "--date sets today (default: the current date); month prints today's month.\n"
                          "--from and --to bound the dates ics lists (default: one year before today to\n"
                          "two years after it, both included) and those holidays lists (default: the year\n"
                          "of today; either alone: to the end or from the start of its own year).\n"
                          "An entry whose text begins or ends with a time (15:00, 9:30, 15時, 15時30分,\n"
                          "15時半, 午後3時, 15:00-16:30, 22:00 - 24:00) is a timed event in ics and vdir,\n"
                          "with an alarm --alarm MINUTES\n"
                          "before it (default 10). Other entries are all-day events whose alarm rings on\n"
                          "the day at --all-day-alarm HH:MM (default 09:00; none for no alarm).\n"
                          "--help prints this text, --version the version.\n");
}

} // namespace cli
