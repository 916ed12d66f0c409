#include "app/windows/optiondialog.h"

#include "app/appsettings.h"
#include "app/messages/dialogs.h"
#include "app/placement/centring.h"
#include "app/placement/framewatch.h"
#include "app/placement/geometry.h"
#include "app/programs/calendarchoice.h"
#include "app/programs/calendarcommand.h"
#include "app/windows/commandbutton.h"
#include "app/windows/fonts.h"
#include "app/windows/offthread.h"

#include "schedule/cleanup.h"
#include "settings/profile.h"
#include "wording/schedule.h"
#include "wording/settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmOPTION::frmOPTION(const Environment &environment, CleanFiles files, QWidget *parent)
    // A fixed dialog border with a close box and no minimize or maximize
    // button: without CustomizeWindowHint, X11 window managers get them all.
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                  | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_env(environment),
      m_files(std::move(files)),
      chkSIZE(new QCheckBox(QStringLiteral("サイズ保存"), this)),
      chkPOSITION(new QCheckBox(QStringLiteral("位置保存"), this)),
      lblCalender(new QLabel(QStringLiteral("カレンダープログラム"), this)),
      cmdCalender(new QPushButton(QStringLiteral("参照"), this)),
      txtCalender(new QLineEdit(this)),
      chkClean(new QCheckBox(QStringLiteral("古いデータを整理"), this)),
      cmdOK(new CommandButton(QStringLiteral("決定(&O)"), this)),
      cmdEXIT(new CommandButton(QStringLiteral("中止(&X)"), this)),
      m_frame(new FrameWatch(this))
{
    connect(m_frame, &FrameWatch::marginsChanged, this, [this] { centreOnOwner(this, m_frame->margins()); });
    setObjectName(QStringLiteral("frmOPTION"));
    setWindowTitle(QStringLiteral("オプション設定"));
    setFont(fonts::proportional(9));
    lblCalender->setFont(fonts::proportional(8.25));
    // Screen readers name the command box by its label, and tell the two belong together.
    lblCalender->setBuddy(txtCalender);
    txtCalender->setAccessibleName(lblCalender->text());
    // What 暦 opens is told where it takes no room in the fixed layout: an
    // empty box shows it in grey, any command in the box's tooltip and
    // accessible description (see commandEdited).
    txtCalender->setPlaceholderText(calendarchoice::whatItOpens(QString()));

    chkSIZE->setObjectName(QStringLiteral("chkSIZE"));
    chkPOSITION->setObjectName(QStringLiteral("chkPOSITION"));
    lblCalender->setObjectName(QStringLiteral("lblCalender"));
    cmdCalender->setObjectName(QStringLiteral("cmdCalender"));
    txtCalender->setObjectName(QStringLiteral("txtCalender"));
    chkClean->setObjectName(QStringLiteral("chkClean"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdEXIT->setObjectName(QStringLiteral("cmdEXIT"));

    // Positions and sizes in twips. The controls reach 1755 twips down, so
    // 2745 x 1830 is the inside of the dialog, without its frame.
    place(chkSIZE, 240, 120, 1215, 255);
    place(chkPOSITION, 1560, 120, 1095, 255);
    place(lblCalender, 240, 480, 1575, 135);
    // Sized for a font that may be missing here: grown to show its whole text.
    lblCalender->resize(lblCalender->size().expandedTo(lblCalender->sizeHint()));
    place(cmdCalender, 2040, 430, 555, 255);
    place(txtCalender, 180, 720, 2415, 255);
    place(chkClean, 240, 1080, 1815, 255);
    place(cmdOK, 480, 1440, 795, 315);
    place(cmdEXIT, 1500, 1440, 795, 315);
    const double perPixel = geometry::perPixel(this);
    setFixedSize(geometry::toPixels(2745, perPixel), geometry::toPixels(1830, perPixel));

    connect(cmdCalender, &QPushButton::clicked, this, &frmOPTION::cmdCalender_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmOPTION::cmdOK_Click);
    connect(cmdEXIT, &QPushButton::clicked, this, &frmOPTION::cmdEXIT_Click);
    connect(txtCalender, &QLineEdit::textChanged, this, &frmOPTION::commandEdited);

    Form_Load();
    // Setting an empty box's text empty again is no change to be told of.
    commandEdited();
}

void frmOPTION::place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(
        geometry::toPixels({double(left), double(top), double(width), double(height)}, geometry::perPixel(this)));
}

void frmOPTION::showEvent(QShowEvent *event)
{
    centreOnOwner(this, m_frame->margins());
    QDialog::showEvent(event);
}

void frmOPTION::Form_Load()
{
    cmdOK->setDefault(true);
    m_shown = appsettings::options(m_env.iniFile);
    chkSIZE->setChecked(m_shown.lastSize);
    chkPOSITION->setChecked(m_shown.position);
    txtCalender->setText(m_shown.calendarCommand);
    chkClean->setChecked(false);
}

void frmOPTION::cmdCalender_Click()
{
    const QString chosen = m_env.dialogs->openFileName(this, m_chosenFile);
    if (!chosen.isEmpty())
        m_chosenFile = chosen;
    if (!m_chosenFile.isEmpty())
        txtCalender->setText(calendarcommand::forProgram(m_chosenFile));
}

void frmOPTION::cmdOK_Click()
{
    if (txtCalender->text().trimmed().isEmpty())
        txtCalender->setText(appsettings::DefaultCalendarCommand);
    const appsettings::Options chosen{chkSIZE->isChecked(), chkPOSITION->isChecked(), txtCalender->text()};
    if (const std::optional<settings::Error> error = settings::WriteSettings(
            m_env.iniFile, appsettings::changedOptions(m_shown, chosen))) {
        // The dialog stays open with the user's choices.
        m_env.dialogs->tell(this, QMessageBox::Critical, wording::say(*error));
        return;
    }
    if (chkClean->isChecked()) {
        const QDate today = m_env.today();
        const schedule::CleanResult cleaned = whileResponsive(
            [this, today] { return schedule::DataClean(m_files.paths, today, m_files.noticeAfter); });
        m_env.dialogs->tell(this, cleaned.ok() ? QMessageBox::Information : QMessageBox::Critical,
                            wording::cleanReport(cleaned).join(QStringLiteral("\r\n")));
        m_cleaned = true;
        chkClean->setChecked(false);
    }
    accept();
}

void frmOPTION::commandEdited()
{
    const QString opens = calendarchoice::whatItOpens(txtCalender->text());
    txtCalender->setToolTip(opens);
    txtCalender->setAccessibleDescription(opens);
}

void frmOPTION::cmdEXIT_Click() { reject(); }
