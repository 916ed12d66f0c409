#pragma once

#include <QFileDialog>

// The dialog in which the user picks a calendar program. Where the desktop
// offers its own dialog, that one is used as it is; Qt's own dialog, used
// elsewhere, is made to read as a Japanese one: the type column says
// 「フォルダー」 and 「… ファイル」 (Qt's Japanese translation lacks these),
// and the type and date columns are wide enough for what they hold.
class OpenFileDialog : public QFileDialog {
    Q_OBJECT

public:
    OpenFileDialog(QWidget *parent, const QString &startPath);
};
