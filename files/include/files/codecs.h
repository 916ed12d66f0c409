#pragma once

#include <QString>

#include <optional>

namespace files {

// The name Qt knows code page 932 by (Shift_JIS as Windows has it).
inline constexpr const char *CodePage932Codec = "windows-31j";

// Whether this Qt converts text both ways in the encoding called name. A Qt
// built without ICU knows only the UTF encodings and Latin-1, and a
// converter it lacks turns every text into an empty one.
[[nodiscard]] bool codecAvailable(const char *name);

// The name of the first converter the text files need that this Qt lacks;
// none when it has them all.
[[nodiscard]] std::optional<QString> missingCodec();

} // namespace files
