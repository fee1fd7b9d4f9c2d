#pragma once

#include "foundation/payment_kind.h"
#include "foundation/settlement_method.h"
#include "posting/posting_result.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class DatabaseService;
class DeviceIdentityStore;
class TransactionSyncOutboxWriter;
struct PaymentPostingKind;

// Customer receipts and supplier payments: the draft payment row is stored
// in a first transaction and journaled as "create"; the draft is then
// posted by the payment pipeline in a second transaction (one ledger row,
// the cash-box row when the money went through the cash box, status
// "posted") and journaled as "post". A failed posting is returned as a
// result and leaves the draft with its "create" row.
class TransactionPaymentSyncService {
public:
    struct PaymentInput {
        QString organizationId;
        QString branchId;
        QString partnerId;        // stored trimmed
        double amount = 0.0;
        QDateTime paymentDate;
        // The posting method, Cash or Bank (any other is refused by the
        // posting).
        PaymentKind posting = PaymentKind::Cash;
        std::optional<QString> voucherNumber;
        std::optional<QString> notes;
        QString createdBy;
        QString paymentId;
        // How the money moved, stored on the payment and recorded on the
        // posted rows; by default the posting method.
        std::optional<SettlementMethod> settlementMethod;
        // Whether the posting books a cash-box row; by default only a cash
        // payment does.
        std::optional<bool> recordCashBox;
    };

    explicit TransactionPaymentSyncService(DatabaseService& databaseService);
    TransactionPaymentSyncService(DatabaseService& databaseService, const DeviceIdentityStore& store);
    ~TransactionPaymentSyncService();

    PostingResult createCustomerPaymentDraftAndPost(const PaymentInput& input);
    PostingResult createSupplierPaymentDraftAndPost(const PaymentInput& input);

    // Posts the stored payment with this id ("payment_not_found" at
    // "validation" when there is none).
    PostingResult postCustomerPaymentDraft(const QString& paymentId, std::optional<bool> recordCashBox = std::nullopt);
    PostingResult postSupplierPaymentDraft(const QString& paymentId, std::optional<bool> recordCashBox = std::nullopt);

private:
    PostingResult createDraftAndPost(const PaymentPostingKind& kind, const PaymentInput& input);
    PostingResult postDraft(const PaymentPostingKind& kind, const QString& paymentId, std::optional<bool> recordCashBox);

    DatabaseService& _databaseService;
    std::unique_ptr<TransactionSyncOutboxWriter> _outbox;
};
