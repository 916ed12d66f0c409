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

std::vector<qsizetype> ListOrder::sorted(qsizetype count, const std::function<QStringView(qsizetype)> &text,
                                         qsizetype first) const
{
    // A key takes time for every character of its text, where a comparison
    // stops at the first difference: keys are made for short texts, the
    // usual ones, whose comparisons they outrun, and not for long ones. Nor
    // when only a few of many come back: most texts are then compared once,
    // with the last of the few kept so far.
    constexpr qsizetype KeyedLength = 32;
    constexpr qsizetype FewOfMany = 16;
    const qsizetype kept = std::clamp<qsizetype>(first, 0, count);
    qint64 characters = 0;
    for (qsizetype i = 0; i < count; ++i)
        characters += text(i).size();
    std::vector<QCollatorSortKey> keys;
    if (characters <= KeyedLength * count && kept * FewOfMany >= count) {
        keys.reserve(static_cast<size_t>(count));
        for (qsizetype i = 0; i < count; ++i)
            keys.push_back(m_caseless.sortKey(text(i).toString()));
    }
    std::vector<qsizetype> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), qsizetype(0));
    const auto before = [&](qsizetype a, qsizetype b) {
        const int c = keys.empty() ? compare(text(a), text(b)) : keys[size_t(a)].compare(keys[size_t(b)]);
        if (c != 0)
            return c < 0;
        const int full = keys.empty() ? 0 : m_full.compare(text(a), text(b));
        return full != 0 ? full < 0 : a < b;
    };
    if (kept < count) {
        std::partial_sort(order.begin(), order.begin() + kept, order.end(), before);
        order.resize(static_cast<size_t>(kept));
    } else {
        std::sort(order.begin(), order.end(), before);
    }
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
