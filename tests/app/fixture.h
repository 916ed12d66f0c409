#pragma once

#include "files.h"

#include "app/environment.h"
#include "app/messages/dialogs.h"
#include "app/placement/geometry.h"
#include "app/windows/kolvenwindow.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Records what the program would show and answers its questions in turn.
class ScriptedDialogs : public Dialogs {
public:
    struct Told {
        QMessageBox::Icon icon;
        QString text;
    };
    QList<Told> told;
    QStringList asked;
    QList<QMessageBox::StandardButton> answers; // taken in order; Cancel when none is left
    QStringList chosenFiles;                    // taken in order; "" cancels
    QStringList fileDialogStarts;

    void tell(QWidget *, QMessageBox::Icon icon, const QString &text) override { told.append({icon, text}); }

    QMessageBox::StandardButton ask(QWidget *, const QString &text, QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) override
    {
        asked.append(text);
        return answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
    }

    QString openFileName(QWidget *, const QString &startPath) override
    {
        fileDialogStarts.append(startPath);
        return chosenFiles.isEmpty() ? QString() : chosenFiles.takeFirst();
    }

    [[nodiscard]] QStringList toldTexts() const
    {
        QStringList texts;
        for (const Told &t : told)
            texts.append(t.text);
        return texts;
    }
};

// One test's desk: a temporary folder that is both the program folder and
// the data folder, its settings file, the day the clock shows and the
// dialogs.
class Desk {
public:
    QTemporaryDir dir;
    QDate today{2001, 8, 1};
    ScriptedDialogs dialogs;
    int ended = 0;
    QString argumentText = dir.path();

    [[nodiscard]] QString path(const QString &name) const { return dir.filePath(name); }
    [[nodiscard]] QString datFile() const { return path(QStringLiteral("KOLVEN.DAT")); }
    [[nodiscard]] QString oldFile() const { return path(QStringLiteral("KOLVEN.OLD")); }
    [[nodiscard]] QString iniFile() const { return path(QStringLiteral("KOLVEN.INI")); }

    [[nodiscard]] Environment environment()
    {
        Environment e;
        e.argumentText = argumentText;
        e.programFolder = dir.path();
        e.iniFile = iniFile();
        e.today = [this] { return today; };
        e.dialogs = &dialogs;
        e.endProgram = [this] { ++ended; };
        return e;
    }

    // The main window after Form_Load; nothing when start-up gave up.
    [[nodiscard]] std::unique_ptr<KOLVEN> start()
    {
        auto window = std::make_unique<KOLVEN>(geometry::layoutConstants(), environment());
        if (!window->Form_Load())
            return nullptr;
        return window;
    }

    // Fails the test when the file cannot be written whole, which would
    // leave the test checking a file it never made.
    static void write(const QString &file, const QByteArray &bytes)
    {
        QVERIFY2(testfiles::put(file, bytes), qPrintable(QStringLiteral("cannot write %1").arg(file)));
    }
    [[nodiscard]] static QByteArray read(const QString &file) { return testfiles::contentOf(file); }
};

using testfiles::cp932;

template <typename T> T *control(QWidget &window, const char *name)
{
    return window.findChild<T *>(QLatin1String(name));
}
