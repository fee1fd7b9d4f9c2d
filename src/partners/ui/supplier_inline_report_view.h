#pragma once

#include "partners/supplier_payment_reports.h"

#include <QWidget>

class QTableWidget;

// A report of all suppliers shown in place of the suppliers list: its
// title, its subtitle and its table (or "No data").
class SupplierInlineReportView : public QWidget {
    Q_OBJECT
public:
    explicit SupplierInlineReportView(const SupplierPaymentReports::Table& table, QWidget* parent = nullptr);
    const SupplierPaymentReports::Table& report() const { return _report; }

private:
    SupplierPaymentReports::Table _report;
};
