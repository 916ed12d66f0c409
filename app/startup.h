#pragma once

#include "layout.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace startup {

// What the settings say about the window at start-up, in twips.
struct PlacementInput {
    int width = 0;
    int height = 0;
    std::optional<double> top;  // nothing when the position is not remembered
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
// left at or above 0 to 2 and shrinks, or at the smallest size shifts, a
// window that reaches past the screen's right or bottom edge.
[[nodiscard]] Placement placeWindow(const PlacementInput &in, const layout::Constants &c);

// A remembered width or height: the number at the start of text, rounded
// halves to even (0 when text does not start with a number).
[[nodiscard]] int sizeFromSetting(const QString &text);

// How a window size or position is written to the settings: plain decimal
// text of the single-precision value, a fraction only when it has one.
[[nodiscard]] QString settingNumber(double twips);

// The command line after the program name, as one text: the arguments after
// the first, joined by single blanks.
[[nodiscard]] QString argumentText(const QStringList &arguments);

// The same text from main's own argc and argv, every argument kept, also
// those QApplication would take as its own (-reverse, -style, -platform).
[[nodiscard]] QString argumentText(int argc, const char *const argv[]);

// The data folder the argument text names: the text itself when it is longer
// than 3 characters, without its first and last character when it starts
// with a double quote; nothing for a shorter text.
[[nodiscard]] std::optional<QString> namedDataFolder(const QString &argumentText);

// "Kolven " and major + minor / 10 + patch / 100 with two decimals.
[[nodiscard]] QString caption(int major, int minor, int patch);

// The caption of this program's version.
[[nodiscard]] QString programCaption();

} // namespace startup
