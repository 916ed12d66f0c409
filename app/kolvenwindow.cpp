#include "kolvenwindow.h"

#include "appsettings.h"
#include "commandbutton.h"
#include "dialogs.h"
#include "fonts.h"
#include "optiondialog.h"
#include "startup.h"
#include "twips.h"

#include "schedule/datafolder.h"
#include "schedule/numeric.h"
#include "schedule/scheduletext.h"
#include "settings/profile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>
#include <QtMath>

namespace {

const QString EditCaption = QStringLiteral("編集(&E)");
const QString SaveCaption = QStringLiteral("保存(&S)");
const QByteArray FirstRunData = QByteArrayLiteral("@10,2\r\n");

// The edit text with an empty line inserted after its first line, where a
// new entry is typed, and the caret's place at the start of that line.
struct EditText {
    QString text;
    int caret = 0;
};

EditText withEntryLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    if (firstLineEnd < 0) {
        text += u'\n';
        return {text, int(text.size())};
    }
    text.insert(firstLineEnd + 1, u'\n');
    return {text, int(firstLineEnd + 1)};
}

} // namespace

KOLVEN::KOLVEN(const layout::Constants &constants, Start::Environment environment, QWidget *parent)
    : QWidget(parent),
      m_env(std::move(environment)),
      Text1(new QPlainTextEdit(this)),
      cmdCalender(new CommandButton(QStringLiteral("暦(&C)"), this)),
      cmdEDIT(new CommandButton(EditCaption, this)),
      cmdOPTION(new CommandButton(QStringLiteral("設定(&O)"), this)),
      cmdQUIT(new CommandButton(QStringLiteral("終了(&Q)"), this)),
      lstLIST(new QListWidget(this)),
      Timer1(new QTimer(this))
{
    m_start.layout = constants;
    setObjectName(QStringLiteral("KOLVEN"));
    setFont(fonts::proportional(11.25));

    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(fonts::fixedPitch(9.75));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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

    // Holds the items of the last DataShow in their order; never shown.
    lstLIST->setObjectName(QStringLiteral("lstLIST"));
    lstLIST->setFont(fonts::fixedPitch(9));
    lstLIST->hide();

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(65535);

    connect(cmdCalender, &QPushButton::clicked, this, &KOLVEN::cmdCalender_Click);
    connect(cmdEDIT, &QPushButton::clicked, this, &KOLVEN::cmdEDIT_Click);
    connect(cmdOPTION, &QPushButton::clicked, this, &KOLVEN::cmdOPTION_Click);
    connect(cmdQUIT, &QPushButton::clicked, this, &KOLVEN::cmdQUIT_Click);
    connect(Timer1, &QTimer::timeout, this, &KOLVEN::Timer1_Timer);

    setEditAppearance(false);
}

bool KOLVEN::Form_Load()
{
    placeFromSettings();
    setWindowTitle(startup::programCaption());
    if (!openDataFile())
        return false;
    show();
    Text1->setFocus();
    Timer1->start();
    return true;
}

void KOLVEN::placeFromSettings()
{
    const layout::Constants &c = m_start.layout;
    const QString &ini = m_env.iniFile;

    startup::PlacementInput in;
    in.width = c.DefWidth;
    in.height = c.DefHeight;
    if (appsettings::isOn(ini, appsettings::LastSize)) {
        in.width = startup::sizeFromSetting(appsettings::shortValue(ini, appsettings::Width, QString::number(c.DefWidth)));
        in.height = startup::sizeFromSetting(appsettings::shortValue(ini, appsettings::Height, QString::number(c.DefHeight)));
    }
    if (appsettings::isOn(ini, appsettings::Position)) {
        in.top = schedule::readNumber(appsettings::shortValue(ini, appsettings::Top, QStringLiteral("0")));
        in.left = schedule::readNumber(appsettings::shortValue(ini, appsettings::Left, QStringLiteral("0")));
    }
    const double perPixel = twips::perPixel(this);
    in.screenWidth = screen()->geometry().width() * perPixel;
    in.screenHeight = screen()->geometry().height() * perPixel;
    const startup::Placement p = startup::placeWindow(in, c);

    // Created now so that the frame's size is known before the window is
    // shown wherever the window system can tell it that early.
    winId();
    move(twips::toPixels(p.left, perPixel), twips::toPixels(p.top, perPixel));
    setOuterSize({twips::toPixels(p.width, perPixel), twips::toPixels(p.height, perPixel)});
    if (appsettings::shortValue(ini, appsettings::Window, QStringLiteral("0")) == u"MAX")
        setWindowState(Qt::WindowMaximized);
}

std::optional<QString> KOLVEN::dataFolder()
{
    if (const std::optional<QString> named = startup::namedDataFolder(m_env.argumentText)) {
        const QFileInfo folder(*named);
        if (folder.isDir())
            return folder.absoluteFilePath();
        const QString shown = QDir::toNativeSeparators(folder.absoluteFilePath());
        tellError(folder.exists()
                      ? QStringLiteral("起動時に指定された %1 はフォルダではありません。プログラムを終了します。").arg(shown)
                      : QStringLiteral("起動時に指定されたデータフォルダ %1 がありません。プログラムを終了します。").arg(shown));
        return std::nullopt;
    }
    const QString folder = schedule::defaultDataFolder(m_env.programFolder);
    if (!QDir().mkpath(folder)) {
        tellError(QStringLiteral("データフォルダ %1 を作成できません。プログラムを終了します。")
                      .arg(QDir::toNativeSeparators(folder)));
        return std::nullopt;
    }
    return folder;
}

bool KOLVEN::openDataFile()
{
    const std::optional<QString> folder = dataFolder();
    if (!folder)
        return false;
    m_start.DatFile = schedule::fileInFolder(*folder, schedule::DataFileName);
    m_start.OldFile = schedule::fileInFolder(*folder, schedule::ArchiveFileName);
    m_start.notice = {};
    if (QFileInfo::exists(m_start.DatFile))
        return showView();

    const QString error = schedule::writeFileAtomically(m_start.DatFile, FirstRunData);
    if (!error.isEmpty()) {
        tellError(error + QStringLiteral("プログラムを終了します。"));
        return false;
    }
    Text1->setPlainText(QDir::toNativeSeparators(m_start.DatFile) + QStringLiteral(" を作成しました。\r\n")
                        + QStringLiteral("編集ボタンを押してデータを作成してください。"));
    // The first-run message stands for today's view.
    m_start.LastShownDay = m_env.today();
    return true;
}

// Shows today's schedule; false when the data file could not be read, which
// the user is told and the text box says instead of an empty schedule.
bool KOLVEN::showView()
{
    m_start.LastShownDay = m_env.today();
    const schedule::LoadResult loaded = schedule::readDataFile(m_start.DatFile);
    lstLIST->clear();
    if (!loaded.file) {
        Text1->setPlainText(loaded.error);
        tellError(loaded.error);
        return false;
    }
    // A view can run to millions of lines; the window shows the first of them.
    const schedule::ShowResult shown = schedule::cappedView(*loaded.file, m_start.LastShownDay, m_start.notice);
    m_start.notice = shown.notice;
    lstLIST->addItems(shown.items);
    Text1->setPlainText(shown.text);
    if (shown.headerDamaged)
        m_env.dialogs->tell(this, QMessageBox::Warning, schedule::DamagedHeaderMessage.toString());
    return true;
}

void KOLVEN::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A size the window did not ask for comes from the user or the window
    // system, and wins over the size still waiting for the frame.
    if (m_wantedOuterSize && size() != *m_wantedOuterSize)
        m_wantedOuterSize.reset();
    fitWantedOuterSize();
    Form_Resize();
}

void KOLVEN::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    fitWantedOuterSize();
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
    const layout::Constants &c = m_start.layout;
    const double perPixel = twips::perPixel(this);
    const QSize smallest(qCeil(c.FormMinWidth / perPixel), qCeil(c.FormMinHeight / perPixel));
    // The window system keeps the user from dragging the window smaller;
    // where it does not, the window snaps back.
    setMinimumSize(smallest - frameExtra());
    const QSize outer = frameGeometry().size();
    if (windowState() == Qt::WindowNoState && outer.expandedTo(smallest) != outer)
        setOuterSize(outer.expandedTo(smallest));

    const QSize laidOut = frameGeometry().size();
    const layout::Arrangement a = layout::arrange(laidOut.width() * perPixel, laidOut.height() * perPixel, c);
    Text1->setGeometry(twips::toPixels(a.text, perPixel));
    cmdCalender->setGeometry(twips::toPixels(a.calender, perPixel));
    cmdEDIT->setGeometry(twips::toPixels(a.edit, perPixel));
    cmdOPTION->setGeometry(twips::toPixels(a.option, perPixel));
    cmdQUIT->setGeometry(twips::toPixels(a.quit, perPixel));
}

QSize KOLVEN::frameExtra() const
{
    return frameGeometry().size() - size();
}

void KOLVEN::setOuterSize(QSize pixels)
{
    m_wantedOuterSize = pixels;
    fitWantedOuterSize();
}

// Qt sizes a window without its frame. Some window systems tell the frame's
// size only once the window is shown and framed; until then the window is
// given the outer size as its inside, and the outer size wanted is kept to be
// applied when the frame becomes known.
void KOLVEN::fitWantedOuterSize()
{
    if (!m_wantedOuterSize || windowState() != Qt::WindowNoState)
        return;
    const QSize wanted = *m_wantedOuterSize;
    const QSize extra = frameExtra();
    if (!extra.isNull())
        m_wantedOuterSize.reset();
    resize(wanted - extra);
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
    const schedule::LoadResult loaded = schedule::readDataFile(m_start.DatFile);
    if (!loaded.file) {
        tellError(loaded.error);
        return;
    }
    const schedule::ShowResult shown =
        schedule::DataShow(*loaded.file, schedule::ShowMode::Edit, m_env.today(), m_start.notice);
    m_start.notice = shown.notice;
    lstLIST->clear();
    lstLIST->addItems(shown.items);

    const EditText edit = withEntryLine(shown.text);
    Text1->setPlainText(edit.text);
    m_editSnapshot = Text1->toPlainText();
    m_editFile = *loaded.file;
    QTextCursor cursor = Text1->textCursor();
    cursor.setPosition(edit.caret);
    Text1->setTextCursor(cursor);
    setEditAppearance(true);
}

bool KOLVEN::textChangedSinceEditStart() const
{
    return Text1->toPlainText() != m_editSnapshot;
}

// Writes the edited text when it changed; false when edit mode must stay
// because the text was not written (the user has been told why).
bool KOLVEN::saveEditedText()
{
    if (!textChangedSinceEditStart())
        return true;
    const schedule::EncodeResult encoded = schedule::encodeLines(schedule::splitLines(Text1->toPlainText()), &m_editFile);
    if (encoded.problem) {
        m_env.dialogs->tell(this, QMessageBox::Warning,
                            QStringLiteral("データファイル %1 に保存できません。%2 行目の「%3」はシフト JIS（コードページ 932）"
                                           "にない文字です。別の文字に直してから保存してください。")
                                .arg(QDir::toNativeSeparators(m_start.DatFile))
                                .arg(encoded.problem->line)
                                .arg(encoded.problem->character));
        selectCharacter(*encoded.problem);
        return false;
    }
    if (changedOnDisk()
        && m_env.dialogs->ask(this, QStringLiteral("データファイルが編集中に変更されています。上書きしますか？"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return false;
    const QString error = schedule::writeFileAtomically(m_start.DatFile, encoded.bytes);
    if (!error.isEmpty()) {
        tellError(error + QStringLiteral("編集中の内容はそのまま残っています。"));
        return false;
    }
    return true;
}

// Whether another program changed or removed the data file since editing began.
bool KOLVEN::changedOnDisk() const
{
    const schedule::LoadResult now = schedule::readDataFile(m_start.DatFile);
    return !now.file || now.file->bytes != m_editFile.bytes;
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
    m_editSnapshot.clear();
    m_editFile = {};
    showView();
}

void KOLVEN::setEditAppearance(bool editing)
{
    m_editing = editing;
    Text1->setReadOnly(!editing);
    if (!editing) // the caret still moves and selects, as in a locked text box
        Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette palette = Text1->palette();
    palette.setColor(QPalette::Base, editing ? QApplication::palette().color(QPalette::Base)
                                             : QApplication::palette("QMenu").color(QPalette::Window));
    Text1->setPalette(palette);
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

void KOLVEN::tellError(const QString &text)
{
    m_env.dialogs->tell(this, QMessageBox::Critical, text);
}

// In view mode Enter in the read-only text box presses the default button.
bool KOLVEN::eventFilter(QObject *watched, QEvent *event)
{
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
    QString firstError;
    const auto write = [&](const QString &key, const QString &value) {
        const QString error = settings::WriteSetting(ini, key, value);
        if (firstError.isEmpty())
            firstError = error;
    };
    if (isMinimized()) {
        // A minimized window's geometry says nothing worth keeping.
    } else if (isMaximized()) {
        write(appsettings::Window, QStringLiteral("MAX"));
    } else {
        const double perPixel = twips::perPixel(this);
        const QRect frame = frameGeometry();
        if (appsettings::isOn(ini, appsettings::LastSize)) {
            write(appsettings::Width, startup::settingNumber(frame.width() * perPixel));
            write(appsettings::Height, startup::settingNumber(frame.height() * perPixel));
        }
        if (appsettings::isOn(ini, appsettings::Position)) {
            write(appsettings::Top, startup::settingNumber(frame.top() * perPixel));
            write(appsettings::Left, startup::settingNumber(frame.left() * perPixel));
        }
        write(appsettings::Window, QStringLiteral("NORMAL"));
    }
    if (!firstError.isEmpty())
        tellError(firstError);
    m_env.endProgram();
}

void KOLVEN::cmdCalender_Click()
{
    const QString command = appsettings::calendarCommand(m_env.iniFile);
    focusText();
    // Split as a shell would split it, but started without a shell.
    const QStringList words = QProcess::splitCommand(command);
    QString reason = QStringLiteral("コマンドが空です");
    if (!words.isEmpty()) {
        QProcess process;
        process.setProgram(words.first());
        process.setArguments(words.mid(1));
        if (process.startDetached())
            return;
        reason = process.errorString();
    }
    m_env.dialogs->tell(this, QMessageBox::Warning,
                        QStringLiteral("カレンダーのコマンド「%1」を起動できませんでした（%2）。").arg(command, reason));
}

void KOLVEN::cmdOPTION_Click()
{
    frmOPTION options(m_env, m_start, [this] { showView(); }, this);
    options.exec();
    // Not every window system hands the keyboard back once the dialog is gone.
    activateWindow();
    focusText();
}

void KOLVEN::Timer1_Timer()
{
    if (!m_editing && m_env.today() != m_start.LastShownDay)
        showView();
}

// Unsaved edits are never lost silently: closing asks whether to save them.
void KOLVEN::closeEvent(QCloseEvent *event)
{
    if (!m_editing || !textChangedSinceEditStart()) {
        event->accept();
        return;
    }
    const QMessageBox::StandardButton answer =
        m_env.dialogs->ask(this, QStringLiteral("編集内容が保存されていません。保存しますか？"),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::No || (answer == QMessageBox::Yes && saveEditedText()))
        event->accept();
    else
        event->ignore();
}
