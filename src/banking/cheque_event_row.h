/*
 * Holds one recorded history step as plain values, with optionals for what may be absent.
 */
#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// One step of a cheque's history (`cheque_events`).
struct ChequeEventRow {
    QString id;
    QString chequeId;
    QString eventType;
    std::optional<QString> note;
    std::optional<QString> oldStatus;
    std::optional<QString> newStatus;
    // Kept as the stored text, not parsed into a date.
    QString createdAt;
    std::optional<QString> createdBy;

    static ChequeEventRow fromMap(const QVariantMap& row);
};
