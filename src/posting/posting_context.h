#pragma once

#include "posting/posting_finalization.h"
#include "posting/posting_scratch.h"
#include "posting/transactions/map_transaction_aggregate.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The state of one posting run, shared by all its stages: the document, the
// connection whose transaction the document service opened (every read and
// write of every stage goes through it), the kind's entity type, the
// scratch map and what finalize wrote.
class PostingContext {
public:
    PostingContext(MapTransactionAggregate aggregate, QSqlDatabase transaction, QString entityType)
        : _aggregate(std::move(aggregate)), _transaction(std::move(transaction)), _entityType(std::move(entityType)) {}

    const MapTransactionAggregate& aggregate() const { return _aggregate; }
    QSqlDatabase& transaction() { return _transaction; }
    const QString& entityType() const { return _entityType; }
    PostingScratch& scratch() { return _scratch; }
    const PostingScratch& scratch() const { return _scratch; }

    bool isReplay() const { return _scratch.isTrue(QStringLiteral("idempotent_replay")); }

    // Set by finalize when it wrote the row posted; none on a replay that
    // found the row posted already.
    const std::optional<PostingFinalization>& finalization() const { return _finalization; }
    void setFinalization(PostingFinalization finalization) { _finalization = std::move(finalization); }

private:
    MapTransactionAggregate _aggregate;
    QSqlDatabase _transaction;
    QString _entityType;
    PostingScratch _scratch;
    std::optional<PostingFinalization> _finalization;
};
