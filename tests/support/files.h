#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small helpers the tests share for files and code page 932; they need
// nothing of schedule/.
namespace testfiles {

// The whole file; empty when it cannot be read.
[[nodiscard]] QByteArray contentOf(const QString &path);

// Writes the file whole; false when it could not be written.
bool put(const QString &path, const QByteArray &bytes);

// Text in code page 932, and lines in it each followed by CR LF.
[[nodiscard]] QByteArray cp932(const QString &text);
[[nodiscard]] QByteArray cp932Lines(const QStringList &lines);

} // namespace testfiles
