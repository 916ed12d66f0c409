// The program's file dialog, where the desktop gives none of its own: the
// type column reads in Japanese, and neither types nor dates are cut short.

#include "app/windows/filedialog.h"
#include "app/windows/programresources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void detailsReadInJapaneseAndFit();
};

void FileDialogTest::initTestCase()
{
    // Dates as a Japanese desktop shows them, the longest Qt writes.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    installProgramResources(*qApp);
}

void FileDialogTest::detailsReadInJapaneseAndFit()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(u"予定表"_s));
    for (const QString &name : {u"cal.sh"_s, u"README"_s}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sized in bytes: the size column's longest Japanese words.
        file.write("#!/bin/sh\n");
    }

    OpenFileDialog dialog(nullptr, folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    // Qt sizes the columns for the font the dialog was built with; text in
    // a wider font (here, the desktop's font growing) must still fit.
    QFont larger = dialog.font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    dialog.setFont(larger);
    auto *model = dialog.findChild<QFileSystemModel *>();
    QVERIFY(model);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(loaded.count() > 0 || loaded.wait());

    const QModelIndex root = model->index(folder.path());
    QTRY_COMPARE(model->rowCount(root), 3);
    const QHash<QString, QString> types{
        {u"予定表"_s, u"フォルダー"_s}, {u"cal.sh"_s, u"sh ファイル"_s}, {u"README"_s, u"ファイル"_s}};
    QTreeView *details = nullptr;
    for (QTreeView *view : dialog.findChildren<QTreeView *>())
        if (view->model() && view->isVisible())
            details = view;
    QVERIFY(details);
    for (int row = 0; row < 3; ++row) {
        const QString name = model->index(row, 0, root).data().toString();
        QVERIFY2(types.contains(name), qPrintable(name));
        QCOMPARE(model->index(row, 2, root).data().toString(), types.value(name));
    }
    // What each cell needs, its margins included, against what it is given
    // (the tree view's own reckoning is public only through its base).
    const QAbstractItemView *cells = details;
    for (const int column : {1, 2, 3})
        QTRY_VERIFY2(details->header()->sectionSize(column) >= cells->sizeHintForColumn(column),
                     qPrintable(u"column %1 is %2 px, its widest cell needs %3"_s.arg(column)
                                    .arg(details->header()->sectionSize(column))
                                    .arg(cells->sizeHintForColumn(column))));
}

QTEST_MAIN(FileDialogTest)
#include "filedialog_test.moc"
