#pragma once

#include <QMessageBox>

class FrameWatch;

// A message box as the program shows them: its text in lines broken between
// words, each narrow enough that Qt never wraps it again (Qt wraps Japanese
// at any character, inside words too), and its frame centred on its owner's.
class MessageBox : public QMessageBox {
    Q_OBJECT

public:
    MessageBox(Icon icon, const QString &text, StandardButtons buttons, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    [[nodiscard]] int lineWidth();

    QString m_text;
    FrameWatch *m_frame;
};
