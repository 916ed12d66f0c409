#pragma once

namespace layout {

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

// A rectangle in twips: left and top in the window's client area.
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

// A twips value rounded to a whole number, halves to the even neighbour.
[[nodiscard]] int toWhole(double twips);

} // namespace layout
