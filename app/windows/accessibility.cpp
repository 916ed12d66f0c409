/*
 * Installs one accessibility factory that gives screen readers their own interfaces for the main
 * window, the month calendar and each view registered through describeDayCells. The factory
 * matches the class names first, then looks the object up in a registry of describe functions that
 * describeDayCells fills. A registered view becomes a DayGridInterface table whose
 * DayCellInterface cells are made on first request and named by describe, which each cell reaches
 * through its table. A view must be registered before it is asked for, or the interface Qt already
 * made is dropped so that the next request reaches the factory.
 */
#include "app/windows/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace accessibility {
namespace {

// The main window as a frame whose children are its shown controls.
class MainWindowInterface : public QAccessibleWidget {
public:
    explicit MainWindowInterface(QWidget *window) : QAccessibleWidget(window, QAccessible::Window) {}

    // Counted again at each call, so controls shown or hidden since are followed.
    int childCount() const override { return int(shownControls().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> controls = shownControls();
        return index >= 0 && index < controls.size() ? QAccessible::queryAccessibleInterface(controls[index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A child that is not a widget, or not one of the shown controls, gives -1.
        return child ? int(shownControls().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    // Hidden on purpose, not merely not yet shown: a control hidden with
    // its window still counts.
    QList<QWidget *> shownControls() const
    {
        QList<QWidget *> controls;
        for (QWidget *w : widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Child windows, such as dialogs, are left out.
            if (!w->isWindow() && !w->isHidden())
                controls.append(w);
        }
        return controls;
    }
};

using Describe = std::function<QString(const QModelIndex &)>;

// One cell of a described view, named by what describe says of it.
class DayCellInterface : public QAccessibleInterface {
public:
    DayCellInterface(QAbstractItemView *view, QAccessibleInterface *table, int row, int column)
        : m_view(view), m_table(table), m_row(row), m_column(column)
    {
    }

    // The QPointer turns null when the view is destroyed, so a cell outliving its view is invalid
    // and its text, rect and state come back empty.
    bool isValid() const override { return m_view && index().isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_table->window(); }
    QAccessibleInterface *parent() const override { return m_table; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    // Row 0 is reported as column headers, every later row as cells.
    QAccessible::Role role() const override { return m_row == 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = m_view->visualRect(index());
        return QRect(m_view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        // Header cells can be neither selected nor focused.
        s.selectable = s.focusable = m_row > 0;
        s.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(index());
        s.focused = m_view->hasFocus() && m_view->currentIndex() == index();
        return s;
    }

private:
    // Built at each call from the row and column, so the cell follows whatever the model holds
    // there; a position past the model's size gives an invalid index.
    QModelIndex index() const { return m_view ? m_view->model()->index(m_row, m_column) : QModelIndex(); }

    QPointer<QAbstractItemView> m_view;
    QAccessibleInterface *m_table;
    int m_row;
    int m_column;
};

// A view whose cells say what describe gives them: a table of
// DayCellInterface, made once each and kept while the view lives.
class DayGridInterface : public QAccessibleWidget {
public:
    DayGridInterface(QAbstractItemView *view, Describe describe)
        : QAccessibleWidget(view, QAccessible::Table), m_describe(std::move(describe))
    {
    }

    // The cells were registered with QAccessible, so they are deleted through their ids.
    ~DayGridInterface() override
    {
        for (QAccessibleInterface *cell : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cell));
    }

    QString describe(const QModelIndex &index) const { return m_describe(index); }

    // For example 7 rows of 7 columns give 49 children.
    int childCount() const override { return view()->model()->rowCount() * columns(); }

    // Numbered row by row, as the view numbers a cell it tells has the focus.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // operator[] adds a null entry on first use, filled just below, so each number gets one
        // cell.
        QAccessibleInterface *&cell = m_cells[index];
        if (!cell) {
            // With 7 columns, child 10 is row 1, column 3.
            cell = new DayCellInterface(view(), const_cast<DayGridInterface *>(this), index / columns(),
                                        index % columns());
            // Gives the cell the unique id the destructor deletes it by.
            QAccessible::registerAccessibleInterface(cell);
        }
        return cell;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches only the cells made so far; one never asked for gives -1.
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            if (it.value() == child)
                return it.key();
        }
        return -1;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        // Numbered the same row-major way as child.
        return current.isValid() ? child(current.row() * columns() + current.column()) : nullptr;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // indexAt takes viewport coordinates, so the screen point is mapped into the viewport
        // first.
        const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? child(at.row() * columns() + at.column()) : nullptr;
    }

private:
    QAbstractItemView *view() const { return static_cast<QAbstractItemView *>(widget()); }
    int columns() const { return view()->model()->columnCount(); }

    Describe m_describe;
    mutable QHash<int, QAccessibleInterface *> m_cells;
};

QString DayCellInterface::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    // The cast holds because only DayGridInterface::child makes cells, each with its grid as
    // table.
    return static_cast<const DayGridInterface *>(m_table)->describe(index());
}

QHash<QObject *, Describe> &describedViews()
{
    static QHash<QObject *, Describe> views;
    return views;
}

QAccessibleInterface *windowFactory(const QString &className, QObject *object)
{
    // Returning nullptr leaves the object to Qt's own interfaces.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == u"KOLVEN")
        return new MainWindowInterface(widget);
    if (className == u"MonthCalendar")
        return new QAccessibleWidget(widget, QAccessible::Window);
    // The describe function is copied into the grid, which keeps it after the view leaves the
    // registry.
    if (const auto found = describedViews().constFind(object); found != describedViews().cend())
        return new DayGridInterface(static_cast<QAbstractItemView *>(widget), found.value());
    return nullptr;
}

} // namespace

void describeWindows()
{
    // A function-local static is initialised once, so the factory is installed only on the first
    // call.
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void describeDayCells(QAbstractItemView *view, std::function<QString(const QModelIndex &)> describe)
{
    // The factory is installed before the view is registered, so the registry is always consulted.
    describeWindows();
    describedViews().insert(view, std::move(describe));
    // Removing the entry when the view dies keeps a later object at the same address from getting
    // its describe.
    QObject::connect(view, &QObject::destroyed, [view] { describedViews().remove(view); });
    // With a screen reader listening, Qt made and kept an interface of its
    // own for the view as it was created; that one goes, so that the next
    // to ask gets the described one.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(view);
        made && !dynamic_cast<DayGridInterface *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace accessibility
