#pragma once

#include <QString>
#include <QStringList>

// One row of a detailed account statement table, its texts ready to print:
// the header row, the balance brought forward, a ledger movement or the
// column totals.
struct PartnerStatementLine {
    enum class Kind { Header, BroughtForward, Movement, Totals };
    Kind kind = Kind::Movement;
    QString number;
    QString date;
    QString credit;
    QString debit;
    QString balance;
    QString description;
    // The description is that of the invoice the row belongs to.
    bool invoiceDescription = false;

    // The six cells in left-to-right order: #, date, credit, debit, balance
    // and description.
    QStringList cells() const { return {number, date, credit, debit, balance, description}; }
};
