#include "app/placement/keptplacement.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool near(int a, int b, int slack) { return std::abs(a - b) <= slack; }

} // namespace

geometry::Rect KeptPlacement::toWrite(const QRect &inside, const QRect &frame, double perPixel, int slack) const
{
    geometry::Rect w{frame.left() * perPixel, frame.top() * perPixel, frame.width() * perPixel,
                     frame.height() * perPixel};
    const bool resized = !m_inside || !near(inside.width(), m_inside->width(), slack)
                         || !near(inside.height(), m_inside->height(), slack);
    if (!resized || m_sizedBySystem) {
        // A remembered size below the smallest one was raised to it: the
        // window's size is what there is to keep.
        w.width = std::max<double>(m_placed.width, m_remembered.width());
        w.height = std::max<double>(m_placed.height, m_remembered.height());
    }
    if (m_inside && near(inside.left(), m_inside->left(), slack) && near(inside.top(), m_inside->top(), slack)) {
        w.top = m_placed.top;
        w.left = m_placed.left;
    }
    return w;
}
