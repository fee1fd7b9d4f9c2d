#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The lists an outbox payload carries more than once. Every non-empty list
// in a row's payload is compared with every other list of the same row;
// each pair that holds the same entries gives one line
// "<entity type>/<operation>: <path> = <path>".
namespace OutboxPayloadLists {
QStringList repeated(QSqlDatabase& db);
} // namespace OutboxPayloadLists
