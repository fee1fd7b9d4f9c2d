#pragma once

#include <QString>

class QWidget;

// The small modal questions and outcomes of the invoice lists (void,
// delete): a question with a "no" and a "yes" button, and an outcome with a
// green check or a red error icon and one button. Right to left in Arabic.
class InvoiceActionPrompt {
public:
    // True when the yes button was pressed; object names
    // "invoiceActionConfirm" and "invoiceActionConfirmYes".
    static bool confirm(QWidget* parent, const QString& title, const QString& text, const QString& noLabel,
                        const QString& yesLabel, bool dangerous);
    // Object name "invoiceActionOutcome".
    static void outcome(QWidget* parent, bool success, const QString& title, const QString& text,
                        const QString& buttonLabel);
};
