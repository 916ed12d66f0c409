#include "schedule/merge.h"

#include "rowname.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace schedule;

namespace {

// Lines written as one text: "a\nb" is "a" and "b". Mine is an edit text,
// with the empty line after line 1 and the one at its end.
QStringList linesOf(const char *text) { return QString::fromUtf8(text).split(u'\n'); }

// One row of the merge table, with the three inputs written as single texts for linesOf.
struct MergeCase {
    const char *name;
    const char *base;
    const char *mine;
    const char *theirs;
    HeaderChoice choice;
    const char *merged; // nullptr when the merge stops at line 1
    std::optional<HeaderConflict> conflict{};
};

// gtest prints a case by its name in failure messages.
void PrintTo(const MergeCase &c, std::ostream *os) { *os << c.name; }

constexpr HeaderChoice Ask = HeaderChoice::Ask;

const MergeCase MergeCases[] = {
    {"a line another program added stays", "@10,2\nA\nB", "@10,2\n\nA\nB\nN\n", "@10,2\nA\nB\nX", Ask,
     "@10,2\nA\nB\nN\nX"},
    {"a line added in the middle follows its line in mine", "@10,2\nA\nC", "@10,2\n\nA\nB\nC\n", "@10,2\nA\nC\nX", Ask,
     "@10,2\nA\nB\nC\nX"},
    {"a line typed into the entry line comes after line 1", "@10,2\nA", "@10,2\nN\nA\n", "@10,2\nA\nX", Ask,
     "@10,2\nN\nA\nX"},
    {"a line archived meanwhile does not come back", "@10,2\n2001/1/1 old\nA", "@10,2\n\n2001/1/1 old\nA\nB\n",
     "@10,2\nA", Ask, "@10,2\nA\nB"},
    {"a line deleted in the window stays deleted", "@10,2\nA\nB", "@10,2\n\nA\n", "@10,2\nA\nB\nX", Ask, "@10,2\nA\nX"},
    {"a changed line takes the old one's place", "@10,2\nA\nB\nC", "@10,2\n\nA\nB2\nC\n", "@10,2\nA\nB\nC\nX", Ask,
     "@10,2\nA\nB2\nC\nX"},
    {"a line another program added twice stays twice", "@10,2\nA", "@10,2\n\nA\nB\n", "@10,2\nA\nX\nX", Ask,
     "@10,2\nA\nB\nX\nX"},
    {"one of two equal lines deleted in the window", "@10,2\nA\nA\nB", "@10,2\n\nA\nB\n", "@10,2\nA\nA\nB\nX", Ask,
     "@10,2\nA\nB\nX"},
    {"an equal line added in the window", "@10,2\nA", "@10,2\n\nA\nA\n", "@10,2\nA\nX", Ask, "@10,2\nA\nA\nX"},
    {"the same line added on both sides is kept from each", "@10,2\nA", "@10,2\n\nA\nX\n", "@10,2\nA\nX", Ask,
     "@10,2\nA\nX\nX"},
    {"a line deleted on both sides is gone", "@10,2\nA\nB", "@10,2\n\nA\n", "@10,2\nA", Ask, "@10,2\nA"},
    {"a line another program deleted and the window changed: the change stays", "@10,2\nA\nB", "@10,2\n\nA\nB2\n",
     "@10,2\nA", Ask, "@10,2\nA\nB2"},
    {"theirs' order stays, mine's new line after its neighbour", "@10,2\nB\nA", "@10,2\n\nA\nB\nN\n", "@10,2\nA\nB",
     Ask, "@10,2\nA\nB\nN"},
    {"theirs' empty lines stay, mine's are left out", "@10,2\nA", "@10,2\n\nA\n\nB\n", "@10,2\n\nA", Ask,
     "@10,2\n\nA\nB"},
    {"line 1 changed in the window only", "@10,2\nA", "@5,1\n\nA\n", "@10,2\nA\nX", Ask, "@5,1\nA\nX"},
    {"line 1 changed by another program only", "@10,2\nA", "@10,2\n\nA\nB\n", "@5,1\nA", Ask, "@5,1\nA\nB"},
    {"line 1 changed alike on both sides", "@10,2\nA", "@5,1\n\nA\n", "@5,1\nA\nX", Ask, "@5,1\nA\nX"},
    {"line 1 changed differently on both sides stops the merge", "@10,2\nA", "@3,0\n\nA\n", "@5,1\nA\nX", Ask, nullptr,
     HeaderConflict{u"@3,0"_s, u"@5,1"_s}},
    {"line 1 changed differently on both sides, mine kept when told", "@10,2\nA", "@3,0\n\nA\nB\n", "@5,1\nA\nX",
     HeaderChoice::Mine, "@3,0\nA\nB\nX"},
    {"a file read empty, given the same line 1 on both sides", "", "@10,2\nA\n", "@10,2\nX", Ask, "@10,2\nA\nX"},
};

class LineMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(LineMerge, AppliesEachSidesChanges)
{
    const MergeCase &c = GetParam();
    // linesOf splits on '\n', so the empty base text is one empty line.
    const MergedLines merged = mergeLines(linesOf(c.base), linesOf(c.mine), linesOf(c.theirs), c.choice);
    EXPECT_EQ(merged.lines, c.merged ? linesOf(c.merged) : QStringList());
    EXPECT_EQ(merged.conflict, c.conflict);
}

INSTANTIATE_TEST_SUITE_P(Merge, LineMerge, testing::ValuesIn(MergeCases), RowName());

} // namespace
