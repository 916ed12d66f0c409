#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace schedule {

// Line 1 changed on both sides, to different texts.
struct HeaderConflict {
    QString mine;
    QString theirs;
    friend bool operator==(const HeaderConflict &, const HeaderConflict &) = default;
};

// What a merge does where both sides changed line 1 differently: stop and
// let the user decide, or keep mine.
enum class HeaderChoice { Ask, Mine };

struct MergedLines {
    QStringList lines;                      // line 1 first; empty when conflict is set
    std::optional<HeaderConflict> conflict; // the merge stopped at line 1 (HeaderChoice::Ask)
};

// The lines of a data file that was base when editing began, edited into
// mine, and is theirs now: each side's changes applied to the other. Line 1
// (the header; empty when a side has no lines) is taken from the side that
// changed it. Every other non-empty line counts as often as it occurs: its
// count in mine minus its count in base is added to its count in theirs
// (never below none), so lines others added stay, lines others removed stay
// gone, and mine's deletions and changes are done. Lines come in theirs'
// order, with theirs' empty lines; each line mine adds follows the line
// before it in mine that is kept from theirs (after line 1 when there is
// none). Mine's empty lines are left out.
[[nodiscard]] MergedLines mergeLines(const QStringList &base, const QStringList &mine, const QStringList &theirs,
                                     HeaderChoice choice = HeaderChoice::Ask);

} // namespace schedule
