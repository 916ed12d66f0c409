#pragma once

#include "layout.h"

#include <QRect>

class QWidget;

namespace twips {

// Twips per pixel on the widget's screen: 1440 / its logical DPI (15 at 96).
[[nodiscard]] double perPixel(const QWidget *widget);

[[nodiscard]] int toPixels(double twips, double perPixel);
[[nodiscard]] QRect toPixels(const layout::Rect &rect, double perPixel);

} // namespace twips
