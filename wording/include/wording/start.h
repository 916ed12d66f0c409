#pragma once

#include <QString>

// What kolven and kolven-cli say when they cannot start.
namespace wording {

// This Qt lacks the text converter called codec, so the data file could not
// be read or written: the program stops instead of showing an empty schedule.
[[nodiscard]] QString missingCodec(const QString &codec);

} // namespace wording
