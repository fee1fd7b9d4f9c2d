/*
 * Holds the shared database work for a table of named records that belong to one organization and
 * branch, with the table name, order and messages taken from the definition. A change runs in
 * three stages: beginChange() checks the permission and gives the session, a write method uses
 * that session on the connection passed in, and a record method announces the result. The write
 * methods neither check permission nor record anything, so callers must do both around them.
 */
#include "catalog/master_data_table.h"

#include "cloud/outbox/master_data_sync_outbox.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "storage/database_error_messages.h"
#include "storage/sql.h"

#include <QStringList>

MasterDataTable::MasterDataTable(DomainContext& context, const Definition& definition)
    : _context(context), _definition(definition) {}

// The three placeholders come last in a statement, so id, organization and branch must be bound
// last and in this order. A row of another branch simply does not match.
QString MasterDataTable::_rowInBranch() {
    return QStringLiteral(" WHERE id = ? AND organizationId = ? AND branchId = ?");
}

std::vector<QVariantMap> MasterDataTable::list() {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _context.database();
    // Table name and sort order are joined into the SQL because identifiers cannot be bound as
    // values; they must be fixed text and not user input.
    return Sql::rows(db,
                     QStringLiteral("SELECT * FROM ") + _definition.table +
                         QStringLiteral(" WHERE organizationId = ? AND branchId = ? ORDER BY ") +
                         _definition.listOrder,
                     {s.organizationId, s.branchId});
}

AppUserSession MasterDataTable::beginChange() {
    // The permission check comes first, so a refused user gets no session to write with.
    _context.permissions().requireManageProductsBasic();
    return _context.requireSession();
}

// Returns the trimmed name, which is the one to store; insert() writes the name it is given
// without checking it.
QString MasterDataTable::requiredName(const QString& name) const {
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        throw ServiceException(_definition.nameRequired());
    }
    return n;
}

QSqlQuery MasterDataTable::_write(QSqlDatabase& db, const QString& sql, const QVariantList& binds) const {
    // Without translation the original exception reaches the caller unchanged; with it, any
    // standard exception from the statement becomes a ServiceException.
    if (!_definition.translatesWriteErrors) {
        return Sql::exec(db, sql, binds);
    }
    try {
        return Sql::exec(db, sql, binds);
    } catch (const std::exception& e) {
        throw ServiceException(DatabaseErrorMessages::translate(e));
    }
}

QString MasterDataTable::insert(QSqlDatabase& db, const AppUserSession& session, const QString& name,
                                const Columns& columns) {
    const QString id = UuidText::v4();
    QStringList names{QStringLiteral("id"), QStringLiteral("organizationId"), QStringLiteral("branchId"),
                      QStringLiteral("name")};
    QVariantList binds{id, session.organizationId, session.branchId, name};
    // Column names and values must grow in step, since they are matched by position. Two extra
    // columns make 4 + 2 + 1 = 7 names, 7 values and 7 question marks.
    for (const auto& [column, value] : columns) {
        names << column;
        binds << value;
    }
    names << QStringLiteral("createdAt");
    binds << LocalTimestamp::now();
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i) {
        marks << QStringLiteral("?");
    }
    _write(db,
           QStringLiteral("INSERT INTO ") + _definition.table + QStringLiteral(" (") +
               names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
               marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
           binds);
    // The id is made here and not by the database, so the caller needs this return value to record
    // the creation.
    return id;
}

// The assignments are SQL text with their own placeholders, and their values must be in the same
// order; the row condition's three values follow them.
void MasterDataTable::update(QSqlDatabase& db, const AppUserSession& session, const QString& id,
                             const QString& assignments, const QVariantList& binds) {
    const QSqlQuery q = _write(db,
                               QStringLiteral("UPDATE ") + _definition.table + QStringLiteral(" SET ") +
                                   assignments + _rowInBranch(),
                               binds + QVariantList{id, session.organizationId, session.branchId});
    // No affected row means that the id does not exist in this branch, which is reported as not
    // found instead of passing as a silent success.
    if (q.numRowsAffected() == 0) {
        throw ServiceException(_definition.notFound());
    }
}

void MasterDataTable::remove(QSqlDatabase& db, const AppUserSession& session, const QString& id) {
    // Deletes bypass the write helper, so their database errors are not translated whatever the
    // definition says.
    const QSqlQuery q = Sql::exec(db, QStringLiteral("DELETE FROM ") + _definition.table + _rowInBranch(),
                                  {id, session.organizationId, session.branchId});
    if (q.numRowsAffected() == 0) {
        throw ServiceException(_definition.notFound());
    }
}

std::optional<QVariantMap> MasterDataTable::find(QSqlDatabase& db, const AppUserSession& session,
                                                 const QString& id, const QString& columns) {
    // Unlike update and delete, a lookup does not throw the not-found message itself; the caller
    // handles an empty result. The column list is joined in as SQL text.
    return Sql::row(db,
                    QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + _definition.table +
                        _rowInBranch(),
                    {id, session.organizationId, session.branchId});
}

void MasterDataTable::_record(const QString& action, const QString& id, const QString& details,
                              const std::optional<OrderedJson>& payload) {
    // The audit entry and the catalogue notice are made for each change, but the sync outbox gets
    // an entry only when a payload is given. The same action word goes to both the audit and the
    // outbox.
    _context.audit().record(action, _definition.entityType, id, details);
    _context.changes().notify(ChangeNotices::catalog());
    if (payload) {
        MasterDataSyncOutbox::recordForSession(_context, id, _definition.entityType, action, *payload);
    }
}

void MasterDataTable::recordCreated(const QString& id, const QString& name,
                                    const std::optional<OrderedJson>& payload) {
    _record(QStringLiteral("create"), id,
            QStringLiteral("Created ") + _definition.noun + QLatin1Char(' ') + name, payload);
}

void MasterDataTable::recordUpdated(const QString& id, const QString& name,
                                    const std::optional<OrderedJson>& payload) {
    // The prefix must bring its own trailing space, as nothing is put between it and the name.
    _record(QStringLiteral("update"), id, _definition.updatedPrefix + name, payload);
}

void MasterDataTable::recordDeleted(const QString& id, const std::optional<OrderedJson>& payload) {
    // No name is passed for a deletion, so the audit text holds only the noun and the id
    // identifies the record.
    _record(QStringLiteral("delete"), id, QStringLiteral("Deleted ") + _definition.noun, payload);
}
