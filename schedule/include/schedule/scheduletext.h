#pragma once

#include "schedule/bytesink.h"
#include "schedule/datafile.h"
#include "schedule/grammar.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <limits>
#include <optional>

namespace schedule {

enum class ShowMode { View = 0, Edit = 1 };

// How much of a view is made: at most `lines` lines, together at most
// `characters` characters (line breaks not counted).
struct ViewLimit {
    qsizetype lines = 0;
    qint64 characters = 0;
};

// What the window shows of the view. The text box and the sorted list hold
// several copies of every character shown.
inline constexpr ViewLimit WindowViewLimit{100000, 10000000};

// The most bytes of the view kolven-cli show prints, all held in memory.
inline constexpr qint64 MaxPrintedViewBytes = 128 * 1024 * 1024;

struct ShowResult {
    QStringList lines;          // the window's text, line by line
    QStringList items;          // the sorted list's items, in list order; a
                                // view item holds its date with the year
    NoticeDays notice;          // in force after the header was read
    bool headerDamaged = false; // view mode only: the window must say so
};

// The view text for today (ShowMode::View) or the edit text (ShowMode::Edit)
// of a data file. notice is what is in force before the header is read.
// In edit mode line 1 always comes first and whole.
[[nodiscard]] ShowResult DataShow(const DataFile &file, ShowMode mode, QDate today, NoticeDays notice);

// The dated items of the view for today that fall from first to last, both
// inclusive, and their lines, in view order; no always-shown item and no
// closing line. Takes time for the file's lines and these items only.
[[nodiscard]] ShowResult viewOfDays(const DataFile &file, QDate today, NoticeDays notice, QDate first, QDate last);

// The dated items that the view of each day from first to last, both
// inclusive, lists with that day's date, in view order; their day counts
// are counted from today. No always-shown item and no closing line.
[[nodiscard]] ShowResult viewOfOwnDays(const DataFile &file, QDate today, NoticeDays notice, QDate first, QDate last);

// The entries of viewOfOwnDays for day alone as the month calendar lists
// them: the view's lines, with the day count written whole and apart from
// the weekday (" 05/05(水) 142 燃えるゴミ"); counts of one or two digits
// stand as in the view (" 08/05(日)  4 花火大会").
[[nodiscard]] ShowResult entriesOfDay(const DataFile &file, QDate today, NoticeDays notice, QDate day);

// The window's view text: its lines joined by LF, or only its first lines.
struct ViewText {
    QString text;
    NoticeDays notice;          // in force after the header was read
    bool headerDamaged = false; // the window must say so
    bool whole = true;          // false when text holds the first lines only
};

// No limit: a whole view.
inline constexpr ViewLimit WholeView{std::numeric_limits<qsizetype>::max(), std::numeric_limits<qint64>::max()};

// The view text the window shows: the lines of DataShow's view text, cut
// to its first items within limit. When items are left out, one more line
// says how many and that kolven-cli show prints more. Made without a list
// of its lines. With first, a view that goes beyond it is made only up to
// there: its first first.lines lines, and no more once first.characters
// are reached; they are the lines of the whole text, without the line
// break after the last. Takes time for the lines made, and ordering the
// lines that make them, not for those left out.
[[nodiscard]] ViewText cappedViewText(const DataFile &file, QDate today, NoticeDays notice,
                                      ViewLimit limit = WindowViewLimit, ViewLimit first = WholeView);

// The window's view of the data file as loaded: the file's bytes as read
// and its view text, or its first lines (see cappedViewText); or why the
// file could not be read. When the file still holds shownBytes, no view is
// built and unchanged is set.
struct FileView {
    QByteArray bytes;
    std::optional<ViewText> view;
    std::optional<Error> error; // nothing when the file was read
    bool unchanged = false;
};
[[nodiscard]] FileView viewOfFile(const LoadResult &loaded, QDate today, NoticeDays notice,
                                  const std::optional<QByteArray> &shownBytes = std::nullopt,
                                  ViewLimit first = WholeView);

// The text of the always-shown item that ends a capped view, standing for
// the count items it leaves out.
[[nodiscard]] QString itemsLeftOut(qint64 count);

// The text of the line that ends a printed view cut at maxBytes, standing
// for the count lines left out.
[[nodiscard]] QString linesNotPrinted(qint64 count, qint64 maxBytes);

struct ViewBytes {
    QByteArray utf8;            // the lines of the view text, each ended by LF
    NoticeDays notice;          // in force after the header was read
    bool headerDamaged = false; // the user must be told
};

// The view text of DataShow in UTF-8 with LF after every line, the last
// one included: what kolven-cli show prints. When its lines take more than
// maxBytes, those that fit are followed by a line that says how many are
// left out, before the closing line. Made without a QString of the whole
// text, since a view can run to millions of lines.
[[nodiscard]] ViewBytes viewTextUtf8(const DataFile &file, QDate today, NoticeDays notice,
                                     qint64 maxBytes = MaxPrintedViewBytes);

// The bytes of viewTextUtf8 handed to write as they are made, in pieces of
// tens of kilobytes, so that the printed view is never held whole; the
// result's utf8 is empty. Stops when write says so.
ViewBytes writeViewTextUtf8(const DataFile &file, QDate today, NoticeDays notice, const ByteSink &write,
                            qint64 maxBytes = MaxPrintedViewBytes);
// The same from a file's lines alone.
ViewBytes writeViewTextUtf8(const LineTexts &lines, QDate today, NoticeDays notice, const ByteSink &write,
                            qint64 maxBytes = MaxPrintedViewBytes);

// The view item's day count: D - T right-aligned in three characters and a
// space, keeping the last four characters (4 -> "  4 ", 1234 -> "234 ").
[[nodiscard]] QString dayCount(qint64 days);

} // namespace schedule
