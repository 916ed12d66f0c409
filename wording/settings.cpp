/*
 * Turns a settings::Error into one Japanese sentence naming the settings file. It picks the
 * sentence by the error's kind and adds the key, the text that could not be encoded, or the
 * system's reason where the error carries one.
 */
#include "wording/settings.h"

#include "wording/files.h"

namespace wording {

QString say(const settings::Error &e)
{
    using settings::Failure;
    const QString file = native(e.path);
    switch (e.what) {
    case Failure::UnusableKey:
        return QStringLiteral("設定ファイル %1 に書き込めません（「%2」は項目名に使えません）。").arg(file, e.key);
    case Failure::LineBreak:
        // Placeholder numbers set which argument goes where, so the key lands in %1 after the path
        // in the text.
        return QStringLiteral("設定ファイル %2 に %1 を書き込めません（値に改行は使えません）。").arg(e.key, file);
    case Failure::Unencodable:
        return QStringLiteral("設定ファイル %2 に %1 を書き込めません（「%3」にはシフトJISで書けない文字があります）。")
            .arg(e.key, file, e.text);
    case Failure::Busy:
        return QStringLiteral("ほかの Kolven かプログラムが設定ファイル %1 に書き込み中のため、書き込めませんでした。"
                              "しばらくしてからもう一度試してください。設定は変更していません。")
            .arg(file);
    case Failure::CannotLock:
        // Translates the stored error number through systemReason; CannotRead below shows the
        // stored system text as it is.
        return QStringLiteral("設定ファイル %1 に書き込めません（%2）。").arg(file, systemReason(e.systemError));
    case Failure::CannotRead:
        return QStringLiteral("設定ファイル %1 を読めません（%2）。").arg(file, e.systemText);
    case Failure::Files:
        // Puts the word for settings before the wrapped files error's sentences; with no cause,
        // only that word is returned.
        return QStringLiteral("設定") + (e.cause ? say(*e.cause) : QString());
    }
    return {};
}

} // namespace wording
