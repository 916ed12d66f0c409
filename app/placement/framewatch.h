#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

// Follows the frame that the window manager draws around a top-level widget.
//
// On X11 the frame is the one the manager tells in _NET_FRAME_EXTENTS, and a
// change of that property is told at once. Elsewhere it is Qt's reading,
// which Qt learns only once the window is shown and tells nobody; so the
// window's own events (resize, move, expose, state change) are watched too.
// Without a window manager, or under one that never tells the frame, the
// frame stays empty and the outer geometry is the widget's own.
class FrameWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Creates the widget's native window, whose events are watched.
    explicit FrameWatch(QWidget *window);
    ~FrameWatch() override;

    // The frame's widths on each side; empty until the window manager tells.
    [[nodiscard]] QMargins margins() const { return m_margins; }

    // The widget's geometry with the frame around it.
    [[nodiscard]] QRect outerGeometry() const;

    // The frame the window manager tells for any top-level widget; empty when none.
    [[nodiscard]] static QMargins marginsOf(const QWidget *window);

    // The geometry that puts the frame's outer edge on the given rectangle.
    [[nodiscard]] QRect innerFor(const QRect &outer) const { return outer.marginsRemoved(m_margins); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // The frame's margins changed; the widget's geometry is already the new one.
    void marginsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();
    void checkLater();

    QWidget *m_window;
    QMargins m_margins;
};
