#pragma once

#include "core/app_user_session.h"
#include "foundation/ordered_json.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <utility>
#include <vector>

class DomainContext;

// One of the catalogue's master-data tables (units, categories, taxes,
// price lists) and the steps their list, add, rename and delete share: the
// branch's list, the right and session a change needs, the required name,
// the statements on one row of the working branch, and the audit row and
// outbox entry a change leaves. The statements run on the caller's
// connection, so they join a transaction the caller has open.
class MasterDataTable {
public:
    struct Definition {
        QString table;
        // The audit log's and the outbox's entity type.
        QString entityType;
        // The list's ORDER BY.
        QString listOrder;
        // The audit texts: "Created <noun> <name>", "<updatedPrefix><name>",
        // "Deleted <noun>".
        QString noun;
        QString updatedPrefix;
        QString (*nameRequired)();
        QString (*notFound)();
        // Adding and renaming report a database failure as its translated
        // text; otherwise as the database's own.
        bool translatesWriteErrors = false;
    };
    using Columns = std::vector<std::pair<QString, QVariant>>;

    MasterDataTable(DomainContext& context, const Definition& definition);

    // Every row of the working branch, in the list order.
    std::vector<QVariantMap> list();

    // The right to manage products and the working session, before a change.
    AppUserSession beginChange();
    // The name trimmed; refused when blank.
    QString requiredName(const QString& name) const;

    // A new row of the branch (id, scope, name, the given columns, the
    // creation time); returns its id.
    QString insert(QSqlDatabase& db, const AppUserSession& session, const QString& name,
                   const Columns& columns);
    // Sets the assignments ("name = ?, ...", bound in order) on one row of
    // the branch; refused as not found when the branch has no such row.
    void update(QSqlDatabase& db, const AppUserSession& session, const QString& id,
                const QString& assignments, const QVariantList& binds);
    // Deletes one row of the branch; refused as not found when there is none.
    void remove(QSqlDatabase& db, const AppUserSession& session, const QString& id);
    // The named columns of one row of the branch; none when there is no such row.
    std::optional<QVariantMap> find(QSqlDatabase& db, const AppUserSession& session, const QString& id,
                                    const QString& columns);

    // The audit row of a change and, with a payload, its outbox entry (the
    // audit action is the outbox operation).
    void recordCreated(const QString& id, const QString& name, const std::optional<OrderedJson>& payload);
    void recordUpdated(const QString& id, const QString& name, const std::optional<OrderedJson>& payload);
    void recordDeleted(const QString& id, const std::optional<OrderedJson>& payload);

private:
    QSqlQuery _write(QSqlDatabase& db, const QString& sql, const QVariantList& binds) const;
    void _record(const QString& action, const QString& id, const QString& details,
                 const std::optional<OrderedJson>& payload);
    static QString _rowInBranch();

    DomainContext& _context;
    const Definition _definition;
};
