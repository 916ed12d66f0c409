/*
 * Reads and writes whole test files, and encodes text in code page 932 through Qt's windows-31j
 * encoder, one CR LF after each line.
 */
#include "files.h"

#include <QFile>
#include <QStringEncoder>

namespace testfiles {

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write also counts as a failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray cp932(const QString &text)
{
    QStringEncoder encoder("windows-31j");
    return encoder.encode(text);
}

QByteArray cp932Lines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += cp932(line) + "\r\n";
    return bytes;
}

} // namespace testfiles
