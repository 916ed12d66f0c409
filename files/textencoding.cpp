#include "textencoding.h"

namespace schedule {

namespace {

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF), and whether any character is beyond ASCII.
struct Utf8Check {
    bool valid = true;
    bool beyondAscii = false;
};

Utf8Check checkUtf8(QByteArrayView bytes)
{
    Utf8Check r;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        r.beyondAscii = true;
        qsizetype length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2, code = b & 0x1F, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, code = b & 0x0F, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, code = b & 0x07, least = 0x10000;
        } else {
            r.valid = false;
            return r;
        }
        if (i + length > bytes.size()) {
            r.valid = false;
            return r;
        }
        for (qsizetype k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) {
                r.valid = false;
                return r;
            }
            code = (code << 6) | (c & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            r.valid = false;
            return r;
        }
        i += length;
    }
    return r;
}

} // namespace

TextEncoding encodingOf(QByteArrayView bytes)
{
    if (bytes.startsWith(Utf8ByteOrderMark))
        return TextEncoding::Utf8WithByteOrderMark;
    const Utf8Check utf8 = checkUtf8(bytes);
    return utf8.valid && utf8.beyondAscii ? TextEncoding::Utf8 : TextEncoding::CodePage932;
}

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::CodePage932:
        return QStringLiteral("シフト JIS（コードページ 932）");
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf8WithByteOrderMark:
        return QStringLiteral("UTF-8（BOM 付き）");
    }
    return {};
}

QByteArray lineBreakOf(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return "\n";
        if (bytes[i] == '\r')
            return i + 1 < bytes.size() && bytes[i + 1] == '\n' ? "\r\n" : "\r";
    }
    return "\r\n";
}

} // namespace schedule
