#pragma once

#include <QString>

#include <functional>

class QAbstractItemView;
class QModelIndex;

// What screen readers are told of the program's windows. The main window
// and the month calendar are frames named by their captions; the main
// window offers only the controls it shows (the hidden sorted list only
// orders the view's lines and is never offered), and the calendar's day
// cells say what their marks show.
namespace accessibility {

// Makes the main window, class KOLVEN, and the month calendar, class
// MonthCalendar, known to the accessibility tools this way. Safe to call
// more than once.
void describeWindows();

// Offers view's cells to screen readers with the names describe gives them,
// in place of the text they show. Called before anything asks for the view.
void describeDayCells(QAbstractItemView *view, std::function<QString(const QModelIndex &)> describe);

} // namespace accessibility
