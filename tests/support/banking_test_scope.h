#pragma once

#include "banking/banking_service.h"
#include "domain/accounting_service.h"
#include "support/test_app_data.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

// A fresh application-data folder with the real database, one
// AccountingService signed in as the owner of org-1 / br-1, a clock that
// starts at a chosen local time and moves one millisecond per reading, and
// the cheque preferences (posting mode, alert window) under the test's
// control.
class BankingTestScope {
public:
    static inline const QString kOrg = QStringLiteral("org-1");
    static inline const QString kBranch = QStringLiteral("br-1");

    explicit BankingTestScope(const QDateTime& start = QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    ~BankingTestScope();

    AccountingService& service() { return *_service; }
    BankingService& banking() { return _service->banking(); }
    QSqlDatabase db();
    TestAppData& app() { return *_app; }

    // The clock jumps to `when` and keeps moving from there.
    void setNow(const QDateTime& when);
    // "onClear" or "onIssue"; the alert window as it would be stored.
    void setPostingMode(const QString& mode);
    void setAlertDays(const QVariant& stored);

    QString addBank(const QString& name = QStringLiteral("Bank A"), double opening = 0);
    QString addWallet(const QString& name = QStringLiteral("Wallet A"), double opening = 0);
    QString addCard(const QString& name = QStringLiteral("Card A"), double opening = 0);
    ChequeDraft draft(const QString& number, double amount, const std::optional<QString>& bankId,
                      const QDate& due = QDate(2026, 3, 20));

    qint64 count(const QString& sql, const QVariantList& binds = {});
    // The message of the ServiceException f throws, or "<no refusal>".
    static QString refusal(const std::function<void()>& f);

private:
    std::unique_ptr<TestAppData> _app;
    std::unique_ptr<AccountingService> _service;
    QDateTime _now;
    QString _mode = QStringLiteral("onClear");
    QVariant _alertDays = 3;
};
