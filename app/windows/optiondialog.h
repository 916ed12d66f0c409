#pragma once

#include "app/appsettings.h"
#include "app/environment.h"

#include "schedule/datafolder.h"

#include <QDialog>

#include <QString>

class FrameWatch;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The options dialog: remember the window's size and position, the calendar
// command (and which calendar 暦 opens with it), and a one-time clean-up of
// old entries. Each opening reads the settings afresh; OK writes those the
// user changed, cancel writes nothing. The window shows the schedule again
// after OK, and after a clean-up.
//
// The names of the controls and handlers are fixed: the settings keys and the
// tests find the controls by their objectName.
class frmOPTION : public QDialog {
    Q_OBJECT

public:
    // The files a clean-up works on, and the after-days it counts with.
    struct CleanFiles {
        schedule::DataPaths paths;
        int noticeAfter = 0;
    };

    frmOPTION(const Environment &environment, CleanFiles files, QWidget *parent = nullptr);

    // Whether OK ran a clean-up, whatever its result.
    [[nodiscard]] bool cleaned() const { return m_cleaned; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void cmdCalender_Click();
    void cmdOK_Click();
    void cmdEXIT_Click();
    void commandEdited();

    void place(QWidget *control, int left, int top, int width, int height);

    const Environment &m_env;
    CleanFiles m_files;
    bool m_cleaned = false;
    QString m_chosenFile;         // empty at each opening, then the last file chosen
    appsettings::Options m_shown; // as read at the opening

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
