#pragma once

#include <QString>
#include <functional>

class QWidget;

// The confirmation and the result messages of the voiding pages. The
// question names the row (its summary) under "This cannot be undone.";
// only "Delete" goes on. The void's answer is shown in a snack bar: true
// "Voided." (then onVoided reloads the list), false "Record not found or
// cannot be voided." with the list left as it was, a failure its text.
class VoidConfirmDialog {
public:
    // Both open the question over the page and return at once; the rest
    // runs once "Delete" was pressed, while the page is still there.
    static void ask(QWidget* parent, const QString& summary, std::function<void()> confirmed);
    static void confirmAndRun(QWidget* page, const QString& summary, std::function<bool()> voidRow,
                              std::function<void()> onVoided);

private:
    static void runVoid(QWidget* page, const std::function<bool()>& voidRow, const std::function<void()>& onVoided);
};
