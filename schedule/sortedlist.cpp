#include "schedule/sortedlist.h"

#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

namespace schedule {

namespace {

QCollator japaneseCollator(Qt::CaseSensitivity caseSensitivity)
{
    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setCaseSensitivity(caseSensitivity);
    return collator;
}

} // namespace

QList<qsizetype> sortedOrder(const QStringList &items)
{
    const QCollator caseless = japaneseCollator(Qt::CaseInsensitive);
    const QCollator full = japaneseCollator(Qt::CaseSensitive);

    std::vector<QCollatorSortKey> keys;
    keys.reserve(items.size());
    for (const QString &item : items)
        keys.push_back(caseless.sortKey(item));

    QList<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = keys[a].compare(keys[b]);
        if (c != 0)
            return c < 0;
        return full.compare(items[a], items[b]) < 0;
    });
    return order;
}

ListOrder::ListOrder() : m_caseless(japaneseCollator(Qt::CaseInsensitive)), m_full(japaneseCollator(Qt::CaseSensitive))
{
}

int ListOrder::compare(QStringView a, QStringView b) const
{
    const int c = m_caseless.compare(a, b);
    return c != 0 ? c : m_full.compare(a, b);
}

} // namespace schedule
