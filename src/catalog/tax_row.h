#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// One tax of the branch (`taxes`): its rate in percent and the default flag.
struct TaxRow {
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    double percent = 0;
    bool isDefault = false;
    qint64 sortOrder = 0;
    QString createdAt;
    std::optional<qint64> cloudRowVersion;
    std::optional<QString> cloudCatalogSnapshotJson;

    static TaxRow fromMap(const QVariantMap& row);
};
