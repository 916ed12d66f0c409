#pragma once

#include "app/environment.h"
#include "app/placement/geometry.h"
#include "app/placement/keptplacement.h"

#include "schedule/datafile.h"
#include "schedule/editing.h"
#include "schedule/scheduletext.h"

#include <QRect>
#include <QWidget>

#include <optional>

class FileWatch;
class FrameWatch;
class MonthCalendar;
class PlacedBeside;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The main window: the schedule (or the data file being edited) above a row
// of four buttons.
//
// The names of the controls and handlers are fixed: the settings keys and the
// tests find the controls by their objectName.
//
// Sizes and positions follow the settings file in twips, converted through
// the screen's logical DPI. A window's width and height mean its outer size
// with the frame the window manager draws; its top and left are those of the
// frame. Where no window manager tells the frame, the outer size is the
// window's own.
class KOLVEN : public QWidget {
    Q_OBJECT

public:
    KOLVEN(const geometry::Constants &constants, Environment environment, QWidget *parent = nullptr);

    // Places the window, finds or creates the data file, shows the window
    // and starts the day-change timer. False when the program cannot go on;
    // the user has been told why.
    [[nodiscard]] bool Form_Load();

    // Shows the new day's schedule when the date has changed since the last
    // refresh; while the data file is being edited it waits.
    void Timer1_Timer();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Resize();
    void cmdEDIT_Click();
    void cmdQUIT_Click();
    void cmdCalender_Click();
    void cmdOPTION_Click();
    void openMonthCalendar();
    // The month calendar, while it is open, follows the data file and the day.
    void refreshMonthCalendar();
    // Shows the view again when another program changed the data file; the
    // text being edited is never replaced. A file gone, unreadable or with a
    // damaged header is told in the text box, without a message box, and
    // the view comes back once the file is right again.
    void dataFileChanged();

    void placeFromSettings();
    [[nodiscard]] bool openDataFile();
    // Where a view tells what is wrong with the data file: a message box for
    // start-up and the user's own commands, the text box for a refresh that
    // follows another program's change. At start-up a file that cannot be
    // read ends the program, and its box says so.
    enum class Telling { Box, BoxThenEnd, InText };
    bool showView(Telling telling = Telling::Box);
    bool showFileView(const schedule::FileView &shown, Telling telling);
    void showWholeText();
    void enterEditMode();
    [[nodiscard]] bool saveEditedText();
    void selectCharacter(const schedule::Unencodable &problem);
    void leaveEditMode();
    void setEditAppearance(bool editing);
    void focusText();
    void tellError(const QString &text);

    void frameChanged();
    void settlePlacement();
    void windowExposed();
    [[nodiscard]] QSize frameExtra() const;

    Environment m_env;
    const geometry::Constants m_layout;
    // Decided at start-up: the data file, the archive and the other files of
    // its folder; there from the time Form_Load has found them.
    std::optional<schedule::DataPaths> m_paths;
    // NoticeBefore and NoticeAfter: the defaults until a view reads a valid header.
    schedule::NoticeDays m_notice;
    // The data file as last read: the view and the month calendar are both
    // made from it, so that they never show two states of the file.
    schedule::LoadResult m_loaded;
    // The day the view was last built for; the timer builds it again on another.
    QDate LastShownDay;

    bool m_editing = false;
    bool m_saving = false;
    std::optional<schedule::DataEdit> m_edit; // while editing
    // What the view last showed: the file's bytes, or why it could not be read.
    std::optional<QByteArray> m_shownBytes;
    QString m_shownError;
    // While the window shows only the first lines of a long view, until it
    // has first been drawn: the lines above the view, for the whole text.
    std::optional<QString> m_wholeTextLead;
    // The sync tools' conflict copies beside the data file as last looked
    // for (at start-up and at each change of the folder), told above the
    // view; empty when there are none.
    QString m_conflictNote;
    // The outer rectangle start-up placed the window at, kept until the
    // window manager tells the frame that must fit around the window.
    std::optional<QRect> m_wantedFrame;
    int m_placements = 0;
    // Where it lay once placed, until the next change of frame.
    std::optional<QRect> m_placedFrame;
    QRect m_placedInside;
    // What quitting writes back while the user has not moved or resized it.
    KeptPlacement m_kept;
    bool m_placementFailed = false;

    QPlainTextEdit *Text1;
    QPushButton *cmdCalender;
    QPushButton *cmdEDIT;
    QPushButton *cmdOPTION;
    QPushButton *cmdQUIT;
    QListWidget *lstLIST;
    QTimer *Timer1;
    FileWatch *m_watch;
    FrameWatch *m_frame;
    MonthCalendar *m_calendar = nullptr; // made at its first opening
    // Opens it beside the window, clear of the buttons, first; where it was left after.
    PlacedBeside *m_calendarPlace = nullptr;
};
