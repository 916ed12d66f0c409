/*
 * Turns start-up settings and the command line into a window placement, setting text, a data
 * folder and the window caption. placeWindow works in twips and uses the layout constants only for
 * the smallest window size. The two argumentText overloads give the command line as one text, the
 * form namedDataFolder takes.
 */
#include "startup.h"

#include "schedule/numeric.h"

namespace startup {

Placement placeWindow(const PlacementInput &in, const layout::Constants &c)
{
    Placement p;
    p.width = in.width;
    p.height = in.height;
    // A position not remembered is centred, e.g. a 6000-twip-high window on a 9000-twip screen
    // gets top (9000 - 6000) / 2 = 1500.
    p.top = in.top.value_or(layout::toWhole((in.screenHeight - p.height) / 2));
    p.left = in.left.value_or(layout::toWhole((in.screenWidth - p.width) / 2));

    // A centred window larger than the screen lands here too: height 10000 on a 9000 screen gives
    // top -500, then 2.
    if (p.top <= 0)
        p.top = 2;
    if (p.left <= 0)
        p.left = 2;
    // Shrinks the window to what is left of the screen; below FormMinWidth it takes that width and
    // ends at the screen's right edge instead.
    if (p.left + p.width > in.screenWidth) {
        p.width = layout::toWhole(in.screenWidth - p.left);
        if (p.width < c.FormMinWidth) {
            p.left = in.screenWidth - c.FormMinWidth;
            p.width = c.FormMinWidth;
        }
    }
    if (p.top + p.height > in.screenHeight) {
        p.height = layout::toWhole(in.screenHeight - p.top);
        if (p.height < c.FormMinHeight) {
            p.top = in.screenHeight - c.FormMinHeight;
            p.height = c.FormMinHeight;
        }
    }
    return p;
}

int sizeFromSetting(const QString &text)
{
    return layout::toWhole(schedule::readNumber(text));
}

QString settingNumber(double twips)
{
    // Seven significant digits: all that a single-precision value holds.
    return QString::number(double(float(twips)), 'g', 7);
}

QString argumentText(const QStringList &arguments)
{
    // mid(1) drops the program name, so a list holding only that name gives an empty text.
    return arguments.mid(1).join(u' ');
}

QString argumentText(int argc, const char *const argv[])
{
    // Decoded as QCoreApplication decodes them.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return argumentText(arguments);
}

std::optional<QString> namedDataFolder(const QString &argumentText)
{
    if (argumentText.size() <= 3)
        return std::nullopt;
    // The last character is dropped whether or not it is a quote: "\"C:\\data\"" gives C:\data.
    if (argumentText.startsWith(u'"'))
        return argumentText.mid(1, argumentText.size() - 2);
    return argumentText;
}

QString caption(int major, int minor, int patch)
{
    // For 1, 2, 3 this is 1 + 0.2 + 0.03, written "Kolven 1.23".
    return QStringLiteral("Kolven ") + QString::number(major + minor * 0.1 + patch * 0.01, 'f', 2);
}

QString programCaption()
{
    return caption(KOLVEN_VERSION_MAJOR, KOLVEN_VERSION_MINOR, KOLVEN_VERSION_PATCH);
}

} // namespace startup
