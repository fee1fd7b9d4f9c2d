#pragma once

#include <QString>
#include <functional>

class QWidget;

// The question before a cash movement or an expense is cancelled: the row's
// body under the screen's title, "keep" as the default answer and the
// cancelling button in red. It opens over the screen and returns at once;
// `confirmed` runs only when the red button was pressed.
struct CancelQuestion {
    QString objectName;
    QString title;
    QString body;
    QString keep;
    QString confirm;

    void ask(QWidget* parent, std::function<void()> confirmed) const;
};
