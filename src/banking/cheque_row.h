#pragma once

#include "storage/repeated_texts.h"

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
    static ChequeRow fromStatement(const DirectStatement& q);

    // Reads a register's rows one after the other. The texts a register
    // holds few of (the scope, direction, bank, status, kinds, user) are
    // made once a read and shared down it; the due and issue days, which
    // repeat down a register in due order, are the row before's when the
    // same.
    class Reader {
    public:
        // Into a row already in place (a list's newest), after `before`.
        void read(const DirectStatement& q, const ChequeRow* before, ChequeRow& into);

    private:
        RepeatedTexts _organization, _branch, _direction, _bankId, _bankName, _status, _partnerKind, _invoiceKind,
            _createdBy;
    };
};
