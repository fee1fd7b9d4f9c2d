#pragma once

#include <QString>
#include <QVariantMap>

// One warehouse of the branch (`warehouses`). A row without the active
// flag reads as active.
struct WarehouseRow {
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    QString code;
    bool isDefault = false;
    bool isActive = true;
    qint64 sortOrder = 0;
    QString createdAt;

    static WarehouseRow fromMap(const QVariantMap& row);
};
