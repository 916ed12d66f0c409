#pragma once

#include <QRect>
#include <QSize>

// Where a window opens beside its owner. Every rectangle is an outer one
// (the window manager's frame included), in Qt's pixels on the screen.
namespace beside {

struct Input {
    QRect owner;     // the owner's frame
    QRect keepClear; // the owner's controls the window never covers: its buttons
    QSize wanted;    // the window's outer size
    QSize smallest;  // the outer size the window may shrink to
    QRect area;      // the screen's area that windows may take
};

// The window's outer rectangle, wholly on the area: beside the owner on the
// right, else the left (tops in line), else below, else above (left edges in
// line), as near to that line as the area lets it. Where no side has room,
// the place that covers the least of the owner and none of keepClear; of
// equal covers, the one nearest the owner's right side. The window keeps
// its wanted size, shrunk to the area, not below smallest; and where even
// that covers keepClear wherever it goes, the largest size that fits in
// the area above, below, left or right of keepClear. A screen too small
// for the smallest size there: the area's top left corner.
[[nodiscard]] QRect place(const Input &in);

} // namespace beside
