#include "app/windows/kolvenwindow.h"

#include "app/appsettings.h"
#include "app/commandline.h"
#include "app/messages/dialogs.h"
#include "app/placement/centring.h"
#include "app/placement/framewatch.h"
#include "app/placement/placedbeside.h"
#include "app/placement/windowsystem.h"
#include "app/programs/calendarchoice.h"
#include "app/programs/calendarcommand.h"
#include "app/programs/startfailure.h"
#include "app/windows/accessibility.h"
#include "app/windows/commandbutton.h"
#include "app/windows/filewatch.h"
#include "app/windows/fonts.h"
#include "app/windows/monthcalendar.h"
#include "app/windows/offthread.h"
#include "app/windows/optiondialog.h"

#include "files/numeric.h"
#include "schedule/conflictcopies.h"
#include "schedule/datafolder.h"
#include "schedule/editing.h"
#include "schedule/scheduletext.h"
#include "schedule/sharedfolder.h"
#include "settings/profile.h"
#include "wording/schedule.h"
#include "wording/settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace {

const QString EditCaption = QStringLiteral("編集(&E)");
const QString SaveCaption = QStringLiteral("保存(&S)");

// More than the text box shows on any screen: lines, and characters for
// lines that wrap.
constexpr schedule::ViewLimit FirstScreen{400, 200000};

} // namespace

KOLVEN::KOLVEN(const geometry::Constants &constants, Environment environment, QWidget *parent)
    : QWidget(parent),
      m_env(std::move(environment)),
      m_layout(constants),
      Text1(new QPlainTextEdit(this)),
      cmdCalender(new CommandButton(QStringLiteral("暦(&C)"), this)),
      cmdEDIT(new CommandButton(EditCaption, this)),
      cmdOPTION(new CommandButton(QStringLiteral("設定(&O)"), this)),
      cmdQUIT(new CommandButton(QStringLiteral("終了(&Q)"), this)),
      lstLIST(new QListWidget(this)),
      Timer1(new QTimer(this)),
      m_watch(new FileWatch(this)),
      m_frame(new FrameWatch(this))
{
    accessibility::describeWindows();
    setObjectName(QStringLiteral("KOLVEN"));
    setFont(fonts::proportional(11.25));

    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(fonts::fixedPitch(9.75));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the buttons, so that no tab is typed into the data.
    Text1->setTabChangesFocus(true);
    Text1->installEventFilter(this);

    const std::pair<QPushButton *, const char *> buttons[] = {
        {cmdCalender, "cmdCalender"}, {cmdEDIT, "cmdEDIT"}, {cmdOPTION, "cmdOPTION"}, {cmdQUIT, "cmdQUIT"}};
    for (const auto &[button, name] : buttons) {
        button->setObjectName(QLatin1String(name));
        button->setFont(fonts::proportional(9));
        // Enter presses the button that has the focus, as on a dialog.
        button->setAutoDefault(true);
    }
    // Outside a dialog an auto-default button gives up its default role when
    // it loses the focus; the quit button must keep it.
    cmdQUIT->setAutoDefault(false);

    // Kept for its name and cleared by every view and edit text; never
    // shown, and nothing reads its items back, so it holds none.
    lstLIST->setObjectName(QStringLiteral("lstLIST"));
    lstLIST->setFont(fonts::fixedPitch(9));
    lstLIST->hide();

    Timer1->setObjectName(QStringLiteral("Timer1"));
    // About once a minute (65535 ms, the largest 16-bit interval): a new day
    // shows up to 65.5 s after midnight, soon enough for a list of days,
    // while the clock is read only once a minute.
    Timer1->setInterval(65535);

    connect(cmdCalender, &QPushButton::clicked, this, &KOLVEN::cmdCalender_Click);
    connect(cmdEDIT, &QPushButton::clicked, this, &KOLVEN::cmdEDIT_Click);
    connect(cmdOPTION, &QPushButton::clicked, this, &KOLVEN::cmdOPTION_Click);
    connect(cmdQUIT, &QPushButton::clicked, this, &KOLVEN::cmdQUIT_Click);
    connect(Timer1, &QTimer::timeout, this, &KOLVEN::Timer1_Timer);
    connect(m_watch, &FileWatch::changed, this, &KOLVEN::dataFileChanged);
    connect(m_frame, &FrameWatch::marginsChanged, this, &KOLVEN::frameChanged);

    setEditAppearance(false);
    // Its first showing tells what the window system made of the placement.
    windowHandle()->installEventFilter(this);
}

bool KOLVEN::Form_Load()
{
    placeFromSettings();
    setWindowTitle(commandline::programCaption());
    if (!openDataFile())
        return false;
    m_watch->watch(m_paths->data, m_paths->folder, schedule::isSharedFolder(m_paths->folder));
    show();
    Text1->setFocus();
    showWholeText();
    Timer1->start();
    return true;
}

// A long view takes longer to go into the text box than the window takes
// to show: the window first shows with the lines of one screen, and the
// whole text follows once they are drawn. The user's keys and clicks wait
// meanwhile, as the window is not theirs until Form_Load returns.
void KOLVEN::showWholeText()
{
    if (!m_wholeTextLead)
        return;
    QElapsedTimer waited;
    waited.start();
    // A window system that never shows the window (no compositor answers)
    // keeps it waiting half a second at most.
    while (!windowHandle()->isExposed() && waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 50);
    if (windowHandle()->isExposed())
        repaint();
    // A change of the data file meanwhile has shown a view of its own.
    if (!m_wholeTextLead || !m_loaded.file)
        return;
    // Made again rather than kept from the first lines: what a long view
    // reads would be held while the window is first drawn, and the memory
    // it leaves would stay with the program.
    QString text = schedule::cappedViewText(*m_loaded.file, LastShownDay, m_notice).text;
    text.prepend(*std::exchange(m_wholeTextLead, std::nullopt));
    Text1->setPlainText(text);
}

void KOLVEN::placeFromSettings()
{
    const geometry::Constants &c = m_layout;
    const QString &ini = m_env.iniFile;

    geometry::PlacementInput in;
    in.width = c.DefWidth;
    in.height = c.DefHeight;
    QSizeF remembered(c.DefWidth, c.DefHeight);
    if (appsettings::isOn(ini, appsettings::LastSize)) {
        const QString width = appsettings::shortValue(ini, appsettings::Width, QString::number(c.DefWidth));
        const QString height = appsettings::shortValue(ini, appsettings::Height, QString::number(c.DefHeight));
        in.width = geometry::sizeFromSetting(width);
        in.height = geometry::sizeFromSetting(height);
        remembered = {files::readNumber(width), files::readNumber(height)};
    }
    if (appsettings::isOn(ini, appsettings::Position) && windowsystem::placesWindows()) {
        in.top = files::readNumber(appsettings::shortValue(ini, appsettings::Top, QStringLiteral("0")));
        in.left = files::readNumber(appsettings::shortValue(ini, appsettings::Left, QStringLiteral("0")));
    }
    const double perPixel = geometry::perPixel(this);
    const QRect area = windowsystem::placementArea(this);
    in.screenWidth = area.width() * perPixel;
    in.screenHeight = area.height() * perPixel;
    const geometry::Placement p = geometry::placeWindow(in, c);
    // No smaller than the resize rule lets it be.
    m_kept.setPlacement({p.top, p.left, std::max(p.width, c.FormMinWidth), std::max(p.height, c.FormMinHeight)},
                        remembered);
    // A compositor sizes windows itself (a tiling one gives each its tile, and
    // halves it when another window comes) and tells no program whether a
    // size came from the user or from its own layout: none is written.
    if (!windowsystem::placesWindows())
        m_kept.sizedBySystem();

    const QRect outer(geometry::toPixels(p.left, perPixel), geometry::toPixels(p.top, perPixel),
                      geometry::toPixels(p.width, perPixel), geometry::toPixels(p.height, perPixel));
    // An X11 window manager tells the frame only once the window is shown;
    // until then the inside takes the outer rectangle.
    if (m_frame->margins().isNull())
        m_wantedFrame = outer;
    setGeometry(m_frame->innerFor(outer));
    // The native window, made early to ask the window manager for its frame,
    // keeps its first geometry while the widget is hidden; a box shown before
    // the window would bring that geometry back to the widget.
    windowHandle()->setGeometry(geometry());
    const bool maximized = appsettings::shortValue(ini, appsettings::Window, QStringLiteral("0")) == u"MAX";
    setPlannedFrame(this, maximized ? screen()->availableGeometry() : outer);
    if (maximized)
        setWindowState(Qt::WindowMaximized);
}

bool KOLVEN::openDataFile()
{
    const schedule::DataFiles files = schedule::prepareDataFiles(commandline::namedDataFolder(m_env.argumentText),
                                                                 m_env.programFolder);
    if (files.error) {
        tellError(wording::say(*files.error) + QStringLiteral("プログラムを終了します。"));
        return false;
    }
    m_paths = files.paths;
    m_notice = {};
    m_conflictNote = wording::conflictCopiesNote(schedule::conflictCopiesBeside(*m_paths));
    if (!files.created)
        return showView(Telling::BoxThenEnd);
    m_loaded = schedule::readDataFile(m_paths->data);
    Text1->setPlainText(QDir::toNativeSeparators(m_paths->data) + QStringLiteral(" を作成しました。\r\n")
                        + QStringLiteral("編集ボタンを押してデータを作成してください。"));
    // The first-run message stands for today's view.
    LastShownDay = m_env.today();
    return true;
}

// Shows today's schedule; false when the data file could not be read, which
// the user is told and the text box says instead of an empty schedule.
bool KOLVEN::showView(Telling telling)
{
    LastShownDay = m_env.today();
    m_loaded = schedule::readDataFile(m_paths->data);
    // Before the window first shows, the rest of a long view waits for
    // showWholeText.
    const schedule::ViewLimit first = isVisible() ? schedule::WholeView : FirstScreen;
    const bool shown = showFileView(schedule::viewOfFile(m_loaded, LastShownDay, m_notice, std::nullopt, first),
                                    telling);
    refreshMonthCalendar();
    return shown;
}

bool KOLVEN::showFileView(const schedule::FileView &shown, Telling telling)
{
    lstLIST->clear();
    m_wholeTextLead.reset();
    if (!shown.view) {
        m_shownBytes.reset();
        m_shownError = wording::say(*shown.error);
        Text1->setPlainText(m_shownError);
        if (telling == Telling::Box)
            tellError(m_shownError);
        else if (telling == Telling::BoxThenEnd)
            tellError(m_shownError + QStringLiteral("プログラムを終了します。"));
        return false;
    }
    m_shownBytes = shown.bytes;
    m_shownError.clear();
    // A view can run to millions of lines; the window shows the first of them.
    m_notice = shown.view->notice;
    QString lead;
    if (!m_conflictNote.isEmpty())
        lead = m_conflictNote + u'\n';
    if (shown.view->headerDamaged && telling == Telling::InText)
        lead += wording::DamagedHeaderMessage.toString() + u'\n';
    Text1->setPlainText(lead + shown.view->text);
    if (!shown.view->whole)
        m_wholeTextLead = std::move(lead);
    if (shown.view->headerDamaged && telling != Telling::InText)
        m_env.dialogs->tell(this, QMessageBox::Warning, wording::DamagedHeaderMessage.toString());
    return true;
}

void KOLVEN::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
    settlePlacement();
}

void KOLVEN::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    settlePlacement();
}

void KOLVEN::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void KOLVEN::Form_Resize()
{
    if (isMinimized())
        return;
    const geometry::Constants &c = m_layout;
    const double perPixel = geometry::perPixel(this);
    const QSize smallest(qCeil(c.FormMinWidth / perPixel), qCeil(c.FormMinHeight / perPixel));
    const QSize extra = frameExtra();
    // The window system keeps the user from dragging the window smaller;
    // where it does not, the window snaps back. Changed only while the
    // window is neither maximized nor minimized: a window manager may give
    // up the maximized state when the smallest size changes as the frame
    // becomes known. A window shown maximized gets one before it shows.
    if (windowState() == Qt::WindowNoState || minimumSize().isNull())
        setMinimumSize(smallest - extra);
    const QSize outer = size() + extra;
    if (windowState() == Qt::WindowNoState && outer.expandedTo(smallest) != outer)
        resize(outer.expandedTo(smallest) - extra);

    const QSizeF laidOut = geometry::layoutSize(QSizeF(size()) * perPixel, QSizeF(extra) * perPixel);
    const geometry::Arrangement a = geometry::arrange(laidOut.width(), laidOut.height(), c);
    Text1->setGeometry(geometry::toPixels(a.text, perPixel));
    cmdCalender->setGeometry(geometry::toPixels(a.calender, perPixel));
    cmdEDIT->setGeometry(geometry::toPixels(a.edit, perPixel));
    cmdOPTION->setGeometry(geometry::toPixels(a.option, perPixel));
    cmdQUIT->setGeometry(geometry::toPixels(a.quit, perPixel));
}

QSize KOLVEN::frameExtra() const
{
    const QMargins m = m_frame->margins();
    return {m.left() + m.right(), m.top() + m.bottom()};
}

// The layout and the smallest size follow the new outer size; the smallest
// size comes before the placement, since the window manager keeps the window
// from shrinking below the old one.
void KOLVEN::frameChanged()
{
    // A window that started maximized gets its normal frame only once it is
    // first restored, after it was placed inside the maximized one: while
    // it stays where it was placed, its frame is fitted there again.
    if (m_placedFrame && !m_wantedFrame && geometry() == m_placedInside && windowState() == Qt::WindowNoState) {
        m_wantedFrame = std::exchange(m_placedFrame, std::nullopt);
        m_placements = 0;
    }
    Form_Resize();
    settlePlacement();
}

// Once the frame is known, the window moves and shrinks so that the frame,
// not the inside, lies where start-up placed it. A window manager still busy
// framing the window may place it again on its own, so this is checked at
// each move until the frame lies there, a few times at most, lest it fight a
// manager that keeps windows elsewhere.
// Where the window system places windows itself, only the size is fitted.
void KOLVEN::settlePlacement()
{
    if (!m_wantedFrame || m_frame->margins().isNull() || windowState() != Qt::WindowNoState)
        return;
    const bool placing = windowsystem::placesWindows();
    const QRect outer = m_frame->outerGeometry();
    if (placing ? outer == *m_wantedFrame : outer.size() == m_wantedFrame->size()) {
        m_placedFrame = std::exchange(m_wantedFrame, std::nullopt);
        m_placedInside = geometry();
        m_kept.setLying(geometry());
        return;
    }
    if (++m_placements > 3) {
        m_wantedFrame.reset();
        m_kept.forget();
        m_placementFailed = true;
        return;
    }
    if (placing)
        setGeometry(m_frame->innerFor(*m_wantedFrame));
    else
        resize(m_frame->innerFor(*m_wantedFrame).size());
}

// A window system that tells no frame, or tells it only later, leaves the
// window where it first shows it; a frame told later places it again.
void KOLVEN::windowExposed()
{
    if (!m_kept.knowsLying() && !m_placementFailed && windowState() == Qt::WindowNoState
        && windowHandle()->isExposed())
        m_kept.setLying(geometry());
}

void KOLVEN::cmdEDIT_Click()
{
    if (!m_editing)
        enterEditMode();
    else if (saveEditedText())
        leaveEditMode();
    Text1->setFocus();
}

void KOLVEN::enterEditMode()
{
    const schedule::DataEdit::Begun begun = m_edit.emplace(*m_paths).begin(m_env.today(), m_notice);
    if (begun.error) {
        m_edit.reset();
        tellError(wording::say(*begun.error));
        return;
    }
    m_notice = begun.notice;
    lstLIST->clear();
    Text1->setPlainText(begun.text);
    m_edit->setShownText(Text1->toPlainText());
    QTextCursor cursor = Text1->textCursor();
    cursor.setPosition(begun.caret);
    Text1->setTextCursor(cursor);
    setEditAppearance(true);
}

// Writes the edited text when it changed; false when edit mode must stay
// because the text was not written (the user has been told why).
bool KOLVEN::saveEditedText()
{
    using Outcome = schedule::DataEdit::Outcome;
    const QString text = Text1->toPlainText();
    const auto save = [this, &text](bool keepMyHeader) {
        const QScopedValueRollback busy(m_saving, true);
        return whileResponsive([this, &text, keepMyHeader] { return m_edit->save(text, keepMyHeader); });
    };
    // A file changed meanwhile is merged with; only line 1 changed on both
    // sides is left to the user.
    schedule::DataEdit::Saved saved = save(false);
    if (saved.outcome == Outcome::ChangedOnDisk) {
        if (m_env.dialogs->ask(this, wording::headerConflictQuestion(m_paths->data, *saved.conflict),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return false;
        saved = save(true);
    }
    switch (saved.outcome) {
    case Outcome::Saved:
        // Saved all the same: the warning is about another program's lines.
        if (!saved.warnings.isEmpty())
            m_env.dialogs->tell(this, QMessageBox::Warning, wording::say(saved.warnings));
        return true;
    case Outcome::Unchanged:
        return true;
    case Outcome::Unencodable:
        m_env.dialogs->tell(
            this, QMessageBox::Warning,
            QStringLiteral("データファイル %1 に保存できません。%2 行目の「%3」はシフト JIS（コードページ 932）"
                           "にない文字です。別の文字に直してから保存してください。")
                .arg(QDir::toNativeSeparators(m_paths->data))
                .arg(saved.problem->line)
                .arg(saved.problem->character));
        selectCharacter(*saved.problem);
        return false;
    case Outcome::ChangedOnDisk:
    case Outcome::Failed:
        break;
    }
    tellError((saved.error ? wording::say(*saved.error) : QString())
              + QStringLiteral("編集中の内容はそのまま残っています。"));
    return false;
}

void KOLVEN::selectCharacter(const schedule::Unencodable &problem)
{
    const QTextBlock block = Text1->document()->findBlockByNumber(problem.line - 1);
    const int at = int(block.text().indexOf(problem.character));
    if (at < 0)
        return;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + at);
    cursor.setPosition(block.position() + at + int(problem.character.size()), QTextCursor::KeepAnchor);
    Text1->setTextCursor(cursor);
}

void KOLVEN::leaveEditMode()
{
    setEditAppearance(false);
    m_edit.reset();
    showView();
}

void KOLVEN::setEditAppearance(bool editing)
{
    m_editing = editing;
    Text1->setReadOnly(!editing);
    if (!editing) // the caret still moves and selects, as in a locked text box
        Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette palette = Text1->palette();
    palette.setColor(QPalette::Base,
                     editing ? QApplication::palette().color(QPalette::Base)
                             : QApplication::palette("QMenu").color(QPalette::Window));
    Text1->setPalette(palette);
    // Screen readers name the box by what it holds now.
    Text1->setAccessibleName(editing ? QStringLiteral("データファイルの編集") : QStringLiteral("予定"));
    cmdEDIT->setText(editing ? SaveCaption : EditCaption);
    cmdQUIT->setEnabled(!editing);
    cmdQUIT->setDefault(!editing);
    cmdOPTION->setEnabled(!editing);
}

void KOLVEN::focusText()
{
    Text1->setFocus();
    cmdQUIT->setDefault(!m_editing);
}

void KOLVEN::tellError(const QString &text) { m_env.dialogs->tell(this, QMessageBox::Critical, text); }

// In view mode Enter in the read-only text box presses the default button.
// An Alt combination that no enabled button takes (Alt+Q while quitting is
// disabled, say) is never typed into the text as its letter.
bool KOLVEN::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        windowExposed();
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (keyEvent->modifiers().testFlag(Qt::AltModifier) && !keyEvent->text().isEmpty())
            return true;
    }
    if (watched == Text1 && event->type() == QEvent::KeyPress && Text1->isReadOnly()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && cmdQUIT->isDefault() && cmdQUIT->isEnabled()) {
            cmdQUIT->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KOLVEN::cmdQUIT_Click()
{
    const QString &ini = m_env.iniFile;
    QList<settings::Change> changes;
    if (isMinimized()) {
        // A minimized window's geometry says nothing worth keeping.
    } else if (isMaximized()) {
        changes.append({appsettings::Window, QStringLiteral("MAX")});
    } else {
        // Scaled by a fraction, Qt's pixels are rounded to the screen's.
        const qreal ratio = devicePixelRatioF();
        const int slack = qFuzzyCompare(ratio, qreal(qRound(ratio))) ? 0 : 1;
        const geometry::Rect g = m_kept.toWrite(geometry(), m_frame->outerGeometry(), geometry::perPixel(this), slack);
        if (appsettings::isOn(ini, appsettings::LastSize)) {
            changes.append({appsettings::Width, geometry::settingNumber(g.width)});
            changes.append({appsettings::Height, geometry::settingNumber(g.height)});
        }
        // A place the window system chose, unknown to the program, is not the user's.
        if (appsettings::isOn(ini, appsettings::Position) && windowsystem::placesWindows()) {
            changes.append({appsettings::Top, geometry::settingNumber(g.top)});
            changes.append({appsettings::Left, geometry::settingNumber(g.left)});
        }
        changes.append({appsettings::Window, QStringLiteral("NORMAL")});
    }
    if (const std::optional<settings::Error> error = settings::WriteSettings(ini, changes))
        tellError(wording::say(*error));
    m_env.endProgram();
}

void KOLVEN::cmdCalender_Click()
{
    const QString command = appsettings::calendarCommand(m_env.iniFile);
    focusText();
    if (calendarchoice::opensMonthCalendar(command)) {
        openMonthCalendar();
        return;
    }
    const QStringList words = calendarcommand::split(command);
    QString reason = QStringLiteral("コマンドが空です");
    if (!words.isEmpty()) {
        QProcess process;
        process.setProgram(words.first());
        process.setArguments(words.mid(1));
        if (process.startDetached())
            return;
        reason = startFailureReason(words.first(), process.errorString());
    }
    m_env.dialogs->tell(
        this, QMessageBox::Warning,
        QStringLiteral("カレンダーのコマンド「%1」を起動できませんでした（%2）。").arg(command, reason));
}

void KOLVEN::openMonthCalendar()
{
    if (!m_calendar) {
        m_calendar = new MonthCalendar(this);
        m_calendarPlace = new PlacedBeside(m_calendar, m_frame, {cmdCalender, cmdEDIT, cmdOPTION, cmdQUIT});
    }
    m_calendar->open(m_loaded, m_env.today(), m_notice);
    m_calendarPlace->show();
}

void KOLVEN::refreshMonthCalendar()
{
    if (m_calendar && m_calendar->isVisible())
        m_calendar->refresh(m_loaded, m_env.today(), m_notice);
}

void KOLVEN::cmdOPTION_Click()
{
    frmOPTION options(m_env, {*m_paths, m_notice.after}, this);
    const bool accepted = options.exec() == QDialog::Accepted;
    // A clean-up ends by showing the data file as it now stands, and so does OK.
    if (options.cleaned())
        showView();
    if (accepted)
        showView();
    // Not every window system hands the keyboard back once the dialog is gone.
    activateWindow();
    focusText();
}

void KOLVEN::Timer1_Timer()
{
    if (!m_editing && m_env.today() != LastShownDay)
        showView();
}

void KOLVEN::dataFileChanged()
{
    m_loaded = schedule::readDataFile(m_paths->data);
    refreshMonthCalendar();
    // A sync tool makes and removes its copies while the window runs.
    const QString note = wording::conflictCopiesNote(schedule::conflictCopiesBeside(*m_paths));
    const bool noteChanged = std::exchange(m_conflictNote, note) != note;
    if (m_editing)
        return;
    // The folder changes for other files too; only a change of the data
    // file itself, or of its conflict copies, shows the view again. What is
    // wrong with the file is shown in the text, since no one asked: a box
    // would stop the user at whatever they were doing, and one more would
    // come at every change.
    const QDate today = m_env.today();
    const schedule::FileView now = schedule::viewOfFile(m_loaded, today, m_notice,
                                                        noteChanged ? std::nullopt : m_shownBytes);
    if (now.unchanged || (!now.view && wording::say(*now.error) == m_shownError))
        return;
    LastShownDay = today;
    showFileView(now, Telling::InText);
}

// Unsaved edits are never lost silently: closing asks whether to save them.
void KOLVEN::closeEvent(QCloseEvent *event)
{
    // A close asked for while the text is being saved waits for the user to ask again.
    if (m_saving) {
        event->ignore();
        return;
    }
    if (!m_editing || !m_edit->isChanged(Text1->toPlainText())) {
        event->accept();
        return;
    }
    const QMessageBox::StandardButton answer = m_env.dialogs->ask(
        this, QStringLiteral("編集内容が保存されていません。保存しますか？"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::No || (answer == QMessageBox::Yes && saveEditedText()))
        event->accept();
    else
        event->ignore();
}
