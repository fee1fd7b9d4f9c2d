#pragma once

// Saves a screen as a picture when RUZIDOV_SCREENSHOT_DIR is set (for
// looking at it), after its layout has settled. Header only.
#include "support/queued_events.h"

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

}  // namespace ScreenPictures
