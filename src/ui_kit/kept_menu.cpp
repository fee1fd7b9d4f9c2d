#include "ui_kit/kept_menu.h"

#include "ui_kit/row_actions.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QThread>
#include <QToolButton>
#include <QVariant>

namespace {

// The loop level the menu was opened at, and whether it is being closed
// by the choice now delivered.
const char* const kWatched = "keptMenuWatched";
const char* const kShownAt = "keptMenuShownAt";
const char* const kClosing = "keptMenuClosing";

int loopLevel() { return QThread::currentThread()->loopLevel(); }

QMenu* menuOf(QAction* action) {
    for (QObject* o : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(o)) {
            return menu;
        }
    }
    return qobject_cast<QMenu*>(action->parent());
}

// A menu opened from an instant-popup button runs its own loop (exec), one
// opened with popup() does not. Either way it opens at one loop level; a
// choice made in it closes it first, and the choice's action waits until
// the loop is back at that level: the menu's exec has returned.
void watch(QMenu* menu) {
    if (!menu || menu->property(kWatched).toBool()) {
        return;
    }
    menu->setProperty(kWatched, true);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { menu->setProperty(kShownAt, loopLevel()); });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] {
        menu->setProperty(kClosing, true);
        // A menu closed without a choice forgets it once it has returned.
        QMetaObject::invokeMethod(menu, [menu] { menu->setProperty(kClosing, QVariant()); }, Qt::QueuedConnection);
    });
}

// Posts run, and posts it again while the loop is deeper than level (the
// event that posted it may be delivered while the menu's loop finishes).
void runAtLevel(QWidget* control, int level, std::function<void()> run) {
    QPointer<QWidget> source(control);
    RowActions::post(control, [source, level, run = std::move(run)] {
        if (loopLevel() > level && source) {
            runAtLevel(source, level, run);
            return;
        }
        run();
    });
}

} // namespace

namespace KeptMenu {

QMenu* emptied(QToolButton* button, const QString& objectName) {
    QMenu* menu = button->menu();
    if (!menu) {
        menu = new QMenu(button);
        menu->setObjectName(objectName);
        watch(menu);
        button->setMenu(menu);
        return menu;
    }
    menu->clear();
    return menu;
}

void onChosen(QAction* action, QWidget* control, std::function<void()> run) {
    watch(menuOf(action));
    QPointer<QWidget> source(control);
    QObject::connect(action, &QAction::triggered, control, [source, action, run = std::move(run)] {
        if (!source) {
            return;
        }
        QMenu* menu = menuOf(action);
        const bool fromMenu = menu && menu->property(kClosing).toBool();
        const int level = fromMenu ? menu->property(kShownAt).toInt() : loopLevel();
        runAtLevel(source, level, run);
    });
}

} // namespace KeptMenu
