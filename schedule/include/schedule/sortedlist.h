#pragma once

#include <QCollator>
#include <QList>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

namespace schedule {

// The order of the hidden sorted list: ascending in the Japanese collation,
// case-insensitive (a space before symbols, symbols before digits, digits
// before letters). Items equal there are ordered by the full collation, and
// items equal in that too keep the order they were added in.
// Returns the indices of items in list order.
[[nodiscard]] QList<qsizetype> sortedOrder(const QStringList &items);

// The same order as a comparison, for texts that are never made into list
// items: negative when a comes first, 0 when the list keeps the order they
// were added in.
class ListOrder {
public:
    ListOrder();
    [[nodiscard]] int compare(QStringView a, QStringView b) const;

    // The indices 0 to count - 1 in the order compare gives their texts,
    // text(i) being text i; equal texts keep the order of their indices.
    // Only the first `first` come back, when fewer. Short texts are each
    // collated once into a key, where compare would collate them at every
    // comparison, unless only a few of many come back.
    [[nodiscard]] std::vector<qsizetype> sorted(qsizetype count, const std::function<QStringView(qsizetype)> &text,
                                                qsizetype first) const;

private:
    QCollator m_caseless;
    QCollator m_full;
};

} // namespace schedule
