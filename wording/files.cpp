/*
 * Words file and lock errors in Japanese. say picks a sentence by the error's Failure and then
 * adds an ending chosen by its Left value, and a list of warnings is said one sentence after
 * another. Where a sentence needs a cause, reason gives fixed text for some failures and otherwise
 * the errno through systemReason or the system's own text. Paths are shown with the platform's
 * separators, and lock sentences share the wording for the other computer and the stale time.
 */
#include "wording/files.h"

#include "files/platform/hostlock.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace wording {

namespace {

// The stale time of HostLock converted to whole seconds, so the sentences follow the constant; the
// tests expect 60.
QString staleSeconds() { return QString::number(std::chrono::seconds(files::HostLock::StaleAfter).count()); }

// The computer a lock file names, as the sentence says it.
QString computer(const files::Error &error)
{
    // The form with a host ends in a space so that the templates, which put "のプログラム" right after
    // it, read "コンピュータ pc2 のプログラム"; without a host the text runs on directly.
    return error.host.isEmpty() ? QStringLiteral("ほかのコンピュータ")
                                : QStringLiteral("コンピュータ %1 ").arg(error.host);
}

// What stands at the lock file's name instead of a lock.
QString strangerKind(files::Failure what)
{
    // LockNameNotARecord and any other value take the default wording for a file that is no lock
    // record.
    switch (what) {
    case files::Failure::LockNameIsLink:
        return QStringLiteral("シンボリックリンク");
    case files::Failure::LockNameIsFolder:
        return QStringLiteral("フォルダ");
    case files::Failure::LockNameIsSpecial:
        return QStringLiteral("通常のファイルではないもの（パイプやデバイス）");
    default:
        return QStringLiteral("ロックの記録ではないファイル");
    }
}

QString sentence(const files::Error &e)
{
    using files::Failure;
    // Every path is passed through native before it goes into a sentence.
    const QString path = native(e.path);
    const QString other = native(e.otherPath);
    // Formatted once for all cases, including those that do not mention a process.
    const QString process = QString::number(e.process);
    switch (e.what) {
    case Failure::NotRegular:
        return QStringLiteral("%1 は通常のファイルではないため、読み書きしません。").arg(path);
    case Failure::ForeignLink:
        return QStringLiteral("%1 はほかの利用者が作ったリンクのため、読み書きしません。").arg(path);
    case Failure::TooManyLinks:
        return QStringLiteral("%1 はリンクが多すぎるか循環しているため、読み書きしません。").arg(path);
    // A link that is not followed gets the read sentence; reason then gives the link as the cause
    // instead of an errno.
    case Failure::LinkNotFollowed:
    case Failure::CannotRead:
        return QStringLiteral("ファイル %1 を読めません（%2）。").arg(path, reason(e));
    case Failure::CannotWrite:
    // EndUnreadable is worded as a failed write, with reason supplying the fixed text about the
    // file's end.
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
    case Failure::OwnedByOther:
        return QStringLiteral(
                   "ファイル %1 は利用者 %2 のファイルです。書き換えると %2 "
                   "のファイルでなくなるため、書き換えません。%2 に頼んでください。ファイルは変更していません。")
            .arg(path, e.user);
    case Failure::GroupNotKept:
        return QStringLiteral("ファイル %1 のグループ %2 にこの利用者は入っていません。書き換えるとグループが変わり、"
                              "%2 の人が読めなくなるため、書き換えません。ファイルは変更していません。")
            .arg(path, e.user);
    case Failure::ReplacedMeanwhile:
        return QStringLiteral("書き込みの間にほかのプログラムがファイル %1 を置き換えたため、"
                              "書き込んだ内容は置き換えられる前のファイルにしか入っていません。")
            .arg(path);
    case Failure::NotOwnAppend:
        return QStringLiteral("ファイル %1 の末尾は、取り消そうとした追加の内容と違うため、そのままにしています。")
            .arg(path);
    case Failure::RewrittenMeanwhile:
        return QStringLiteral(
                   "置き換えの間にほかのプログラムがファイル %1 の中身を書き換えました（追加ではありません）。"
                   "その変更は新しいファイルに入っていません。")
            .arg(path);
    case Failure::MadeMeanwhile:
        return QStringLiteral("ほかのプログラムがファイル %1 を作ったところなので、書き込みませんでした。").arg(path);
    case Failure::OpenForWriting:
        return QStringLiteral("ほかのプログラムがファイル %1 を書き込み用に開いたままです。"
                              "そのプログラムを閉じてからもう一度試してください。ファイルは変更していません。")
            .arg(path);
    // The errno comes after the sentence in brackets, and only when one is set; systemReason is
    // used here instead of reason, so systemText is never shown.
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
    // The text that was not carried over follows a newline, so it stands on lines of its own.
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
        // A lock time that is not valid is worded as an unknown time; a valid one is shown in
        // local time, to the second.
        const QString since = e.since.isValid() ? e.since.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
                                                : QStringLiteral("不明な時刻");
        return QStringLiteral(
                   "%2のプログラム（プロセス番号 %3）が %4 からロックファイル %5 を持ち、データフォルダ %1 のファイルを"
                   "書き換えています。しばらくしてからもう一度試してください。そのコンピュータが止まっているときは、"
                   "ロックファイルの最後の更新から %6 秒たつと引き継ぎます。ファイルは変更していません。")
            .arg(path, computer(e), process, since, other, staleSeconds());
    }
    case Failure::LockLeftElsewhere: {
        // Without a known owner the sentence names "ほかの利用者", in both places where %6 appears.
        const QString owner = e.user.isEmpty() ? QStringLiteral("ほかの利用者") : e.user;
        return QStringLiteral(
                   "データフォルダ %1 のロックファイル %2 は%3のプログラム（プロセス番号 %4）が残したもので、"
                   "%5 秒以上更新されていませんが、利用者 %6 のファイルのため取り除けません。"
                   "%6 か管理者が削除するまで、ファイルを書き換えられません。ファイルは変更していません。")
            .arg(path, other, computer(e), process, staleSeconds(), owner);
    }
    case Failure::LockNameIsLink:
    case Failure::LockNameIsFolder:
    case Failure::LockNameIsSpecial:
    case Failure::LockNameNotARecord:
        // All four stranger failures share one sentence; strangerKind names what stands there, and
        // the last part names its owner, or says the owner is unknown.
        return QStringLiteral("データフォルダ %1 のロックファイルの名前 %2 に%3があります（%4）。Kolven "
                              "が作ったものではないため、そのままにしています。確かめて、別の場所に移すか削除するまで、"
                              "ファイルを書き換えられません。ファイルは変更していません。")
            .arg(path, other, strangerKind(e.what),
                 e.user.isEmpty() ? QStringLiteral("持ち主は不明") : QStringLiteral("利用者 %1 のもの").arg(e.user));
    case Failure::LockNotPutBack:
        // e.text holds the path where the removed lock file now lies, so it goes through native
        // like the other paths.
        return QStringLiteral("データフォルダ %1 の古いロックファイル %2 を外したところ、その間にほかの Kolven "
                              "が更新していたため戻そうとしましたが、戻せませんでした（%3）。そのロックファイルは %4 "
                              "にあります。ファイルは変更していません。")
            .arg(path, other, reason(e), native(e.text));
    case Failure::LockLost: {
        // The current holder is mentioned only when a host is known; otherwise %3 is empty and the
        // next sentence follows directly.
        const QString holder = e.host.isEmpty()
            ? QString()
            : QStringLiteral("いまは%1のプログラム（プロセス番号 %2）が持っています。").arg(computer(e), process);
        return QStringLiteral("このプログラムが止まっている間に、データフォルダ %1 のロックファイル %2 "
                              "がほかの Kolven に引き継がれたか削除されました。%3ほかの書き込みを壊さないよう、"
                              "ここで書き込みをやめました。")
            .arg(path, other, holder);
    }
    case Failure::LockTakenOver:
        return QStringLiteral(
                   "%1のプログラム（プロセス番号 %2）がロックファイル %3 を %4 秒以上更新しないまま残していたため、"
                   "引き継ぎました。そのコンピュータでの書き込みは途中で止まった可能性があります。")
            .arg(computer(e), process, path, staleSeconds());
    }
    // Reached only by a Failure value that no case above handles; that value gives an empty
    // sentence.
    return {};
}

} // namespace

QString systemReason(int errorNumber)
{
    // EDQUOT, where the platform defines it, is worded like ENOSPC as having no disk space.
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
        // strerror's text is in the C library's locale and encoding, so it is converted with
        // fromLocal8Bit.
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
    // Reached only by a value outside the three encodings, which gives an empty name.
    return {};
}

QString say(const files::Error &error)
{
    // Unsaid adds nothing after the sentence; the other two add a closing sentence about what
    // became of the file.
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
    // The sentences are joined with no separator, each one keeping its own closing punctuation.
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
    // An errno, when one is set, wins over the system's text; when neither is set the result is
    // empty, and so are the brackets it is placed in.
    return error.systemError != 0 ? systemReason(error.systemError) : error.systemText;
}

} // namespace wording
