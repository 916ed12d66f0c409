/*
 * Gives the message shown when Qt lacks the Shift JIS converter needed to read the data file.
 */
#include "wording/start.h"

namespace wording {

QString missingCodec(const QString &codec)
{
    return QStringLiteral(
               "この Qt には文字コードの変換 %1（シフト JIS、コードページ 932）がありません。"
               "ICU を使わずに作られた Qt ではデータファイルの行がすべて空に読めてしまうため、起動をやめます。"
               "ICU を使う Qt で実行してください。")
        .arg(codec);
}

} // namespace wording
