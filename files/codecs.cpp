/*
 * Checks that this Qt can both decode and encode a named encoding; only code page 932 is required,
 * and it is reported by name when absent.
 */
#include "files/codecs.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace files {

bool codecAvailable(const char *name) { return QStringDecoder(name).isValid() && QStringEncoder(name).isValid(); }

std::optional<QString> missingCodec()
{
    if (!codecAvailable(CodePage932Codec))
        return QString::fromLatin1(CodePage932Codec);
    return std::nullopt;
}

} // namespace files
