#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QRect>

class FrameWatch;
class QWidget;

// Shows a window of the owner's beside it: placed by beside::place the
// first time it opens, and where it was left every time after while the
// program runs. Where the window system places windows itself, it only
// shows the window.
class PlacedBeside : public QObject {
    Q_OBJECT

public:
    // window is owned by the owner whose frame ownerFrame follows;
    // keepClear are the owner's controls it never covers. Lives as long as
    // window does, and watches its frame from now on.
    PlacedBeside(QWidget *window, const FrameWatch *ownerFrame, QList<const QWidget *> keepClear);

    // Shows, raises and activates the window; one already shown is not moved.
    void show();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(const QMargins &frame);
    void frameChanged();
    [[nodiscard]] QRect keepClearOnScreen() const;

    QWidget *m_window;
    FrameWatch *m_frame;
    const FrameWatch *m_ownerFrame;
    QList<const QWidget *> m_keepClear;
    bool m_opened = false;
    // Placed with the owner's frame standing in for its own, not yet told,
    // while it is open for the first time: its own frame, once told, places
    // it again.
    bool m_standIn = false;
};
