#include "layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace layout {

int toWhole(double twips)
{
    // nearbyint rounds halves to even in the default rounding mode. No 16-bit
    // limit: a maximized window on a large screen is wider than 32767 twips.
    return static_cast<int>(std::nearbyint(std::clamp(twips, double(INT_MIN), double(INT_MAX))));
}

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

} // namespace layout
