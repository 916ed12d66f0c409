#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

#include <functional>

class QWidget;

// Follows the frame that the window manager draws around a top-level widget.
//
// Qt learns the frame only once the window is mapped, and tells nobody when
// it does; this watches the window's own events (resize, move, expose, state
// change) and calls back whenever the frame it reads has changed. Without a
// window manager, or under one that never tells the frame, the frame stays
// empty and the outer geometry is the widget's own.
class FrameWatch : public QObject {
    Q_OBJECT

public:
    // Creates the widget's native window, whose events are watched.
    FrameWatch(QWidget *window, std::function<void()> changed);

    // The frame's widths on each side; empty until the window manager tells.
    [[nodiscard]] QMargins margins() const { return m_margins; }

    // The widget's geometry with the frame around it.
    [[nodiscard]] QRect outerGeometry() const;

    // The frame Qt knows for any top-level widget; empty when none.
    [[nodiscard]] static QMargins marginsOf(const QWidget *window);

    // The geometry that puts the frame's outer edge on the given rectangle.
    [[nodiscard]] QRect innerFor(const QRect &outer) const { return outer.marginsRemoved(m_margins); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();

    QWidget *m_window;
    std::function<void()> m_changed;
    QMargins m_margins;
};
