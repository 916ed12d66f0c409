#pragma once

#include <QList>
#include <QStringList>

namespace schedule {

// The order of the hidden sorted list: ascending in the Japanese collation,
// case-insensitive (a space before symbols, symbols before digits, digits
// before letters). Items equal there are ordered by the full collation, and
// items equal in that too keep the order they were added in.
// Returns the indices of items in list order.
[[nodiscard]] QList<qsizetype> sortedOrder(const QStringList &items);

} // namespace schedule
