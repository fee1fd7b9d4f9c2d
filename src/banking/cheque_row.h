#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

class DirectStatement;

// One cheque of the register (`cheques`).
struct ChequeRow {
    QString id;
    QString organizationId;
    QString branchId;
    QString direction;
    QString chequeNumber;
    QString drawerName;
    std::optional<QString> bankId;
    std::optional<QString> bankName;
    std::optional<QString> issueDate;
    QString dueDate;
    double amount = 0;
    std::optional<QString> imagePath;
    QString status;
    std::optional<QString> partnerKind;
    std::optional<QString> partnerId;
    std::optional<QString> partnerName;
    std::optional<QString> invoiceKind;
    std::optional<QString> invoiceId;
    bool bankPosted = false;
    QString createdAt;
    QString updatedAt;
    std::optional<QString> createdBy;

    bool isIncoming() const { return direction == QLatin1String("incoming"); }

    static ChequeRow fromMap(const QVariantMap& row);
    // The stored columns, named in the order fromStatement reads them, for
    // a list read straight into rows; each reads as fromMap reads it.
    static QString columns();
    // With the row read before, the texts that repeat down a register (the
    // scope, direction, bank, status, kinds, user) are that row's, shared.
    static ChequeRow fromStatement(const DirectStatement& q, const ChequeRow* before = nullptr);
    // The same, read into a row already in place (a list's newest).
    static void read(const DirectStatement& q, const ChequeRow* before, ChequeRow& into);
};
