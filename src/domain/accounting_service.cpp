#include "domain/accounting_service.h"

#include "cloud/cloud_account_link.h"
#include "cloud/password_reset_mailer.h"
#include "storage/database_error_messages.h"
#include "storage/database_service.h"
#include "core/database_startup_diagnostics.h"
#include "storage/operational_scope_resolver.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"

#include <algorithm>

namespace {
QString lowerTrim(const QString& s) { return s.trimmed().toLower(); }
} // namespace

AccountingService::AccountingService(DatabaseService& databaseService)
    : _databaseService(databaseService), _lastActivityAt(LocalTimestamp::currentDateTime()),
      _security(SecurityPreferences::defaults()), _cloudLink(std::make_shared<UnconfiguredCloudAccountLink>()),
      _mailer(std::make_shared<UnconfiguredPasswordResetMailer>()) {}

AccountingService::~AccountingService() = default;

QSqlDatabase AccountingService::database() { return _databaseService.database(); }

void AccountingService::ensureLocalDatabaseReady() { _databaseService.database(); }

OrderedJson AccountingService::logDatabaseStartupDiagnostics() {
    return DatabaseStartupDiagnostics::log(_databaseService, this);
}

void AccountingService::setCloudAccountLink(std::shared_ptr<CloudAccountLink> link) {
    _cloudLink = link ? std::move(link) : std::make_shared<UnconfiguredCloudAccountLink>();
}

void AccountingService::setPasswordResetMailer(std::shared_ptr<PasswordResetMailer> mailer) {
    _mailer = mailer ? std::move(mailer) : std::make_shared<UnconfiguredPasswordResetMailer>();
}

bool AccountingService::cloudAccountSignedIn() const { return _cloudLink->session().has_value(); }

// ---- Working session ----

AppUserSession AccountingService::ensureWorkingSession() {
    if (_session) {
        return *_session;
    }
    enterGuestMode();
    if (!_session) {
        throw ServiceException(QStringLiteral("تعذّر تهيئة جلسة العمل. أعد تشغيل التطبيق أو سجّل الدخول."));
    }
    return *_session;
}

AppUserSession AccountingService::requireSession() {
    ensureWorkingSession();
    if (!_session) {
        throw ServiceException(
            QStringLiteral("تعذّر الوصول للبيانات: لا توجد جلسة عمل نشطة. أعد فتح الشاشة أو سجّل الدخول."));
    }
    return *_session;
}

QString AccountingService::_effectiveRole() const { return _session ? lowerTrim(_session->role) : QString(); }

bool AccountingService::isGuestSession() const { return _session && _effectiveRole() == QLatin1String("guest"); }

QString AccountingService::appBarDisplayRole() const {
    if (_session && !isGuestSession()) {
        return _effectiveRole();
    }
    if (_session && isGuestSession() && cloudAccountSignedIn()) {
        return QStringLiteral("owner");
    }
    return QStringLiteral("guest");
}

bool AccountingService::isDisplayingAsRole(const QString& role) const { return appBarDisplayRole() == lowerTrim(role); }

bool AccountingService::isStaffSignedInAsRole(const QString& role) const {
    return _session && !isGuestSession() && _effectiveRole() == lowerTrim(role);
}

void AccountingService::_applySessionFromUserRow(const QVariantMap& row) {
    _session = AppUserSession{row.value(QStringLiteral("organizationId")).toString(),
                              row.value(QStringLiteral("branchId")).toString(), row.value(QStringLiteral("id")).toString(),
                              row.value(QStringLiteral("role")).toString(),
                              row.value(QStringLiteral("username")).toString()};
    bumpActivity();
}

void AccountingService::_applySessionFromUserRowAndReconcile(const QVariantMap& row) {
    _applySessionFromUserRow(row);
    reconcileSessionOperationalScope();
}

void AccountingService::reconcileSessionOperationalScope() {
    if (!_session) {
        return;
    }
    QSqlDatabase db = database();
    const QString userId = _session->userId;
    OperationalScopeResolver::alignUserScopeIfEmpty(db, userId);
    const auto row = Sql::row(
        db, QStringLiteral("SELECT id, organizationId, branchId, role, username FROM users WHERE id = ? LIMIT 1"), {userId});
    if (!row || !_session) {
        return;
    }
    if (row->value(QStringLiteral("organizationId")).toString() == _session->organizationId &&
        row->value(QStringLiteral("branchId")).toString() == _session->branchId) {
        return;
    }
    _session = AppUserSession{row->value(QStringLiteral("organizationId")).toString(),
                              row->value(QStringLiteral("branchId")).toString(), row->value(QStringLiteral("id")).toString(),
                              row->value(QStringLiteral("role")).toString(),
                              row->value(QStringLiteral("username")).toString()};
}

// ---- Activity clock ----

void AccountingService::bumpActivity() {
    if (!_idleLocked) {
        _lastActivityAt = LocalTimestamp::currentDateTime();
    }
}

bool AccountingService::isIdleExceeded(std::chrono::milliseconds duration) const {
    const qint64 idleMs = _lastActivityAt.msecsTo(LocalTimestamp::currentDateTime());
    return idleMs > duration.count();
}

std::chrono::minutes AccountingService::idleLockDuration() const {
    return std::chrono::minutes(std::clamp(_security.idleLockMinutes(), 1, 480));
}

bool AccountingService::programUnlockActive() const {
    const auto& hash = _security.programUnlockPasswordHash();
    return _security.programUnlockPasswordEnabled() && hash && !hash->trimmed().isEmpty();
}

// ---- Audit log ----

bool AccountingService::_audit(const QString& action, const QString& entityType, const std::optional<QString>& entityId,
                               const QString& details) {
    try {
        const AppUserSession s = requireSession();
        QSqlDatabase db = database();
        Sql::exec(db,
                  QStringLiteral("INSERT INTO auditLogs (id, organizationId, branchId, userId, action, entityType, "
                                 "entityId, details, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {UuidText::v4(), s.organizationId, s.branchId, s.userId, action, entityType,
                   entityId ? *entityId : QStringLiteral(""), details.isNull() ? QStringLiteral("") : details,
                   LocalTimestamp::now()});
        return true;
    } catch (const std::exception& e) {
        // The operation itself has already committed; reporting a failure now
        // would make the user repeat it. The missing audit row is logged.
        qWarning().noquote() << "audit row not written (" + action + " " + entityType + "):"
                             << DatabaseErrorMessages::printableText(e);
        return false;
    }
}

std::vector<QVariantMap> AccountingService::auditLogsBetween(const QStringList& actions,
                                                             const std::optional<QString>& entityType,
                                                             const std::optional<QDate>& from,
                                                             const std::optional<QDate>& to, int limit) {
    const AppUserSession s = requireSession();
    QString sql = QStringLiteral("SELECT * FROM auditLogs WHERE organizationId = ? AND branchId = ?");
    QVariantList binds{s.organizationId, s.branchId};
    if (entityType && !entityType->isEmpty()) {
        sql += QStringLiteral(" AND entityType = ?");
        binds << *entityType;
    }
    if (!actions.isEmpty()) {
        QStringList marks;
        for (const QString& a : actions) {
            marks << QStringLiteral("?");
            binds << a;
        }
        sql += QStringLiteral(" AND action IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (from) {
        sql += QStringLiteral(" AND createdAt >= ?");
        binds << LocalTimestamp::format(QDateTime(*from, QTime(0, 0, 0, 0)));
    }
    if (to) {
        sql += QStringLiteral(" AND createdAt <= ?");
        binds << LocalTimestamp::format(QDateTime(*to, QTime(23, 59, 59, 999)));
    }
    sql += QStringLiteral(" ORDER BY createdAt DESC LIMIT ?");
    binds << limit;
    QSqlDatabase db = database();
    return Sql::rows(db, sql, binds);
}

// ---- Database error messages ----

bool AccountingService::_looksLikeSqliteError(const std::exception& error) {
    return DatabaseErrorMessages::looksLikeSqliteError(error);
}

QString AccountingService::_translateDbError(const std::exception& error) { return DatabaseErrorMessages::translate(error); }
