/*
 * Works out the main window's layout and start-up placement in twips, and turns twips into Qt's
 * pixels. The layout constants grow from a few base numbers; arrange sets the text box and the
 * buttons from the window's outer size. placeWindow takes the size and remembered place read from
 * the settings and keeps the window on the screen. Sizes go through toWhole when read and
 * settingNumber when written, and perPixel feeds toPixels for the widgets.
 */
#include "app/placement/geometry.h"

#include "files/numeric.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>

namespace geometry {

// Each derived value comes after its bases: BtnPitch = 750 + 80 = 830, FormMinWidth = 2 × 100 +
// 830 × 4 = 3520, FormMinHeight = 370 + 1400 = 1770.
Constants layoutConstants()
{
    Constants c;
    c.BtnWidth = 750;
    c.BtnHeight = 370;
    c.DefHeight = 3465;
    c.DefWidth = 7455;
    c.TextMinHeight = 1400;
    c.FormMargin = 100;
    c.BtnCount = 4;
    c.BtnPitch = c.BtnWidth + 80;
    c.FormMinWidth = 2 * c.FormMargin + c.BtnPitch * c.BtnCount;
    c.FormMinHeight = c.BtnHeight + c.TextMinHeight;
    return c;
}

// Clamping first keeps the cast in int's range, where a cast from an out-of-range double is
// undefined. 2.5 gives 2 and 3.5 gives 4.
int toWhole(double twips)
{
    // nearbyint rounds halves to even in the default rounding mode. No 16-bit
    // limit: a maximized window on a large screen is wider than 32767 twips.
    return static_cast<int>(std::nearbyint(std::clamp(twips, double(INT_MIN), double(INT_MAX))));
}

// The buttons share one row and step left from the right margin by BtnPitch. For 7455 × 3465:
// right = 7355, row = 2635, quit at 6525, calender at 4035; the text box is 7135 × 2455 at (100,
// 80). The 120 and 400 taken off are the frame allowance layoutSize uses.
Arrangement arrange(double windowWidth, double windowHeight, const Constants &c)
{
    const int right = toWhole(windowWidth - c.FormMargin);
    const int row = toWhole(windowHeight - c.BtnHeight - 60 - 400);
    const auto button = [&](int pitches) {
        return Rect{double(right - c.BtnPitch * pitches), double(row), double(c.BtnWidth), double(c.BtnHeight)};
    };
    Arrangement a;
    a.text = {double(c.FormMargin), 80, windowWidth - 2 * c.FormMargin - 120, windowHeight - c.BtnHeight - 240 - 400};
    a.calender = button(4);
    a.edit = button(3);
    a.option = button(2);
    a.quit = button(1);
    return a;
}

// boundedTo caps each side separately: a 16 × 600 frame counts as 16 × 400.
QSizeF layoutSize(const QSizeF &inside, const QSizeF &frame) { return inside + frame.boundedTo(QSizeF(120, 400)); }

Placement placeWindow(const PlacementInput &in, const Constants &c)
{
    Placement p;
    p.width = in.width;
    p.height = in.height;
    p.top = in.top.value_or(toWhole((in.screenHeight - p.height) / 2));
    p.left = in.left.value_or(toWhole((in.screenWidth - p.width) / 2));

    if (p.top <= 0)
        p.top = 2;
    if (p.left <= 0)
        p.left = 2;
    if (p.left + p.width > in.screenWidth) {
        p.width = toWhole(in.screenWidth - p.left);
        if (p.width < c.FormMinWidth) {
            p.left = in.screenWidth - c.FormMinWidth;
            p.width = c.FormMinWidth;
        }
    }
    if (p.top + p.height > in.screenHeight) {
        p.height = toWhole(in.screenHeight - p.top);
        if (p.height < c.FormMinHeight) {
            p.top = in.screenHeight - c.FormMinHeight;
            p.height = c.FormMinHeight;
        }
    }
    return p;
}

int sizeFromSetting(const QString &text) { return toWhole(files::readNumber(text)); }

QString settingNumber(double twips)
{
    // Seven significant digits: all that a single-precision value holds.
    return QString::number(double(float(twips)), 'g', 7);
}

// At 96 DPI this is 15 twips per pixel, at 144 DPI 10.
double perPixel(const QWidget *widget) { return 1440.0 / widget->screen()->logicalDotsPerInch(); }

// qRound rounds halves away from zero, unlike toWhole: 7455 twips at 15 per pixel give 497.
int toPixels(double twips, double perPixel) { return qRound(twips / perPixel); }

QRect toPixels(const Rect &rect, double perPixel)
{
    return {toPixels(rect.left, perPixel), toPixels(rect.top, perPixel), toPixels(rect.width, perPixel),
            toPixels(rect.height, perPixel)};
}

} // namespace geometry
