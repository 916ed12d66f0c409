#pragma once

#include "start.h"

#include <QDialog>

#include <functional>

class FrameWatch;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The options dialog: remember the window's size and position, the calendar
// command, and a one-time clean-up of old entries. Each opening reads the
// settings afresh; OK writes them, cancel writes nothing.
class frmOPTION : public QDialog {
    Q_OBJECT

public:
    // refreshView shows today's schedule in the main window again.
    frmOPTION(const Start::Environment &environment, const Start::Shared &shared, std::function<void()> refreshView,
              QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void cmdCalender_Click();
    void cmdOK_Click();
    void cmdEXIT_Click();

    void place(QWidget *control, int left, int top, int width, int height);
    void centreOnOwner();

    const Start::Environment &m_env;
    const Start::Shared &m_start;
    std::function<void()> m_refreshView;
    QString m_chosenFile; // empty at each opening, then the last file chosen

    QCheckBox *chkSIZE;
    QCheckBox *chkPOSITION;
    QLabel *lblCalender;
    QPushButton *cmdCalender;
    QLineEdit *txtCalender;
    QCheckBox *chkClean;
    QPushButton *cmdOK;
    QPushButton *cmdEXIT;
    FrameWatch *m_frame;
};
