#pragma once

#include <QString>
#include <optional>

// A customer or supplier handed to PartnerService::addMaster. Phone and
// address come trimmed, empty as none.
struct MasterEntity {
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> address;
    std::optional<QString> partnerNumber;
    double creditLimit = 0.0;
    std::optional<qint64> overdueAlertDays;
    std::optional<QString> notes;
};
