/*
 * Converts twips to pixels of a widget's screen: perPixel gives the divisor that toPixels takes,
 * each value rounded to the nearest pixel, so 1500 twips at 96 DPI are 100.
 */
#include "twips.h"

#include <QScreen>
#include <QWidget>

namespace twips {

double perPixel(const QWidget *widget)
{
    return 1440.0 / widget->screen()->logicalDotsPerInch();
}

int toPixels(double twips, double perPixel)
{
    return qRound(twips / perPixel);
}

QRect toPixels(const layout::Rect &rect, double perPixel)
{
    return {toPixels(rect.left, perPixel), toPixels(rect.top, perPixel), toPixels(rect.width, perPixel),
            toPixels(rect.height, perPixel)};
}

} // namespace twips
