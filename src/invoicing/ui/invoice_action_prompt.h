#pragma once

#include <QString>
#include <functional>

class QWidget;

// The small modal questions and outcomes of the invoice lists (void,
// delete): a question with a "no" and a "yes" button, and an outcome with a
// green check or a red error icon and one button. Right to left in Arabic.
class InvoiceActionPrompt {
public:
    // Each opens over the parent's window and returns at once.
    // `yes` runs once the yes button was pressed and the question closed;
    // object names "invoiceActionConfirm" and "invoiceActionConfirmYes".
    static void confirm(QWidget* parent, const QString& title, const QString& text, const QString& noLabel,
                        const QString& yesLabel, bool dangerous, std::function<void()> yes);
    // Object name "invoiceActionOutcome".
    static void outcome(QWidget* parent, bool success, const QString& title, const QString& text,
                        const QString& buttonLabel);
};
