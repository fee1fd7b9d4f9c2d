#pragma once

#include "partners/partner_balance_row.h"

#include <QString>
#include <optional>

// One partner as a directory lists it: its record, its ledger sums and the
// invoice figures the directory's views test. A count that was not
// delivered stays none, so "with invoices" then falls back on the date of
// the last invoice.
struct PartnerDirectoryRow {
    QString id;
    QString partnerNumber; // customerNumber / supplierNumber
    QString name;
    QString phone;
    QString address;
    QString notes;
    QString createdAt;
    QString lastInvoiceDate;
    double creditLimit = 0.0;
    std::optional<qint64> overdueAlertDays;
    double balanceDue = 0.0;
    double balanceDebit = 0.0;
    double balanceCredit = 0.0;
    // The customer's count of posted sales invoices (customers with a
    // balance due only), then the count a list carries of its own.
    std::optional<qint64> postedInvoicesCount;
    std::optional<qint64> invoicesCount;

    static PartnerDirectoryRow fromBalanceRow(const PartnerBalanceRow& row) {
        PartnerDirectoryRow out;
        out.id = row.id;
        out.partnerNumber = row.partnerNumber;
        out.name = row.name;
        out.phone = row.phone;
        out.address = row.address;
        out.notes = row.notes;
        out.createdAt = row.createdAt;
        out.lastInvoiceDate = row.lastInvoiceDate;
        out.creditLimit = row.creditLimit;
        out.overdueAlertDays = row.overdueAlertDays;
        out.balanceDue = row.balanceDue;
        out.balanceDebit = row.balanceDebit;
        out.balanceCredit = row.balanceCredit;
        return out;
    }
};
