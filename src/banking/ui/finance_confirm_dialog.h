#pragma once

#include <QColor>
#include <QDialog>
#include <functional>

// A question of the finance screens: a header in the action's colour with
// the title, the text, "تراجع" and the confirm button in that colour. Only
// the confirm button answers yes; closing it any other way answers no.
class FinanceConfirmDialog : public QDialog {
    Q_OBJECT
public:
    FinanceConfirmDialog(const QString& title, const QString& text, const QString& confirmLabel,
                         const QColor& color, QWidget* parent = nullptr);

    // Opens over the parent and returns at once; `yes` runs only once the
    // confirm button was pressed.
    static FinanceConfirmDialog* ask(QWidget* parent, const QString& title, const QString& text,
                                     const QString& confirmLabel, const QColor& color, std::function<void()> yes);
};
