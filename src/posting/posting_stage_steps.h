#pragma once

#include <QHash>
#include <QString>
#include <optional>

#include "posting/post_accounting_effect.h"
#include "posting/post_cash_effect.h"
#include "posting/post_inventory_effect.h"
#include "posting/posting_stage_result.h"

#include <QSqlDatabase>
#include <functional>
#include <vector>

class PostingContext;
class MapTransactionMetadata;
class PostingScratch;

// The shared bodies of the inventory, accounting, integrity and finalize
// roles. A kind's stage supplies only what differs: its stock writer call,
// its tables and texts, its verifier. Scratch keys: "inventory",
// "accounting", "cash" hold std::vector of the effect records; the JSON
// lists "inventory_movements", "journal_entries", "cash_transactions" hold
// OrderedJson arrays.
class PostingStageSteps {
public:
    // Moves the stock of one effect and returns the warehouse id to record
    // on the movement row. Throws PostingStateError to refuse.
    using StockApplier = std::function<QString(QSqlDatabase&, const PostInventoryEffect&)>;
    // Sees, before the first one moves, every effect whose stock is to move
    // (each once, all of known products), so it can move them together; the
    // applier is still called for each.
    using StockPreparer = std::function<void(QSqlDatabase&, const std::vector<PostInventoryEffect>&)>;

    // Products a validation stage has read, id -> whether it is a service
    // (none: no such product), kept in the scratch under kProductServiceFlags
    // so the inventory step reads none of them again.
    using ProductServiceFlags = QHash<QString, std::optional<bool>>;
    static inline const QString kProductServiceFlags = QStringLiteral("product_service_flags");
    // Set (true) by a validation that found none of the document's
    // movements written: the inventory step then writes every one without
    // looking for them first.
    static inline const QString kNoMovementsWritten = QStringLiteral("no_movements_written");
    // A PostingFinalization: the document's row was written by this very
    // transaction already as posted, with these versions and time (a sale
    // stored and posted at once); finalize writes it no second time.
    static inline const QString kHeaderStoredPosted = QStringLiteral("header_stored_posted");
    // Set by the inventory step: the planned movements of what holds stock
    // (std::vector<PostInventoryEffect>, services left out), the list
    // "inventory_movements" holds as JSON.
    static inline const QString kStockedMovements = QStringLiteral("stocked_movements");

    static OrderedJson inventoryJson(const std::vector<PostInventoryEffect>& effects);
    static OrderedJson accountingJson(const std::vector<PostAccountingEffect>& effects);
    static OrderedJson cashJson(const std::vector<PostCashEffect>& effects);
    // A post payload's effect list: the JSON list under jsonKey (its map
    // items, copied) when the scratch holds one, else the JSON of the effect
    // records under planKey, else an empty list.
    static OrderedJson scratchList(const PostingScratch& scratch, const char* jsonKey, const char* planKey);

    // Effects stored in the aggregate's metadata under a section name
    // ("inventory", "accounting", "cash"): map items read with fromJson,
    // those with an empty id dropped; a missing or non-list value is empty.
    static std::vector<PostInventoryEffect> readInventory(const MapTransactionMetadata& metadata,
                                                          const QString& defaultMovementType,
                                                          const QString& defaultReferenceType);
    static std::vector<PostAccountingEffect> readAccounting(const MapTransactionMetadata& metadata,
                                                            const QString& defaultPartnerKind,
                                                            const QString& defaultReferenceType);
    static std::vector<PostCashEffect> readCash(const MapTransactionMetadata& metadata,
                                                const QString& defaultTransactionType,
                                                const QString& defaultReferenceType);

    // The author of every effect: the header's "created_by_user_id",
    // trimmed, else "sync".
    static QString effectAuthor(const PostingContext& context);

    // Inventory role: fails "inventory_not_planned" without a planned list;
    // unless (replay and skipOnReplay) applies each effect whose movement id
    // is new: the product must exist ("product_not_found:<id>"), the stock
    // moves through applyStock, the movement row is inserted. A state error
    // becomes a failure with its code and text. Sets "inventory_posted" and
    // "inventory_movements".
    static PostingStageResult runInventory(PostingContext& context, bool skipOnReplay, const StockApplier& applyStock,
                                           const StockPreparer& prepare = {});

    // Accounting role: cash rows first (each skipped when its id exists),
    // then ledger rows unless (replay and !ledgerOnReplay). withCash false
    // for kinds without cash effects. Sets "accounting_posted",
    // "journal_entries" and (with cash) "cash_transactions".
    static PostingStageResult runAccounting(PostingContext& context, bool withCash, bool ledgerOnReplay);

    // Integrity role: runs the verifier; a PostingIntegrityException becomes
    // a failure with its code and message. Sets "integrity_verified".
    static PostingStageResult runIntegrity(PostingContext& context, const std::function<void()>& verify);

    struct FinalizeTarget {
        QString table;        // e.g. "salesInvoices"
        QString statusColumn; // e.g. "invoiceStatus"
        QString conflictMessage;
        // On a replay, update the row when it is still a draft (sales and
        // purchase invoices, opening stock).
        bool replayFinalizesDraft = true;
    };
    // Finalize role with the version bump (see PostingVersionRules).
    static PostingStageResult runFinalize(PostingContext& context, const FinalizeTarget& target);
};
