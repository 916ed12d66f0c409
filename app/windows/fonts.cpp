/*
 * Builds the program's two Japanese fonts from family lists that Qt tries in order: the
 * native-script name, its Latin name, then a Noto font. Only the fixed-pitch one adds a TypeWriter
 * style hint.
 */
#include "app/windows/fonts.h"

#include <QStringList>

namespace fonts {

namespace {

QFont font(const QStringList &families, double pointSize)
{
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(pointSize);
    return f;
}

} // namespace

QFont proportional(double pointSize)
{
    return font(
        {QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("Noto Sans CJK JP")},
        pointSize);
}

QFont fixedPitch(double pointSize)
{
    QFont f = font(
        {QString::fromUtf8("ＭＳ ゴシック"), QStringLiteral("MS Gothic"), QStringLiteral("Noto Sans Mono CJK JP")},
        pointSize);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

} // namespace fonts
