/*
 * Turns the command line into one text, decides whether it asks for help or the version or names a
 * data folder, and builds the window caption from the version numbers. argumentText is taken
 * first; namedDataFolder and answerWithoutWindow then both read its result.
 */
#include "app/commandline.h"

#include "version.h"

namespace commandline {

QString argumentText(const QStringList &arguments) { return arguments.mid(1).join(u' '); }

QString argumentText(int argc, const char *const argv[])
{
    // Decoded as QCoreApplication decodes them.
    QStringList arguments;
    // Index 0, the program name, is kept here and dropped by the QStringList overload.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return argumentText(arguments);
}

std::optional<QString> namedDataFolder(const QString &argumentText)
{
    if (argumentText.size() <= 3)
        return std::nullopt;
    // A quoted text loses its first and last character, so "\"/tmp/x\"" becomes "/tmp/x"; the last
    // character is dropped whether or not it is a quote.
    if (argumentText.startsWith(u'"'))
        return argumentText.mid(1, argumentText.size() - 2);
    return argumentText;
}

std::optional<QString> answerWithoutWindow(const QString &argumentText)
{
    if (argumentText == u"--version")
        return QStringLiteral("kolven %1.%2.%3\n")
            .arg(KOLVEN_VERSION_MAJOR)
            .arg(KOLVEN_VERSION_MINOR)
            .arg(KOLVEN_VERSION_PATCH);
    if (argumentText == u"--help")
        return QStringLiteral("Usage: kolven [FOLDER]\n"
                              "\n"
                              "Shows the day's schedule from FOLDER/KOLVEN.DAT, creating the file on the first run.\n"
                              "\n"
                              "Everything after the program name is FOLDER, blanks and leading dashes included;\n"
                              "a FOLDER in double quotes loses them. A FOLDER of 3 characters or fewer is\n"
                              "ignored. Without FOLDER, the per-user data folder is used (~/.local/share/kolven\n"
                              "on Linux), or the program's own folder when it already holds KOLVEN.DAT.\n"
                              "A folder named --help or --version is given as ./--help or ./--version.\n"
                              "\n"
                              "  --help     print this text\n"
                              "  --version  print the version\n");
    return std::nullopt;
}

QString caption(int major, int minor, int patch)
{
    // Example: 1, 2, 3 gives 1 + 0.2 + 0.03 = 1.23, so "Kolven 1.23"; a minor of 10 or more
    // carries into the whole part.
    return QStringLiteral("Kolven ") + QString::number(major + minor * 0.1 + patch * 0.01, 'f', 2);
}

QString programCaption() { return caption(KOLVEN_VERSION_MAJOR, KOLVEN_VERSION_MINOR, KOLVEN_VERSION_PATCH); }

} // namespace commandline
