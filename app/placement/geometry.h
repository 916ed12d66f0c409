#pragma once

#include <QRect>
#include <QSizeF>
#include <QString>

#include <optional>

class QWidget;

// The window's sizes and places in twips: the layout constants, where the
// controls go, where the window starts, how sizes are read from and written
// to the settings, and the conversion to pixels.
namespace geometry {

// The main window's layout constants in twips, fixed once at start-up.
struct Constants {
    int BtnWidth = 0;
    int BtnHeight = 0;
    int DefHeight = 0;
    int DefWidth = 0;
    int TextMinHeight = 0;
    int FormMargin = 0;
    int BtnCount = 0;
    int BtnPitch = 0;
    int FormMinWidth = 0;
    int FormMinHeight = 0;
};

// The layout constants, set in the order the layout rule builds on them.
[[nodiscard]] Constants layoutConstants();

// A rectangle in twips: a control's in the window's client area, or the
// window's outer one on the screen.
struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const Rect &, const Rect &) = default;
};

// Where the text box and the four buttons go for a window of the given
// outer size. The buttons are BtnWidth x BtnHeight from start-up on.
struct Arrangement {
    Rect text;
    Rect calender;
    Rect edit;
    Rect option;
    Rect quit;
};

[[nodiscard]] Arrangement arrange(double windowWidth, double windowHeight, const Constants &c);

// The outer size the layout is worked out for, in twips: the inside with the
// frame around it. The layout leaves room for a frame of 120 x 400 twips; a
// thicker one (a tall title bar) counts as only that much, so that no control
// reaches past the inside. No frame leaves the inside as it is.
[[nodiscard]] QSizeF layoutSize(const QSizeF &inside, const QSizeF &frame);

// A twips value rounded to a whole number, halves to the even neighbour.
[[nodiscard]] int toWhole(double twips);

// What the settings say about the window at start-up, in twips.
struct PlacementInput {
    int width = 0;
    int height = 0;
    std::optional<double> top; // nothing when the position is not remembered
    std::optional<double> left;
    double screenWidth = 0;
    double screenHeight = 0;
};

// The window's outer geometry in twips after centring and keeping it on the
// screen.
struct Placement {
    double top = 0;
    double left = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Placement &, const Placement &) = default;
};

// Centres the window unless a position is remembered, then moves a top or
// left at or below 0 to 2 and shrinks, or at the smallest size shifts, a
// window that reaches past the screen's right or bottom edge.
[[nodiscard]] Placement placeWindow(const PlacementInput &in, const Constants &c);

// A remembered width or height: the number at the start of text, rounded
// halves to even (0 when text does not start with a number).
[[nodiscard]] int sizeFromSetting(const QString &text);

// How a window size or position is written to the settings: plain decimal
// text of the single-precision value, a fraction only when it has one.
[[nodiscard]] QString settingNumber(double twips);

// Twips per pixel on the widget's screen: 1440 / its logical DPI (15 at 96).
[[nodiscard]] double perPixel(const QWidget *widget);

[[nodiscard]] int toPixels(double twips, double perPixel);
[[nodiscard]] QRect toPixels(const Rect &rect, double perPixel);

} // namespace geometry
