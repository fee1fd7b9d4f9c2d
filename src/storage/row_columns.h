#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

class DirectStatement;

// Reads the columns of a stored row (a column-name → value map, as the Sql
// helpers return it) into typed values. A missing or null column reads as
// the empty text, 0, false or none; a nullable column keeps none apart
// from the empty text and 0.
class RowColumns {
public:
    static QString text(const QVariantMap& row, const QString& column);
    static std::optional<QString> optionalText(const QVariantMap& row, const QString& column);
    // A number that does not read (a text) is 0, or none.
    static double real(const QVariantMap& row, const QString& column);
    static std::optional<double> optionalReal(const QVariantMap& row, const QString& column);
    static qint64 integer(const QVariantMap& row, const QString& column);
    static std::optional<qint64> optionalInteger(const QVariantMap& row, const QString& column);
    // A stored 0/1 flag: any number but 0 is set; missing or null is `absent`.
    static bool flag(const QVariantMap& row, const QString& column, bool absent = false);

    // The same rules for a column of a statement's current row, read in
    // place: a text as stored, any other value as QtSql would hand it out.
    static QString text(const DirectStatement& row, int column);
    // The same, but a text that reads as `previous` is `previous` itself,
    // shared: a column that repeats a few texts down the rows (the scope,
    // an account, a user) allocates each once.
    static QString text(const DirectStatement& row, int column, const QString& previous);
    static double real(const DirectStatement& row, int column);

    // Every row read by Row::fromMap, in order.
    template <class Row> static std::vector<Row> all(const std::vector<QVariantMap>& rows) {
        std::vector<Row> out;
        out.reserve(rows.size());
        for (const QVariantMap& row : rows) {
            out.push_back(Row::fromMap(row));
        }
        return out;
    }
};
