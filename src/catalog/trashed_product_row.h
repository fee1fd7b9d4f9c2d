#pragma once

#include <QString>
#include <QVariantMap>

// A product kept in the trash, as the trash lists it: the texts stored with
// it and when it was deleted (local ISO-8601 text as stored). The trash
// keeps the whole product row; the service puts it back by its id.
struct TrashedProductRow {
    QString id;
    QString name;
    QString barcode;
    QString unitName;
    QString description;
    QString deletedAt;

    static TrashedProductRow fromMap(const QVariantMap& row);
};
