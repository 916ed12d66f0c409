#pragma once

#include <QChar>
#include <QDir>
#include <QString>

// Why a program could not be started, in Japanese for the common causes: a
// path that does not exist, a folder, a file the user may not run, a file
// that is no program the system can run, a name found in no folder of PATH. For any other cause, the system's own text.
[[nodiscard]] QString startFailureReason(const QString &program, const QString &systemText);

// Whether program names a file by a path, holding a folder separator: '/'
// and this system's own (QDir::separator(), '\\' on Windows). A bare name is
// looked up in PATH instead, as the system does.
[[nodiscard]] bool namesAPath(const QString &program, QChar nativeSeparator = QDir::separator());
