#include "app/placement/keptplacement.h"

#include <cstdlib>

namespace {

bool near(int a, int b, int slack) { return std::abs(a - b) <= slack; }

} // namespace

geometry::Rect KeptPlacement::toWrite(const QRect &inside, const QRect &frame, double perPixel, int slack) const
{
    geometry::Rect w{frame.left() * perPixel, frame.top() * perPixel, frame.width() * perPixel,
                     frame.height() * perPixel};
    if (!m_inside)
        return w;
    if (near(inside.width(), m_inside->width(), slack) && near(inside.height(), m_inside->height(), slack)) {
        w.width = m_placed.width;
        w.height = m_placed.height;
    }
    if (near(inside.left(), m_inside->left(), slack) && near(inside.top(), m_inside->top(), slack)) {
        w.top = m_placed.top;
        w.left = m_placed.left;
    }
    return w;
}
