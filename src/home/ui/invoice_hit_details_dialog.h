#pragma once

#include <QDialog>

// A sales or purchase invoice found by the quick search, shown as text: its
// title above the details (number, date, partner, lines, totals) and Close.
class InvoiceHitDetailsDialog : public QDialog {
    Q_OBJECT
public:
    InvoiceHitDetailsDialog(const QString& title, const QString& details, QWidget* parent);
};
