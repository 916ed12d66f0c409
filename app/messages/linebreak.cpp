#include "app/messages/linebreak.h"

#include <QList>

#include <algorithm>

namespace linebreak {
namespace {

const QString ClosingMarks = QStringLiteral("、。，．！？：；）」』】〕ー");
const QString OpeningMarks = QStringLiteral("（「『【〔");

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

bool isHiragana(QChar c) { return c >= u'\u3041' && c <= u'\u309f'; }

// Kanji and katakana begin a new word after kana: 「ファイルが|保存」.
bool beginsWord(QChar c)
{
    return (c >= u'\u4e00' && c <= u'\u9fff') || (c >= u'\u30a1' && c <= u'\u30fa') || c == u'々';
}

bool isPathSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// Where a path ends: blanks and Japanese punctuation and brackets, which
// a path in a message stands between.
bool endsPath(QChar c) { return isBlank(c) || (c != u'ー' && (ClosingMarks.contains(c) || OpeningMarks.contains(c))); }

// The run of text that ends just before position end, back to where a path
// would end; whether it holds a path separator.
bool separatorBefore(QStringView s, qsizetype end)
{
    for (qsizetype j = end; j > 0 && !endsPath(s[j - 1]); --j) {
        if (isPathSeparator(s[j - 1]))
            return true;
    }
    return false;
}

bool separatorFrom(QStringView s, qsizetype start)
{
    for (qsizetype j = start; j < s.size() && !endsPath(s[j]); ++j) {
        if (isPathSeparator(s[j]))
            return true;
    }
    return false;
}

// Position i lies in a run of text that holds a path separator.
bool insidePath(QStringView s, qsizetype i) { return separatorBefore(s, i) || separatorFrom(s, i); }

// The blanks before position i join two parts of one path: both the text
// before them and the text after them hold a path separator, as in
// 「/home/user/2026年 メモ/KOLVEN.DAT」.
bool blanksInsidePath(QStringView s, qsizetype i)
{
    qsizetype j = i;
    while (j > 0 && isBlank(s[j - 1]))
        --j;
    return j > 0 && separatorBefore(s, j) && separatorFrom(s, i);
}

// How finely a piece is cut: between words, after path separators, anywhere.
enum class Cut { Words, PathSeparators, Characters };

bool breaksBefore(QStringView s, qsizetype i, Cut cut)
{
    const QChar before = s[i - 1];
    const QChar next = s[i];
    if (isBlank(next))
        return false;
    switch (cut) {
    case Cut::Characters:
        // No line begins with closing punctuation or ends with an opening bracket.
        return !ClosingMarks.contains(next) && !OpeningMarks.contains(before);
    case Cut::PathSeparators:
        return isPathSeparator(before);
    case Cut::Words:
        break;
    }
    if (isBlank(before)) {
        if (blanksInsidePath(s, i))
            return false;
        // 「65.0 MB」 and 「12 行目」: the number keeps its unit.
        qsizetype j = i - 1;
        while (j > 0 && isBlank(s[j - 1]))
            --j;
        return j == 0 || !s[j - 1].isDigit();
    }
    if (!endsPath(before) && !endsPath(next) && insidePath(s, i))
        return false;
    if (ClosingMarks.contains(next))
        return false;
    if (ClosingMarks.contains(before) && before != u'ー')
        return true;
    if (OpeningMarks.contains(next))
        return !OpeningMarks.contains(before);
    return isHiragana(before) && beginsWord(next);
}

QStringView trimmedEnd(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

// The pieces of s between its breaks at the given cut, each cut more finely
// while it alone is wider than a line.
void pieces(QStringView s, Cut cut, int width, const Measure &measure, QList<QStringView> &out)
{
    qsizetype from = 0;
    for (qsizetype i = 1; i <= s.size(); ++i) {
        if (i < s.size() && !breaksBefore(s, i, cut))
            continue;
        const QStringView piece = s.sliced(from, i - from);
        from = i;
        if (cut == Cut::Characters || measure(trimmedEnd(piece)) <= width) {
            out.append(piece);
            continue;
        }
        const bool path = cut == Cut::Words && std::any_of(piece.begin(), piece.end(), isPathSeparator);
        pieces(piece, path ? Cut::PathSeparators : Cut::Characters, width, measure, out);
    }
}

} // namespace

QStringList lines(const QString &text, int width, const Measure &measure)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList out;
    for (const QString &paragraph : unified.split(u'\n')) {
        QList<QStringView> parts;
        pieces(paragraph, Cut::Words, width, measure, parts);
        QString line;
        for (const QStringView part : parts) {
            QString longer = line;
            longer += part;
            if (!line.isEmpty() && measure(trimmedEnd(longer)) > width) {
                out.append(trimmedEnd(line).toString());
                longer = part.toString();
            }
            line = longer;
        }
        out.append(trimmedEnd(line).toString());
    }
    return out;
}

} // namespace linebreak
