#include "app/messages/messagebox.h"

#include "app/messages/linebreak.h"
#include "app/placement/centring.h"
#include "app/placement/framewatch.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScreen>

MessageBox::MessageBox(Icon icon, const QString &text, StandardButtons buttons, QWidget *parent)
    : QMessageBox(icon, QStringLiteral("Kolven"), QString(), buttons, parent),
      m_text(text),
      m_frame(new FrameWatch(this))
{
    connect(m_frame, &FrameWatch::marginsChanged, this, [this] { centreOnOwner(this, m_frame->margins()); });
    // A path or a line of the data file may hold what looks like markup.
    setTextFormat(Qt::PlainText);
}

void MessageBox::showEvent(QShowEvent *event)
{
    const QFontMetrics metrics(findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->font());
    const int width = lineWidth();
    setText(linebreak::lines(m_text, width, [&metrics](QStringView s) {
                return metrics.horizontalAdvance(s.toString());
            }).join(u'\n'));
    // Sizes the box for its text.
    QMessageBox::showEvent(event);
    centreOnOwner(this, m_frame->margins());
}

// Qt leaves the lines of a box as they are while the box is at most half
// the screen and 500 pixels wide; this is what that leaves for the text,
// beside the icon and the margins. They are measured with a line wider than
// any row of buttons.
int MessageBox::lineWidth()
{
    const int widest = qMin(screen()->availableGeometry().width() / 2, 500);
    auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    label->setWordWrap(false);
    const QFontMetrics metrics(label->font());
    const QString probe(widest / qMax(1, metrics.horizontalAdvance(u'0')) + 1, u'0');
    setText(probe);
    layout()->activate();
    return widest - (layout()->totalMinimumSize().width() - metrics.horizontalAdvance(probe));
}
