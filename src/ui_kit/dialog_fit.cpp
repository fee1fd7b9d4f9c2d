#include "ui_kit/dialog_fit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QSize DialogFit::room(const QWidget* parent) {
    const QWidget* window = parent ? parent->window() : nullptr;
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    QSize area = screen ? screen->availableGeometry().size() : QSize(1024, 700);
    if (window && window->isVisible() && window->width() > 0 && window->height() > 0) {
        area = area.boundedTo(window->size());
    }
    return area;
}

QSize DialogFit::wanted(const QWidget* dialog, QSize preferred, QSize room) {
    QSize wanted = dialog->sizeHint();
    if (preferred.isValid()) {
        wanted = wanted.expandedTo(preferred);
    }
    return wanted.expandedTo(dialog->minimumSize()).boundedTo(dialog->maximumSize()).boundedTo(room);
}

void DialogFit::fit(QWidget* dialog, QSize preferred) {
    if (!dialog) {
        return;
    }
    const QSize room = DialogFit::room(dialog->parentWidget());
    if (QLayout* layout = dialog->layout()) {
        // The layout's first activation sets its minimum and lays every
        // child out at the dialog's present size: given the size it is about
        // to get (the size hint does not need the layout active), the texts
        // are measured at the width they are shown at, once, rather than at
        // a default size first and then again.
        if (!dialog->isVisible()) {
            dialog->resize(wanted(dialog, preferred, room));
        }
        layout->activate();
    }
    dialog->setMinimumSize(dialog->minimumSize().boundedTo(room));
    dialog->resize(withWrappedText(dialog, wanted(dialog, preferred, room), room));
}

QSize DialogFit::withWrappedText(const QWidget* dialog, QSize size, QSize room) {
    // Wrapped texts need the height of the width they are shown at, which the
    // size hint (made for its own width) does not give.
    const QLayout* layout = dialog->layout();
    if (!layout || !layout->hasHeightForWidth()) {
        return size;
    }
    const int needed = layout->totalHeightForWidth(size.width());
    return QSize(size.width(), std::min(std::max(size.height(), needed), std::min(room.height(), dialog->maximumHeight())));
}

void DialogFit::refit(QWidget* dialog) {
    if (!dialog) {
        return;
    }
    const QSize room = DialogFit::room(dialog->parentWidget());
    if (QLayout* layout = dialog->layout()) {
        layout->invalidate();
        layout->activate();
    }
    const QSize grown = dialog->size().expandedTo(dialog->sizeHint()).boundedTo(dialog->maximumSize()).boundedTo(room);
    dialog->resize(withWrappedText(dialog, grown, room));
    // A shown dialog that grew keeps its frame on its screen.
    if (dialog->isVisible() && dialog->isWindow() && dialog->screen()) {
        const QRect area = dialog->screen()->availableGeometry();
        const QRect frame = dialog->frameGeometry();
        const int dx = std::max(area.left() - frame.left(), std::min(0, area.right() - frame.right()));
        const int dy = std::max(area.top() - frame.top(), std::min(0, area.bottom() - frame.bottom()));
        if (dx != 0 || dy != 0) {
            dialog->move(dialog->pos() + QPoint(dx, dy));
        }
    }
}
