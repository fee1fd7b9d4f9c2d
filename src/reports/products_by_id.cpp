#include "reports/products_by_id.h"

#include <QJsonArray>
#include <QJsonDocument>

void ProductsById::read(QSqlDatabase& db, const QString& org, const QString& branch, const QString& columns,
                        const std::vector<QByteArrayView>& ids, const Found& found) {
    if (ids.empty()) {
        return;
    }
    QJsonArray list;
    for (const QByteArrayView id : ids) {
        list.append(QString::fromUtf8(id));
    }
    // The list walked first, each id sought in the catalogue: not a pass
    // over the catalogue looking each product up in the list.
    DirectStatement q(db, QStringLiteral("SELECT j.key, %1 FROM json_each(?) j CROSS JOIN products p ON p.id = "
                                         "j.value AND p.organizationId = ? AND p.branchId = ?")
                              .arg(columns));
    q.bind({QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)), org, branch});
    while (q.next()) {
        const qint64 at = q.whole(0);
        if (at >= 0 && std::size_t(at) < ids.size()) {
            found(std::size_t(at), q);
        }
    }
}
