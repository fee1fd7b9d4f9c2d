/*
 * Carries out the shared posting steps over one context. The read functions turn metadata lists
 * into typed effects; the run functions take planned effects from the scratch, write rows through
 * the context's connection and leave flags and JSON lists in the scratch. The inventory and
 * accounting plans must be there before their steps run, or those steps fail. Expected refusals
 * come back as failure results, while database errors pass through to the caller. On a replay, the
 * arguments of each writing step decide how much is written again.
 */
#include "posting/posting_stage_steps.h"

#include "posting/post_effect_writer.h"
#include "posting/posting_context.h"
#include "posting/posting_integrity_exception.h"
#include "posting/posting_state_error.h"
#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "foundation/local_timestamp.h"

#include <QHash>
#include <algorithm>
#include <optional>

namespace {
// Separates a refused line from other service errors. The colon is part of the test, so a bare
// "insufficient_stock" does not count and its exception is thrown on.
bool isCodedStateError(const QString& text) {
    return text.startsWith(QLatin1String("product_not_found:")) || text.startsWith(QLatin1String("insufficient_stock:"));
}

const QString kInventory = QStringLiteral("inventory");
const QString kAccounting = QStringLiteral("accounting");
const QString kCash = QStringLiteral("cash");

// Shared body of the three read functions, which differ in the section name and in the defaults
// their reader supplies. List order is kept and dropped entries are not reported: three entries,
// one of which reads with an empty id, give two effects.
template <typename Effect, typename Reader>
std::vector<Effect> readSection(const MapTransactionMetadata& metadata, const char* section, Reader read) {
    std::vector<Effect> out;
    const OrderedJson& list = metadata.extra(section);
    if (!list.is_array()) {
        return out;
    }
    for (const auto& item : list) {
        if (!item.is_object()) {
            continue;
        }
        Effect e = read(item);
        // runInventory recognises written and repeated movements by id, so effects with empty ids
        // would pass for duplicates of one another.
        if (!e.id.isEmpty()) {
            out.push_back(std::move(e));
        }
    }
    return out;
}

template <typename Effect>
OrderedJson toJsonList(const std::vector<Effect>& effects) {
    OrderedJson out = JsonText::array(effects.size());
    for (const auto& e : effects) {
        out.push_back(e.toJson());
    }
    return out;
}
} // namespace

OrderedJson PostingStageSteps::inventoryJson(const std::vector<PostInventoryEffect>& effects) {
    return toJsonList(effects);
}
OrderedJson PostingStageSteps::accountingJson(const std::vector<PostAccountingEffect>& effects) {
    return toJsonList(effects);
}
OrderedJson PostingStageSteps::cashJson(const std::vector<PostCashEffect>& effects) { return toJsonList(effects); }

// A JSON array under jsonKey wins even when it is empty; the plan is used only when no array is
// there. After runInventory, "inventory_movements" therefore gives the stocked lines, while the
// plan would still include services.
OrderedJson PostingStageSteps::scratchList(const PostingScratch& scratch, const char* jsonKey, const char* planKey) {
    if (const OrderedJson* list = scratch.get<OrderedJson>(QString::fromLatin1(jsonKey)); list && list->is_array()) {
        OrderedJson out = JsonText::array(list->size());
        for (const OrderedJson& entry : *list) {
            if (entry.is_object()) {
                out.push_back(entry);
            }
        }
        return out;
    }
    const QString plan = QString::fromLatin1(planKey);
    // The stored type chooses the conversion: get gives null unless the type matches exactly, so
    // no more than one of these three tests can succeed.
    if (const auto* inventory = scratch.get<std::vector<PostInventoryEffect>>(plan)) {
        return inventoryJson(*inventory);
    }
    if (const auto* accounting = scratch.get<std::vector<PostAccountingEffect>>(plan)) {
        return accountingJson(*accounting);
    }
    if (const auto* cash = scratch.get<std::vector<PostCashEffect>>(plan)) {
        return cashJson(*cash);
    }
    return OrderedJson::array();
}

std::vector<PostInventoryEffect> PostingStageSteps::readInventory(const MapTransactionMetadata& metadata,
                                                                  const QString& defaultMovementType,
                                                                  const QString& defaultReferenceType) {
    return readSection<PostInventoryEffect>(metadata, "inventory", [&](const OrderedJson& m) {
        return PostInventoryEffect::fromJson(m, defaultMovementType, defaultReferenceType);
    });
}

std::vector<PostAccountingEffect> PostingStageSteps::readAccounting(const MapTransactionMetadata& metadata,
                                                                    const QString& defaultPartnerKind,
                                                                    const QString& defaultReferenceType) {
    return readSection<PostAccountingEffect>(metadata, "accounting", [&](const OrderedJson& m) {
        return PostAccountingEffect::fromJson(m, defaultPartnerKind, defaultReferenceType);
    });
}

std::vector<PostCashEffect> PostingStageSteps::readCash(const MapTransactionMetadata& metadata,
                                                        const QString& defaultTransactionType,
                                                        const QString& defaultReferenceType) {
    return readSection<PostCashEffect>(metadata, "cash", [&](const OrderedJson& m) {
        return PostCashEffect::fromJson(m, defaultTransactionType, defaultReferenceType);
    });
}

QString PostingStageSteps::effectAuthor(const PostingContext& context) {
    return PostingValues::optionalString(context.aggregate().header.extra("created_by_user_id"))
        .value_or(QStringLiteral("sync"));
}

// Works in three passes: sort out the services, move the stock of lines not yet written, then
// write their movement rows together. A refusal can come after earlier lines have already moved,
// and nothing is undone here, so a failure result must lead to a rollback of the surrounding
// transaction.
PostingStageResult PostingStageSteps::runInventory(PostingContext& context, bool skipOnReplay,
                                                   const StockApplier& applyStock,
                                                   const StockPreparer& prepare) {
    const auto* effects = context.scratch().get<std::vector<PostInventoryEffect>>(kInventory);
    if (!effects) {
        return PostingStageResult::failure(QStringLiteral("inventory_not_planned"),
                                           QStringLiteral("Validation stage must plan inventory effects"));
    }
    QSqlDatabase& db = context.transaction();
    const auto& header = context.aggregate().header;
    // Lines of services are planned with the document but move no stock
    // and get no movement.
    // Each product is read once, however many lines name it: whether it is
    // a service, and whether it exists at all (an unknown product is stocked
    // here and refused below unless its movement is already written).
    std::vector<PostInventoryEffect> stocked;
    // Runs parallel to stocked: known[i] belongs to stocked[i], so both must be appended to
    // together.
    std::vector<bool> known;
    const auto* validated = context.scratch().get<ProductServiceFlags>(kProductServiceFlags);
    // A working copy: products looked up below are remembered for this call but not added to the
    // scratch.
    ProductServiceFlags serviceFlags = validated ? *validated : ProductServiceFlags();
    for (const auto& e : *effects) {
        auto flag = serviceFlags.constFind(e.productId);
        if (flag == serviceFlags.constEnd()) {
            flag = serviceFlags.insert(e.productId, PostEffectWriter::productServiceFlag(db, e.productId));
        }
        // Three cases: true is a service and is left out, false is stocked as known, and no value
        // is a missing product, stocked as unknown.
        if (!flag->value_or(false)) {
            stocked.push_back(e);
            known.push_back(flag->has_value());
        }
    }
    // With skipOnReplay false, a replay still enters here and fills in just the movements whose
    // ids are not yet written.
    if (!(skipOnReplay && context.isReplay())) {
        try {
            // Which movements a replay already wrote, read once for the
            // document: their stock is not moved again.
            QSet<QString> written;
            if (!context.scratch().isTrue(kNoMovementsWritten)) {
                QStringList ids;
                ids.reserve(static_cast<qsizetype>(stocked.size()));
                for (const PostInventoryEffect& e : stocked) {
                    ids << e.id;
                }
                written = PostEffectWriter::existingStockMovementIds(db, ids);
            }
            // One unknown product skips the preparation for the whole document; the loop below
            // then refuses that line, or passes over it if its movement exists.
            if (prepare && std::all_of(known.begin(), known.end(), [](bool k) { return k; })) {
                std::vector<PostInventoryEffect> pending;
                // A copy, because adding these ids to written would make the loop below skip every
                // line. For ids m1, m2, m1 with m2 already written, pending holds m1 once.
                QSet<QString> seen = written;
                for (const PostInventoryEffect& e : stocked) {
                    if (!seen.contains(e.id)) {
                        seen.insert(e.id);
                        pending.push_back(e);
                    }
                }
                prepare(db, pending);
            }
            std::vector<PostEffectWriter::PlacedMovement> movements;
            movements.reserve(stocked.size());
            for (std::size_t i = 0; i < stocked.size(); ++i) {
                const PostInventoryEffect& e = stocked[i];
                // Tested before the product check, so a replay does not refuse a line whose
                // movement was written while its product still existed.
                if (written.contains(e.id)) {
                    continue;
                }
                if (!known[i]) {
                    throw PostingStateError(QStringLiteral("product_not_found:") + e.productId);
                }
                // Takes the address of an element of stocked, which must therefore stay unchanged
                // until writeStockMovements has returned. Without an applier the warehouse id is
                // an empty string.
                movements.push_back({&e, applyStock ? applyStock(db, e) : QString()});
                written.insert(e.id); // a line repeated in the document moves its stock once
            }
            // The movements go in together once every line's stock has moved.
            PostEffectWriter::writeStockMovements(db, movements, header.companyId, header.branchId);
        } catch (const PostingStateError& error) {
            return PostingStageResult::fromStateError(error.text());
        } catch (const DatabaseException&) {
            // Stands before the ServiceException clause so that a database error is rethrown
            // without its text being compared with the refusal codes.
            throw;
        } catch (const ServiceException& error) {
            // The stock writer refuses with the same coded texts.
            if (isCodedStateError(error.message())) {
                return PostingStageResult::fromStateError(error.message());
            }
            throw;
        }
    }
    // Reached also when a replay skipped the block above. The lists hold every stocked line,
    // including repeated and previously written ones, so their length is not the number of rows
    // written by this run.
    context.scratch().set(QStringLiteral("inventory_posted"), true);
    context.scratch().set(QStringLiteral("inventory_movements"), inventoryJson(stocked));
    // Must follow the JSON conversion, since the move takes the contents out of stocked.
    context.scratch().set(kStockedMovements, std::move(stocked));
    return PostingStageResult::proceed();
}

// Both plans are checked before the first insert, so a missing plan fails with no row written.
// Without withCash, a cash plan in the scratch is ignored.
PostingStageResult PostingStageSteps::runAccounting(PostingContext& context, bool withCash, bool ledgerOnReplay) {
    const auto* ledger = context.scratch().get<std::vector<PostAccountingEffect>>(kAccounting);
    if (!ledger) {
        return PostingStageResult::failure(QStringLiteral("accounting_not_planned"),
                                           QStringLiteral("Validation stage must plan accounting effects"));
    }
    const auto* cash = context.scratch().get<std::vector<PostCashEffect>>(kCash);
    if (withCash && !cash) {
        return PostingStageResult::failure(QStringLiteral("cash_not_planned"),
                                           QStringLiteral("Validation stage must plan cash effects"));
    }
    QSqlDatabase& db = context.transaction();
    const auto& header = context.aggregate().header;
    // Cash rows are attempted on a replay too; ledgerOnReplay governs only the ledger loop.
    if (withCash) {
        for (const auto& c : *cash) {
            PostEffectWriter::insertCashTransaction(db, c, header.companyId, header.branchId);
        }
    }
    // A first posting writes the ledger whatever ledgerOnReplay says.
    if (!context.isReplay() || ledgerOnReplay) {
        for (const auto& l : *ledger) {
            PostEffectWriter::insertLedgerEntry(db, l, header.companyId, header.branchId);
        }
    }
    if (withCash) {
        context.scratch().set(QStringLiteral("cash_transactions"), cashJson(*cash));
    }
    context.scratch().set(QStringLiteral("accounting_posted"), true);
    // Records the whole ledger plan, even when a replay wrote none of it.
    context.scratch().set(QStringLiteral("journal_entries"), accountingJson(*ledger));
    return PostingStageResult::proceed();
}

// Only an integrity finding becomes a failure result; anything else the verifier throws passes
// through. In both cases "integrity_verified" is left unset.
PostingStageResult PostingStageSteps::runIntegrity(PostingContext& context, const std::function<void()>& verify) {
    try {
        verify();
    } catch (const PostingIntegrityException& e) {
        return PostingStageResult::failure(e.code(), e.message());
    }
    context.scratch().set(QStringLiteral("integrity_verified"), true);
    return PostingStageResult::proceed();
}

// Takes one of three paths: a replay updates a row that is still a draft if the target allows it,
// a header stored as posted is only reported to the context, and an ordinary posting must turn the
// draft into posted. A replay that updates nothing sets no finalization on the context, yet still
// marks the scratch as posted.
PostingStageResult PostingStageSteps::runFinalize(PostingContext& context, const FinalizeTarget& target) {
    const QString now = LocalTimestamp::now();
    const auto& header = context.aggregate().header;
    const qint64 nextTv = PostingVersionRules::nextTransactionVersion(header);
    const qint64 nextRv = PostingVersionRules::nextRowVersion(header);
    QSqlDatabase& db = context.transaction();
    const QString table = Sql::quoteIdentifier(target.table);
    const QString status = Sql::quoteIdentifier(target.statusColumn);
    // The draft test is part of the UPDATE, so check and change are one statement and a row no
    // longer in draft is left untouched. The status column fills both uses of %2, and binds must
    // follow the order of the question marks.
    const QString update = QStringLiteral("UPDATE %1 SET %2 = ?, postedAt = ?, transactionVersion = ?, rowVersion = ? "
                                          "WHERE id = ? AND %2 = ?")
                               .arg(table, status);
    const QVariantList binds = {QStringLiteral("posted"), now, nextTv, nextRv, header.id, QStringLiteral("draft")};
    // Called only after an update, so the context does not report versions that were never sent to
    // the row.
    auto setVersions = [&]() { context.setFinalization({nextTv, nextRv, now}); };

    if (context.isReplay()) {
        if (target.replayFinalizesDraft) {
            const auto stored =
                Sql::scalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE id = ? LIMIT 1").arg(status, table), {header.id});
            if (stored && stored->toString() == QLatin1String("draft")) {
                Sql::run(db, update, binds);
                setVersions();
            }
        }
    } else if (const auto* stored = context.scratch().get<PostingFinalization>(kHeaderStoredPosted)) {
        // Passes on the versions and time the row was stored with; the ones computed above were
        // not written to it.
        context.setFinalization(*stored);
    } else {
        // No changed row means there is no draft with this id, for instance because it was already
        // posted, and that is reported as a conflict.
        if (Sql::run(db, update, binds) != 1) {
            return PostingStageResult::failure(QStringLiteral("posting_conflict"), target.conflictMessage);
        }
        setVersions();
    }
    context.scratch().set(QStringLiteral("posted"), true);
    context.scratch().set(QStringLiteral("final_status"), QStringLiteral("posted"));
    context.scratch().set(QStringLiteral("finalized_at"), now);
    return PostingStageResult::proceed();
}
