#include "ui_kit/dialog_fit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

QSize DialogFit::room(const QWidget* parent) {
    const QWidget* window = parent ? parent->window() : nullptr;
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    QSize area = screen ? screen->availableGeometry().size() : QSize(1024, 700);
    if (window && window->isVisible() && window->width() > 0 && window->height() > 0) {
        area = area.boundedTo(window->size());
    }
    return area;
}

void DialogFit::fit(QWidget* dialog, QSize preferred) {
    if (!dialog) {
        return;
    }
    const QSize room = DialogFit::room(dialog->parentWidget());
    if (QLayout* layout = dialog->layout()) {
        layout->activate();
    }
    dialog->setMinimumSize(dialog->minimumSize().boundedTo(room));
    QSize wanted = dialog->sizeHint();
    if (preferred.isValid()) {
        wanted = wanted.expandedTo(preferred);
    }
    wanted = wanted.expandedTo(dialog->minimumSize()).boundedTo(dialog->maximumSize()).boundedTo(room);
    dialog->resize(wanted);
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
    dialog->resize(dialog->size().expandedTo(dialog->sizeHint()).boundedTo(dialog->maximumSize()).boundedTo(room));
}
