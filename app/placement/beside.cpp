#include "app/placement/beside.h"

#include <QPoint>
#include <QtGlobal>

#include <optional>

namespace beside {

namespace {

// One past the rectangle's right and bottom edges (QRect's right() and
// bottom() are its last pixels).
int endX(const QRect &r) { return r.x() + r.width(); }
int endY(const QRect &r) { return r.y() + r.height(); }

// The rectangle moved as little as it takes to lie on the area; one larger
// than the area keeps its top left corner on the area's.
QRect onArea(QRect r, const QRect &area)
{
    r.moveLeft(qMax(area.x(), qMin(r.x(), endX(area) - r.width())));
    r.moveTop(qMax(area.y(), qMin(r.y(), endY(area) - r.height())));
    return r;
}

qint64 cover(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return qint64(common.width()) * common.height();
}

qint64 distanceSquared(const QPoint &a, const QPoint &b)
{
    const qint64 dx = a.x() - b.x();
    const qint64 dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// The first of the four sides, in the rule's order, with room for the window.
std::optional<QRect> besideOwner(const QSize &size, const Input &in)
{
    const QRect &o = in.owner;
    const QPoint corners[] = {
        {endX(o), o.y()}, {o.x() - size.width(), o.y()}, {o.x(), endY(o)}, {o.x(), o.y() - size.height()}};
    for (const QPoint &corner : corners) {
        const QRect r = onArea(QRect(corner, size), in.area);
        if (in.area.contains(r) && !r.intersects(o))
            return r;
    }
    return std::nullopt;
}

// The place on the area that covers the least of the owner and nothing of
// keepClear; nothing when every place covers keepClear. How much of the
// owner a place covers is the product of how much its columns and its rows
// overlap the owner's, each growing then shrinking as the window moves
// along; so the least cover lies at an end of a free stretch: at the
// area's edges or against keepClear. The owner's edges are tried too, for
// a place in line with it among equal covers.
std::optional<QRect> leastCover(const QSize &size, const Input &in)
{
    const QRect &o = in.owner;
    const QRect &k = in.keepClear;
    const int w = size.width();
    const int h = size.height();
    const int xs[] = {in.area.x(), endX(in.area) - w, k.x() - w, endX(k), o.x() - w, endX(o)};
    const int ys[] = {in.area.y(), endY(in.area) - h, k.y() - h, endY(k), o.y() - h, endY(o), o.y()};
    const QPoint rightSide(endX(o), o.y());

    std::optional<QRect> best;
    qint64 bestCover = 0;
    qint64 bestDistance = 0;
    for (const int x : xs) {
        for (const int y : ys) {
            const QRect r = onArea(QRect(x, y, w, h), in.area);
            if (!in.area.contains(r) || r.intersects(k))
                continue;
            const qint64 c = cover(r, o);
            const qint64 d = distanceSquared(r.topLeft(), rightSide);
            if (!best || c < bestCover || (c == bestCover && d < bestDistance)) {
                best = r;
                bestCover = c;
                bestDistance = d;
            }
        }
    }
    return best;
}

// The largest size, up to size and down to smallest, that some place keeps
// clear of keepClear: the size bounded by the largest stretch of the area
// above, below, left or right of it.
std::optional<QSize> shrunkBeside(const QSize &size, const Input &in)
{
    const QRect &a = in.area;
    const QRect &k = in.keepClear;
    const QSize rooms[] = {{a.width(), k.y() - a.y()},
                           {a.width(), endY(a) - endY(k)},
                           {k.x() - a.x(), a.height()},
                           {endX(a) - endX(k), a.height()}};
    std::optional<QSize> best;
    for (const QSize &room : rooms) {
        const QSize fits = size.boundedTo(room);
        if (fits.width() < in.smallest.width() || fits.height() < in.smallest.height())
            continue;
        if (!best || qint64(fits.width()) * fits.height() > qint64(best->width()) * best->height())
            best = fits;
    }
    return best;
}

} // namespace

QRect place(const Input &in)
{
    const QSize size = in.wanted.boundedTo(in.area.size()).expandedTo(in.smallest);
    if (const std::optional<QRect> r = besideOwner(size, in))
        return *r;
    if (const std::optional<QRect> r = leastCover(size, in))
        return *r;
    if (const std::optional<QSize> shrunk = shrunkBeside(size, in)) {
        if (const std::optional<QRect> r = leastCover(*shrunk, in))
            return *r;
    }
    // A screen too small for the window at its smallest beside keepClear:
    // it lies at the area's top left corner.
    return onArea(QRect(in.area.topLeft(), size), in.area);
}

} // namespace beside
