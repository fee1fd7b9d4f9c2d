/*
 * Finds repeated lists row by row: collect() files each non-empty list of a payload under its
 * serialized text, and repeated() reports the paths that share a text. Lists of different rows are
 * never compared.
 */
#include "support/outbox_payload_lists.h"

#include "foundation/ordered_json.h"
#include "storage/sql.h"

#include <map>

namespace {
// Descends into lists and objects alike, building paths such as `.lines[0].taxes`. Equality is
// that of the dumped text, so the same entries in another order do not match.
void collect(const OrderedJson& value, const QString& path, std::multimap<std::string, QString>& lists) {
    if (value.is_array()) {
        if (!value.empty()) {
            lists.emplace(value.dump(), path);
        }
        int i = 0;
        for (const OrderedJson& item : value) {
            collect(item, path + QLatin1Char('[') + QString::number(i++) + QLatin1Char(']'), lists);
        }
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            collect(it.value(), path + QLatin1Char('.') + QString::fromStdString(it.key()), lists);
        }
    }
}
} // namespace

QStringList OutboxPayloadLists::repeated(QSqlDatabase& db) {
    QStringList out;
    for (const QVariantMap& row :
         Sql::rows(db, QStringLiteral("SELECT entity_type, operation, payload_json FROM sync_outbox ORDER BY rowid"))) {
        std::multimap<std::string, QString> lists;
        collect(OrderedJson::parse(row.value(QStringLiteral("payload_json")).toString().toStdString()), QString(),
                lists);
        for (auto it = lists.begin(); it != lists.end();) {
            const auto range = lists.equal_range(it->first);
            auto first = range.first;
            // The first path is paired with each later one: three equal lists a, b, c give `a = b`
            // and `a = c`.
            for (auto other = std::next(first); other != range.second; ++other) {
                out << row.value(QStringLiteral("entity_type")).toString() + QLatin1Char('/') +
                           row.value(QStringLiteral("operation")).toString() + QStringLiteral(": ") + first->second +
                           QStringLiteral(" = ") + other->second;
            }
            // Equal keys are adjacent in a multimap, so this jump visits each text once.
            it = range.second;
        }
    }
    return out;
}
