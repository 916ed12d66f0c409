#pragma once

#include "files/error.h"

#include <functional>
#include <optional>

namespace files {

// Asked right before every step of a write that cannot be taken back
// (a rename into place, an append, a cut, a removal): why the writer may
// no longer take it, having lost the lock it took; nothing when it may.
// An empty fence lets every step through.
using Fence = std::function<std::optional<Error>()>;

[[nodiscard]] inline std::optional<Error> lostLock(const Fence &fence) { return fence ? fence() : std::nullopt; }

} // namespace files
