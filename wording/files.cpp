#include "wording/files.h"

#include "files/platform/hostlock.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace wording {

namespace {

QString staleSeconds() { return QString::number(std::chrono::seconds(files::HostLock::StaleAfter).count()); }

// The computer a lock file names, as the sentence says it.
QString computer(const files::Error &error)
{
    return error.host.isEmpty() ? QStringLiteral("ほかのコンピュータ")
                                : QStringLiteral("コンピュータ %1 ").arg(error.host);
}

QString sentence(const files::Error &e)
{
    using files::Failure;
    const QString path = native(e.path);
    const QString other = native(e.otherPath);
    const QString process = QString::number(e.process);
    switch (e.what) {
    case Failure::NotRegular:
        return QStringLiteral("%1 は通常のファイルではないため、読み書きしません。").arg(path);
    case Failure::ForeignLink:
        return QStringLiteral("%1 はほかの利用者が作ったリンクのため、読み書きしません。").arg(path);
    case Failure::TooManyLinks:
        return QStringLiteral("%1 はリンクが多すぎるか循環しているため、読み書きしません。").arg(path);
    case Failure::LinkNotFollowed:
    case Failure::CannotRead:
        return QStringLiteral("ファイル %1 を読めません（%2）。").arg(path, reason(e));
    case Failure::CannotWrite:
    case Failure::EndUnreadable:
        return QStringLiteral("ファイル %1 に書き込めません（%2）。").arg(path, reason(e));
    case Failure::CannotRemove:
        return QStringLiteral("ファイル %1 を削除できません（%2）。").arg(path, reason(e));
    case Failure::HardLinked:
        return QStringLiteral(
                   "ファイル %1 にはほかの名前（ハードリンク）もあり、置き換えるとそちらに古い内容が残るため、"
                   "書き込みません。同じファイルを二つの名前で使うにはシンボリックリンクにしてください。"
                   "ファイルは変更していません。")
            .arg(path);
    case Failure::MadeMeanwhile:
        return QStringLiteral("ほかのプログラムがファイル %1 を作ったところなので、書き込みませんでした。").arg(path);
    case Failure::OpenForWriting:
        return QStringLiteral("ほかのプログラムがファイル %1 を書き込み用に開いたままです。"
                              "そのプログラムを閉じてからもう一度試してください。ファイルは変更していません。")
            .arg(path);
    case Failure::ReplacedTwice:
        return QStringLiteral("ほかのプログラムがファイル %1 を続けて置き換えたため、書き込みをやめました。"
                              "そのプログラムが置き換える前の内容は %2 に残しています。")
                   .arg(path, other)
            + (e.systemError != 0 ? QStringLiteral("（%1）").arg(systemReason(e.systemError)) : QString());
    case Failure::FolderNotSynced:
        return QStringLiteral("フォルダ %1 への変更をディスクに確定できませんでした（%2）。").arg(path, reason(e));
    case Failure::WriterStillOpen:
        return QStringLiteral("ほかのプログラムが置き換えの間にファイル %1 を開き、まだ閉じていません。"
                              "そのプログラムがこのあと書き込む内容はファイルに入りません。")
            .arg(path);
    case Failure::WritersUnknown:
        return QStringLiteral(
                   "ファイル %1 にほかのプログラムが同時に書き込んでいないかは、このシステムでは確かめられません。"
                   "書き込んでいた場合、その内容は失われている可能性があります。")
            .arg(path);
    case Failure::NotCarriedOver:
        return QStringLiteral("ほかのプログラムが置き換えの間に追加した次の内容はファイルに入っていません：\n")
            + e.text;
    case Failure::LockBusy:
        return QStringLiteral("ほかの Kolven かプログラムがデータフォルダ %1 のファイルを書き換えています。"
                              "しばらくしてからもう一度試してください。ファイルは変更していません。")
            .arg(path);
    case Failure::LockBusyProcess:
        return QStringLiteral(
                   "利用者 %2 のプログラム（プロセス番号 %3）がデータフォルダ %1 のファイルを書き換えています。"
                   "しばらくしてからもう一度試してください。ファイルは変更していません。")
            .arg(path, e.user, process);
    case Failure::LockHeldByUser:
        return QStringLiteral("利用者 %2 のプログラム（プロセス番号 %3）がデータフォルダ %1 をロックしています。"
                              "%2 "
                              "がそのプログラムを終えてロックを放すまで、ファイルを書き換えられません。ファイルは変更し"
                              "ていません。")
            .arg(path, e.user, process);
    case Failure::LockFailed:
        return QStringLiteral("データフォルダ %1 をロックできません（%2）。ファイルは変更していません。")
            .arg(path, reason(e));
    case Failure::LockFileFailed:
        return QStringLiteral("データフォルダ %1 のロックファイル %2 を作れません（%3）。ファイルは変更していません。")
            .arg(path, other, reason(e));
    case Failure::LockFileOfUser:
        return QStringLiteral(
                   "データフォルダ %1 をロックできません（ロックファイル %2 は利用者 %3 "
                   "のファイルのため開けません：%4）。"
                   "%3 "
                   "か管理者がロックファイルを削除するまで、ファイルを書き換えられません。ファイルは変更していません。")
            .arg(path, other, e.user, reason(e));
    case Failure::LockHeldElsewhere: {
        const QString since = e.since.isValid() ? e.since.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
                                                : QStringLiteral("不明な時刻");
        return QStringLiteral(
                   "%2のプログラム（プロセス番号 %3）が %4 からロックファイル %5 を持ち、データフォルダ %1 のファイルを"
                   "書き換えています。しばらくしてからもう一度試してください。そのコンピュータが止まっているときは、"
                   "ロックファイルの最後の更新から %6 秒たつと引き継ぎます。ファイルは変更していません。")
            .arg(path, computer(e), process, since, other, staleSeconds());
    }
    case Failure::LockLeftElsewhere: {
        const QString owner = e.user.isEmpty() ? QStringLiteral("ほかの利用者") : e.user;
        return QStringLiteral(
                   "データフォルダ %1 のロックファイル %2 は%3のプログラム（プロセス番号 %4）が残したもので、"
                   "%5 秒以上更新されていませんが、利用者 %6 のファイルのため取り除けません。"
                   "%6 か管理者が削除するまで、ファイルを書き換えられません。ファイルは変更していません。")
            .arg(path, other, computer(e), process, staleSeconds(), owner);
    }
    case Failure::LockTakenOver:
        return QStringLiteral(
                   "%1のプログラム（プロセス番号 %2）がロックファイル %3 を %4 秒以上更新しないまま残していたため、"
                   "引き継ぎました。そのコンピュータでの書き込みは途中で止まった可能性があります。")
            .arg(computer(e), process, path, staleSeconds());
    }
    return {};
}

} // namespace

QString systemReason(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("ディスクに空きがありません");
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが許可されていません");
    case EROFS:
        return QStringLiteral("読み取り専用のファイルシステムです");
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダがありません");
    case EISDIR:
        return QStringLiteral("フォルダです");
    case ENOTDIR:
        return QStringLiteral("途中にフォルダでないものがあります");
    case EFBIG:
        return QStringLiteral("ファイルの大きさの上限を超えます");
    default:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

QString encodingName(files::TextEncoding encoding)
{
    switch (encoding) {
    case files::TextEncoding::CodePage932:
        return QStringLiteral("シフト JIS（コードページ 932）");
    case files::TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case files::TextEncoding::Utf8WithByteOrderMark:
        return QStringLiteral("UTF-8（BOM 付き）");
    }
    return {};
}

QString say(const files::Error &error)
{
    switch (error.left) {
    case files::Left::Unsaid:
        break;
    case files::Left::Unchanged:
        return sentence(error) + QStringLiteral("ファイルは変更していません。");
    case files::Left::TornLineMayRemain:
        return sentence(error) + QStringLiteral("書きかけの行が残っている可能性があります。");
    }
    return sentence(error);
}

QString say(const files::Warnings &warnings)
{
    QString told;
    for (const files::Error &warning : warnings)
        told += say(warning);
    return told;
}

QString reason(const files::Error &error)
{
    using files::Failure;
    switch (error.what) {
    case Failure::LinkNotFollowed:
        return QStringLiteral("リンクです。リンクの先は読みません");
    case Failure::NotRegular:
        return QStringLiteral("通常のファイルではありません");
    case Failure::ForeignLink:
        return QStringLiteral("途中にほかの利用者が作ったリンクがあります");
    case Failure::EndUnreadable:
        return QStringLiteral("ファイルの終わりを読めません");
    default:
        break;
    }
    return error.systemError != 0 ? systemReason(error.systemError) : error.systemText;
}

} // namespace wording
