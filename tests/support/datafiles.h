#pragma once

#include "schedule/datafile.h"

#include <QStringList>

// Helpers the tests of the data file's logic share.
namespace testfiles {

// A data file of these decoded lines, for logic that reads only the lines.
[[nodiscard]] schedule::DataFile fileOf(const QStringList &lines);

} // namespace testfiles
