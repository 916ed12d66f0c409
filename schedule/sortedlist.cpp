#include "sortedlist.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

namespace schedule {

QList<qsizetype> sortedOrder(const QStringList &items)
{
    QCollator caseless(QLocale(QLocale::Japanese, QLocale::Japan));
    caseless.setCaseSensitivity(Qt::CaseInsensitive);
    QCollator full(QLocale(QLocale::Japanese, QLocale::Japan));
    full.setCaseSensitivity(Qt::CaseSensitive);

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

} // namespace schedule
