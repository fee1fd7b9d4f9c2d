#pragma once

#include "partners/partner_report_period.h"

#include <QDialog>
#include <functional>

class QPushButton;

// The period of a report of all suppliers: From and To tiles that open a
// date picker (1 January 2020 to 1 January 2100), a picked bound pulling
// the other along, and "Show report".
class SupplierReportPeriodDialog : public QDialog {
    Q_OBJECT
public:
    SupplierReportPeriodDialog(const QString& reportTitle, const QDate& from, const QDate& to,
                               QWidget* parent = nullptr);
    // Opens over the parent's window and returns at once; `confirmed` gets
    // the period once it was confirmed (nothing when cancelled or dismissed).
    static SupplierReportPeriodDialog* ask(QWidget* parent, const QString& reportTitle, const QDate& from,
                                           const QDate& to, std::function<void(const PartnerReportPeriod&)> confirmed);
    const PartnerReportPeriod& period() const { return _period; }
    void pickFrom(const QDate& day);
    void pickTo(const QDate& day);
    // "yyyy-MM-dd".
    static QString dateText(const QDate& day);

private:
    void askDate(bool from);
    void refresh();

    PartnerReportPeriod _period;
    QPushButton* _from = nullptr;
    QPushButton* _to = nullptr;
};
