/*
 * Each look compares a fresh stamp with the kept one. Only at the first look after a stamp is
 * taken is the content's SHA-256 digest compared, which catches a same-stamp rewrite.
 */
#include "files/changepoll.h"

#include <QCryptographicHash>
#include <QFile>

#include <utility>

namespace files {

namespace {

// The content's digest; empty when the file cannot be read.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

} // namespace

ChangePoll::ChangePoll(QString path) : m_path(std::move(path)) { take(stampOf(m_path)); }

bool ChangePoll::look()
{
    const FileStamp now = stampOf(m_path);
    if (now != m_stamp) {
        take(now);
        return true;
    }
    // std::exchange clears the flag, so later looks with an equal stamp read nothing until the
    // stamp changes.
    if (!std::exchange(m_stampIsNew, false) || !now.exists)
        return false;
    QByteArray digest = digestOf(m_path);
    if (digest == m_digest)
        return false;
    m_digest = std::move(digest);
    return true;
}

void ChangePoll::take(const FileStamp &stamp)
{
    m_stamp = stamp;
    m_digest = stamp.exists ? digestOf(m_path) : QByteArray();
    m_stampIsNew = true;
}

} // namespace files
