#pragma once

#include <QString>
#include <optional>

// One stored customer or supplier as the pickers and forms read it.
struct PartnerRow {
    QString id;
    QString partnerNumber; // customerNumber / supplierNumber; empty when none
    QString name;
    QString phone;
    QString address;
    double creditLimit = 0.0;
    std::optional<qint64> overdueAlertDays;
    QString notes;
    QString createdAt;
    QString archivedAt; // empty for a live partner

    bool isArchived() const { return !archivedAt.trimmed().isEmpty(); }
};
