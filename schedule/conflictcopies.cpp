#include "schedule/conflictcopies.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace schedule {

namespace {

// The name of the data file before and after its last dot.
const QString Base = DataFileName.first(DataFileName.lastIndexOf(u'.')).toString();
const QString Extension = DataFileName.sliced(DataFileName.lastIndexOf(u'.')).toString();

struct Pattern {
    QRegularExpression name;
    QString dateFormat; // how the captured "date" reads
};

// Each name's parts between the data file's base name and its extension.
const std::vector<Pattern> &patterns()
{
    const auto named = [](const QString &middle) {
        return QRegularExpression(
            QStringLiteral("^%1%2%3$")
                .arg(QRegularExpression::escape(Base), middle, QRegularExpression::escape(Extension)));
    };
    static const std::vector<Pattern> all{
        // Syncthing: the time and the first characters of the device ID.
        {named(QStringLiteral("\\.sync-conflict-(?<date>\\d{8})-\\d{6}-[A-Z0-9]{7}")), QStringLiteral("yyyyMMdd")},
        // Nextcloud and ownCloud: the time, which some clients leave out, and
        // the user's name before it in newer clients.
        {named(QStringLiteral(" \\(conflicted copy (?:.+ )?(?<date>\\d{4}-\\d{2}-\\d{2})(?: \\d{6})?\\)")),
         QStringLiteral("yyyy-MM-dd")},
        // Dropbox: whose computer made it, with a straight or curly apostrophe;
        // "(1)" and on when one day made several.
        {named(QStringLiteral(" \\(.+['’]s conflicted copy (?<date>\\d{4}-\\d{2}-\\d{2})(?: \\(\\d+\\))?\\)")),
         QStringLiteral("yyyy-MM-dd")},
    };
    return all;
}

} // namespace

std::vector<ConflictCopy> conflictCopies(const QStringList &names)
{
    std::vector<ConflictCopy> found;
    for (const QString &name : names) {
        for (const Pattern &pattern : patterns()) {
            const QRegularExpressionMatch match = pattern.name.match(name);
            if (!match.hasMatch())
                continue;
            // A name whose date is no day was not made by the tool.
            const QDate date = QDate::fromString(match.captured(u"date"), pattern.dateFormat);
            if (date.isValid())
                found.push_back({name, date});
            break;
        }
    }
    std::sort(found.begin(), found.end(), [](const ConflictCopy &a, const ConflictCopy &b) {
        return std::tie(a.date, a.name) < std::tie(b.date, b.name);
    });
    return found;
}

std::vector<ConflictCopy> conflictCopiesBeside(const DataPaths &paths)
{
    return conflictCopies(QDir(paths.folder).entryList(QDir::Files | QDir::Hidden | QDir::System));
}

} // namespace schedule
