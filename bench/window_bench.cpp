// Times the window's start and its edit mode on the data files of
// limits_bench, on the offscreen platform unless QT_QPA_PLATFORM names
// another (run it under Xvfb with QT_QPA_PLATFORM=xcb to see the X11
// platform). Start is from making the window to its first drawing with the
// whole view in it (firstPaintMs to the first drawing of its text box), edit
// from pressing 編集(&E) to the edit text drawn, calendar from pressing
// 暦(&C) to the month calendar drawn, nextMonth from PageDown in it to the
// next month drawn; peakMB is the process's peak resident memory during
// the case (Linux).

#include "limitfiles.h"
#include "once.h"
#include "peakmemory.h"

#include "app/environment.h"
#include "app/largeblocks.h"
#include "app/messages/dialogs.h"
#include "app/placement/geometry.h"
#include "app/windows/kolvenwindow.h"
#include "app/windows/monthcalendar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Answers no question and shows no message box; the window goes on as after OK.
class SilentDialogs : public Dialogs {
public:
    void tell(QWidget *, QMessageBox::Icon, const QString &) override {}
    QMessageBox::StandardButton ask(QWidget *, const QString &, QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) override
    {
        return QMessageBox::No;
    }
    QString openFileName(QWidget *, const QString &) override { return {}; }
};

// A window over a data folder, as the program starts it on 2026-12-16.
class Desk {
public:
    explicit Desk(const QByteArray &bytes) : m_written(benchfiles::writeDataFile(m_dir.path(), bytes)) {}

    [[nodiscard]] bool written() const { return m_written; }

    // The window after Form_Load; nothing when it refused to start.
    [[nodiscard]] std::unique_ptr<KOLVEN> start()
    {
        Environment e;
        e.argumentText = m_dir.path();
        e.programFolder = m_dir.path();
        e.iniFile = QDir(m_dir.path()).filePath(QStringLiteral("KOLVEN.INI"));
        e.today = [] { return QDate(2026, 12, 16); };
        e.dialogs = &m_dialogs;
        e.endProgram = [] {};
        auto window = std::make_unique<KOLVEN>(geometry::layoutConstants(), e);
        if (!window->Form_Load())
            return nullptr;
        drawn(*window);
        return window;
    }

    // Waits until the window has drawn what it holds.
    static void drawn(QWidget &window)
    {
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
    }

private:
    QTemporaryDir m_dir;
    bool m_written;
    SilentDialogs m_dialogs;
};

// The time from its making to the first drawing of the text box's inside.
class FirstPaint : public QObject {
public:
    FirstPaint() { m_clock.start(); }

    [[nodiscard]] double milliseconds() const { return m_milliseconds; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_milliseconds < 0 && event->type() == QEvent::Paint && watched->parent()
            && watched->parent()->objectName() == u"Text1")
            m_milliseconds = double(m_clock.nsecsElapsed()) / 1e6;
        return false;
    }

private:
    QElapsedTimer m_clock;
    double m_milliseconds = -1;
};

void windowStart(benchmark::State &state, const benchfiles::DataCase &c)
{
    Desk desk(c.bytes());
    if (!desk.written()) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    const PeakMemory memory;
    std::unique_ptr<KOLVEN> window;
    double firstPaint = -1;
    for (auto _ : state) {
        FirstPaint painted;
        qApp->installEventFilter(&painted);
        window = desk.start();
        qApp->removeEventFilter(&painted);
        firstPaint = painted.milliseconds();
    }
    state.counters["peakMB"] = memory.peakMB();
    state.counters["started"] = window != nullptr;
    state.counters["firstPaintMs"] = firstPaint;
}

// Times step() on a window started over the case's data file; makeStep(window)
// makes it first, untimed.
template <typename MakeStep>
void timeOnWindow(benchmark::State &state, const benchfiles::DataCase &c, MakeStep makeStep)
{
    Desk desk(c.bytes());
    const std::unique_ptr<KOLVEN> window = desk.written() ? desk.start() : nullptr;
    if (!window) {
        state.SkipWithError("the window did not start");
        return;
    }
    const auto step = makeStep(*window);
    const PeakMemory memory;
    for (auto _ : state)
        step();
    state.counters["peakMB"] = memory.peakMB();
}

void windowEdit(benchmark::State &state, const benchfiles::DataCase &c)
{
    timeOnWindow(state, c, [](KOLVEN &window) {
        return [&window] {
            window.findChild<QPushButton *>(QStringLiteral("cmdEDIT"))->click();
            Desk::drawn(window);
        };
    });
}

// The month calendar as 暦(&C) opens it: no calendar command is set.
MonthCalendar *openedCalendar(KOLVEN &window)
{
    window.findChild<QPushButton *>(QStringLiteral("cmdCalender"))->click();
    MonthCalendar *calendar = window.findChild<MonthCalendar *>();
    Desk::drawn(*calendar);
    return calendar;
}

void monthCalendar(benchmark::State &state, const benchfiles::DataCase &c)
{
    timeOnWindow(state, c, [](KOLVEN &window) { return [&window] { openedCalendar(window)->close(); }; });
}

void nextMonth(benchmark::State &state, const benchfiles::DataCase &c)
{
    timeOnWindow(state, c, [](KOLVEN &window) {
        MonthCalendar *calendar = openedCalendar(window);
        auto *cells = calendar->findChild<QCalendarWidget *>()->findChild<QAbstractItemView *>();
        return [calendar, cells] {
            QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(cells, &pageDown);
            Desk::drawn(*calendar);
        };
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does.
    returnLargeBlocksWhenFreed();
    // Qt is handed no benchmark flag.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    for (const benchfiles::DataCase &c : benchfiles::limitCases()) {
        registerOnce(std::string("start/") + c.name, windowStart, c);
        if (c.accepted) {
            registerOnce(std::string("edit/") + c.name, windowEdit, c);
            registerOnce(std::string("calendar/") + c.name, monthCalendar, c);
            registerOnce(std::string("nextMonth/") + c.name, nextMonth, c);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
