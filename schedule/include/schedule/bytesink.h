#pragma once

#include <QByteArrayView>

#include <functional>

namespace schedule {

// Takes the next bytes of a text written as it is made; false when no more
// should come.
using ByteSink = std::function<bool(QByteArrayView)>;

} // namespace schedule
