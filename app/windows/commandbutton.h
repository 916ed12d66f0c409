#pragma once

#include <QPushButton>

// A push button whose access key (Alt + the underlined letter) clicks it at
// once. Qt's own buttons click 100 ms later, so that keys typed right after
// the access key would reach a window still in its old state: Alt+E followed
// by text and Enter would quit instead of editing.
class CommandButton : public QPushButton {
    Q_OBJECT

public:
    CommandButton(const QString &caption, QWidget *parent);

protected:
    bool event(QEvent *event) override;
};
