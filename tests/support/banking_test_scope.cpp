/*
 * Sets up a banking test on a temporary application-data folder and supplies the session, the time
 * and the cheque preferences the accounting service works with. The clock and the preferences
 * loader are callbacks that read this object's fields whenever they are called, so a setter acts
 * on the next reading without rebuilding the service. The clock is replaced for the whole process,
 * so two of these scopes must not be alive at once.
 */
#include "support/banking_test_scope.h"

#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "settings/store_ui_preferences.h"
#include "storage/database_service.h"
#include "storage/sql.h"

// The folder comes first because the service is built on the database singleton; the member order
// in the class keeps it so.
BankingTestScope::BankingTestScope(const QDateTime& start)
    : _app(std::make_unique<TestAppData>()),
      _service(std::make_unique<AccountingService>(DatabaseService::instance())), _now(start) {
    _service->context().setSession(AppUserSession{kOrg, kBranch, QStringLiteral("user-1"), QStringLiteral("owner"),
                                                  QStringLiteral("owner")});
    // The time is handed out before it advances: 10:00:00.000, then 10:00:00.001, so successive
    // records get distinct, ordered stamps.
    LocalTimestamp::setClockForTesting([this] {
        const QDateTime t = _now;
        _now = _now.addMSecs(1);
        return t;
    });
    _service->banking().setPreferencesLoader([this] {
        OrderedJson j = OrderedJson::object();
        j["chequeBankPostingMode"] = _mode.toStdString();
        // Text stays text in the JSON, so a test can store "5" as well as 5; a value that is no
        // number, such as an invalid QVariant, becomes 0.
        if (_alertDays.typeId() == QMetaType::QString) {
            j["chequeAlertDaysBefore"] = _alertDays.toString().toStdString();
        } else {
            j["chequeAlertDaysBefore"] = _alertDays.toLongLong();
        }
        return StoreUiPreferences::fromJson(j);
    });
}

BankingTestScope::~BankingTestScope() {
    // The clock callback holds this object, so it goes before the fields it reads.
    LocalTimestamp::resetClock();
    // The service is released while its data folder still exists.
    _service.reset();
    _app.reset();
}

QSqlDatabase BankingTestScope::db() { return DatabaseService::instance().database(); }

void BankingTestScope::setNow(const QDateTime& when) { _now = when; }
void BankingTestScope::setPostingMode(const QString& mode) { _mode = mode; }
void BankingTestScope::setAlertDays(const QVariant& stored) { _alertDays = stored; }

QString BankingTestScope::addBank(const QString& name, double opening) {
    return banking().upsertBank(std::nullopt, name, QStringLiteral("ACC-1"), std::nullopt, opening, std::nullopt, true);
}
QString BankingTestScope::addWallet(const QString& name, double opening) {
    return banking().upsertWallet(std::nullopt, name, QStringLiteral("W-1"), std::nullopt, opening, std::nullopt, true);
}
QString BankingTestScope::addCard(const QString& name, double opening) {
    return banking().upsertCard(std::nullopt, name, std::nullopt, QStringLiteral("Bank A"), QStringLiteral("4242"),
                                std::nullopt, opening, std::nullopt, true);
}

ChequeDraft BankingTestScope::draft(const QString& number, double amount, const std::optional<QString>& bankId,
                                    const QDate& due) {
    ChequeDraft d;
    d.chequeNumber = number;
    d.drawerName = QStringLiteral("Drawer");
    d.bankId = bankId;
    d.bankName = QStringLiteral("Bank A");
    // Fixed, whatever the scope's clock says; it matches the default start day.
    d.issueDate = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    d.dueDate = QDateTime(due, QTime(0, 0));
    d.amount = amount;
    return d;
}

qint64 BankingTestScope::count(const QString& sql, const QVariantList& binds) {
    QSqlDatabase d = db();
    return Sql::count(d, sql, binds);
}

QString BankingTestScope::refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const ServiceException& e) {
        return e.message();
    }
    return QStringLiteral("<no refusal>");
}
