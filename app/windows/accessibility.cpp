#include "app/windows/accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace accessibility {
namespace {

// The main window as a frame whose children are its shown controls.
class MainWindowInterface : public QAccessibleWidget {
public:
    explicit MainWindowInterface(QWidget *window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return int(shownControls().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> controls = shownControls();
        return index >= 0 && index < controls.size() ? QAccessible::queryAccessibleInterface(controls[index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(shownControls().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    // Hidden on purpose, not merely not yet shown: a control hidden with
    // its window still counts.
    QList<QWidget *> shownControls() const
    {
        QList<QWidget *> controls;
        for (QWidget *w : widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!w->isWindow() && !w->isHidden())
                controls.append(w);
        }
        return controls;
    }
};

QAccessibleInterface *mainWindowFactory(const QString &className, QObject *object)
{
    if (className == u"KOLVEN" && object && object->isWidgetType())
        return new MainWindowInterface(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void describeMainWindow()
{
    static const bool installed = [] {
        QAccessible::installFactory(mainWindowFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace accessibility
