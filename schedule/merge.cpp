#include "schedule/merge.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <vector>

namespace schedule {

// The data file is a set of lines in practice: the edit text and the
// clean-up sort it, and `kolven-cli add` appends. A positional three-way
// merge would see a sorted edit beside an appended file as changes to the
// same places and give up; counting each line's text on each side decides
// every line on its own and never drops one that was added.

namespace {

QString firstLineOf(const QStringList &lines) { return lines.isEmpty() ? QString() : lines[0]; }

using Counts = QHash<QString, qsizetype>;

// How often each non-empty line after line 1 occurs.
Counts counted(const QStringList &lines)
{
    Counts counts;
    counts.reserve(lines.size());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].isEmpty())
            ++counts[lines[i]];
    }
    return counts;
}

} // namespace

MergedLines mergeLines(const QStringList &base, const QStringList &mine, const QStringList &theirs, HeaderChoice choice)
{
    MergedLines r;
    const QString baseHeader = firstLineOf(base);
    const QString myHeader = firstLineOf(mine);
    const QString theirHeader = firstLineOf(theirs);
    QString header = theirHeader;
    if (myHeader != baseHeader && myHeader != theirHeader) {
        if (theirHeader != baseHeader && choice == HeaderChoice::Ask) {
            r.conflict = HeaderConflict{myHeader, theirHeader};
            return r;
        }
        header = myHeader;
    }

    const Counts inBase = counted(base);
    const Counts inMine = counted(mine);
    const Counts inTheirs = counted(theirs);
    const auto kept = [&](const QString &text) {
        return std::max<qsizetype>(0, inTheirs.value(text) + inMine.value(text) - inBase.value(text));
    };

    // Theirs' lines that stay: the first ones of each text, as many as are kept.
    std::vector<bool> stays(size_t(theirs.size()), true);
    QHash<QString, QList<qsizetype>> staying; // where they are, by text
    for (qsizetype i = 1; i < theirs.size(); ++i) {
        if (theirs[i].isEmpty())
            continue;
        QList<qsizetype> &at = staying[theirs[i]];
        if (at.size() < kept(theirs[i]))
            at.append(i);
        else
            stays[size_t(i)] = false;
    }

    // Of mine's lines of one text, the first ones stand for those of theirs
    // that stay, the last ones are those mine added; any between are lines
    // theirs removed.
    std::vector<QStringList> addedAfter(size_t(std::max<qsizetype>(theirs.size(), 1)));
    qsizetype anchor = 0;
    Counts seen;
    for (qsizetype i = 1; i < mine.size(); ++i) {
        const QString &text = mine[i];
        if (text.isEmpty())
            continue;
        const qsizetype nth = seen[text]++;
        const QList<qsizetype> at = staying.value(text);
        const qsizetype mineCount = inMine.value(text);
        const qsizetype added = std::max<qsizetype>(0, kept(text) - at.size());
        if (nth < std::min(at.size(), mineCount - added))
            anchor = at[nth];
        else if (nth >= mineCount - added)
            addedAfter[size_t(anchor)].append(text);
    }

    r.lines.append(header);
    r.lines.append(addedAfter[0]);
    for (qsizetype i = 1; i < theirs.size(); ++i) {
        if (!stays[size_t(i)])
            continue;
        r.lines.append(theirs[i]);
        r.lines.append(addedAfter[size_t(i)]);
    }
    return r;
}

} // namespace schedule
