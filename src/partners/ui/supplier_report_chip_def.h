#pragma once

#include <QList>
#include <QString>

// One supplier report as the screens offer it: the Arabic title that names
// the report (and is its key), the label shown in the interface language
// and a kit icon.
struct SupplierReportChipDef {
    QString title;
    QString label;
    QString icon;

    // The seven reports of one supplier, in the order they are offered.
    static QList<SupplierReportChipDef> perSupplierReports();
    // The key of a report tile, and the title back from such a key (none
    // for any other key).
    static QString tileKey(const QString& title);
    static QString titleOfTileKey(const QString& key);
};
