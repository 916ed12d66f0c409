#pragma once

#include "app/placement/geometry.h"

#include <QRect>
#include <QSizeF>

#include <optional>

// The twips start-up placed the window at, and the inside the window had once
// it lay there. Twips and pixels do not map one to one (a scaled screen, a
// frame whose width is no whole number of Qt's pixels), so numbers measured
// from the window would drift from those read at start-up; while the window
// keeps that inside's size, or its place, the numbers read are written back.
class KeptPlacement {
public:
    // remembered is the size the settings held, in twips as written there:
    // where start-up shrank it to fit this screen, that, not the shrunk
    // size, is the user's.
    void setPlacement(const geometry::Placement &placed, const QSizeF &remembered)
    {
        m_placed = placed;
        m_remembered = remembered;
    }

    // The window now lies where and as large as it was placed, with this inside.
    void setLying(const QRect &inside) { m_inside = inside; }

    // The window never came to lie as placed: only measured numbers hold.
    void forget() { m_inside.reset(); }

    // The window system gives the window its sizes itself (a tiling
    // compositor's tiles), so no size the window takes is the user's.
    void sizedBySystem() { m_sizedBySystem = true; }

    [[nodiscard]] bool knowsLying() const { return m_inside.has_value(); }

    // What to write for the outer geometry of a window whose inside and outer frame are now as
    // given, in Qt's pixels: the placed twips for what did not change since
    // it lay as placed (size, place), the measured frame for the rest. slack
    // is how many of Qt's pixels the window system may round the inside it
    // was given by: on a screen scaled by a fraction (1.5), 1.
    [[nodiscard]] geometry::Rect toWrite(const QRect &inside, const QRect &frame, double perPixel, int slack) const;

private:
    geometry::Placement m_placed;
    QSizeF m_remembered;
    std::optional<QRect> m_inside;
    bool m_sizedBySystem = false;
};
