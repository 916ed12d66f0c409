#pragma once

#include "files/error.h"
#include "files/textencoding.h"

#include <QString>

namespace wording {

// The reason for a failed system call, in Japanese for the common causes
// (disk full, permission, read-only file system, missing file or folder, a
// folder where a file was expected, the file size limit); the system's own
// text for the rest.
[[nodiscard]] QString systemReason(int errorNumber);

// The path with the user's system's separators.
[[nodiscard]] QString native(const QString &path);

// The name the user knows the encoding by.
[[nodiscard]] QString encodingName(files::TextEncoding encoding);

// The sentences that tell the error, naming its file and reason.
[[nodiscard]] QString say(const files::Error &error);

// The sentences of each warning, one after another; empty when none.
[[nodiscard]] QString say(const files::Warnings &warnings);

// Why, as a short phrase for a sentence that names the file itself: the
// system's reason, or what stands at the path.
[[nodiscard]] QString reason(const files::Error &error);

} // namespace wording
