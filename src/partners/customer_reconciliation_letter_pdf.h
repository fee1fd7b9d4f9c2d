#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

// The one-page letter that states a customer's balance with the store as
// of a statement date and asks the customer to confirm it, with signature
// lines for the customer and the store's accounts manager. Bundled Noto
// fonts; right to left in Arabic.
class CustomerReconciliationLetterPdf {
public:
    struct Input {
        QString customerName; // "-" when empty
        QString balanceText;  // the balance as of the date, formatted
        QDate statementDate;
        bool arabic = true;
        QDateTime builtAt = QDateTime::currentDateTime();
    };
    static QByteArray build(const Input& input);
};
