/*
 * Turns a failed program start into a reason the user can act on, checking the named file step by
 * step and falling back to the system's text.
 */
#include "app/programs/startfailure.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

bool namesAPath(const QString &program, QChar nativeSeparator)
{
    return program.contains(u'/') || program.contains(nativeSeparator);
}

QString startFailureReason(const QString &program, const QString &systemText)
{
    // For a bare name only the PATH lookup is checked; when it is found, the system's text is the
    // reason.
    if (!namesAPath(program)) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return QStringLiteral("%1 というプログラムが PATH のどのフォルダにもありません").arg(program);
        return systemText;
    }
    const QFileInfo file(program);
    if (!file.exists())
        return QStringLiteral("そのファイルまたはフォルダがありません");
    // The folder check comes before the permission check, since a folder usually counts as
    // executable.
    if (file.isDir())
        return QStringLiteral("プログラムではなくフォルダです");
    if (!file.isExecutable())
        return QStringLiteral("そのファイルを実行する権限がありません");
    // The system's word for this, 「実行形式エラー」, tells the user nothing.
    if (systemText.contains(qt_error_string(ENOEXEC)))
        return QStringLiteral("そのファイルは実行できる形式のプログラムではありません。壊れているか、"
                              "このコンピューター用のものではありません");
    return systemText;
}
