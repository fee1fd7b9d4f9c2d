#pragma once

// Saves a screen as a picture when RUZIDOV_SCREENSHOT_DIR is set (for
// looking at it), after its layout has settled. Header only.
#include "support/queued_events.h"

#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QtGlobal>

namespace ScreenPictures {

inline void save(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        return;
    }
    // After the layout has settled, not after a single pass of events.
    if (!queuedEventsRun(5)) {
        qWarning("the screen did not settle before its picture");
    }
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A window-modal dialog as it stands over its caller's window: the window's
// picture with the dialog's drawn at its place, to see that it opens over
// the caller and within it.
inline void saveOverItsWindow(QWidget* dialog, const QString& name) {
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    QWidget* owner = dialog && dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (dir.isEmpty() || !owner) {
        return;
    }
    if (!queuedEventsRun(5)) {
        qWarning("the screen did not settle before its picture");
    }
    QPixmap picture = owner->grab();
    QPainter painter(&picture);
    painter.drawPixmap(dialog->mapToGlobal(QPoint(0, 0)) - owner->mapToGlobal(QPoint(0, 0)), dialog->grab());
    painter.end();
    picture.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace ScreenPictures
