#include "app/windows/filedialog.h"

#include <QFileIconProvider>
#include <QHeaderView>
#include <QTreeView>

namespace {

class JapaneseFileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QStringLiteral("ドライブ");
        if (info.isDir())
            return QStringLiteral("フォルダー");
        if (info.suffix().isEmpty())
            return QStringLiteral("ファイル");
        return QStringLiteral("%1 ファイル").arg(info.suffix());
    }
};

// The detail view's columns, as Qt's dialog orders them.
enum Column { Name, Size, Type, DateModified };

} // namespace

OpenFileDialog::OpenFileDialog(QWidget *parent, const QString &startPath) : QFileDialog(parent, QString(), startPath)
{
    setFileMode(QFileDialog::ExistingFile);
    // The dialog does not own its provider, and the thread that reads the
    // folder may still ask it while the dialog goes away: one lives on for
    // the program's life.
    static JapaneseFileTypes *const types = new JapaneseFileTypes;
    setIconProvider(types);

    // Qt sizes these columns for "mp3Folder", "128 KB" and "10/29/81
    // 02:02PM"; Japanese types, sizes ("6 バイト") and dates need more.
    for (QTreeView *details : findChildren<QTreeView *>()) {
        for (const Column column : {Size, Type, DateModified})
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}
