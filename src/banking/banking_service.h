#pragma once

#include "banking/cheque_alert_row.h"
#include "banking/cheque_draft.h"
#include "banking/cheque_event_row.h"
#include "banking/cheque_query_filter.h"
#include "banking/cheque_row.h"
#include "banking/expense_settlement_input.h"
#include "banking/finance_account_row.h"
#include "banking/finance_movement_query.h"
#include "banking/finance_movement_row.h"
#include "banking/finance_movement_totals.h"
#include "banking/invoice_settlement_input.h"
#include "banking/partner_settlement_input.h"
#include "foundation/document_side.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class DomainContext;
struct AppUserSession;
struct StoreUiPreferences;

// Banks, wallets and payment cards with their movements and balances, the
// cheque register with its lifecycle and alerts, the non-cash side of
// invoices, partner settlements and expenses with their voids, and the
// cross-account movement query. The only writer of the banking tables.
//
// Balances are computed on each request: opening + in − out for a bank,
// minus the fees too for a wallet or card. Rows are append-only: a
// correction, reversal or void is a new movement the other way.
//
// Every operation that writes does so in one transaction (a savepoint when
// the caller already has one open), so a failure leaves nothing half done;
// failures are ServiceExceptions carrying the message a screen shows.
class BankingService {
public:
    explicit BankingService(DomainContext& context);
    BankingService(const BankingService&) = delete;
    BankingService& operator=(const BankingService&) = delete;

    // ---- Accounts ----
    std::vector<FinanceAccountRow> listBanks(bool activeOnly = true);
    std::vector<FinanceAccountRow> listWallets(bool activeOnly = true);
    std::vector<FinanceAccountRow> listCards(bool activeOnly = true);
    std::vector<FinanceAccountRow> listAccounts(FinanceAccountKind kind, bool activeOnly = true);
    std::optional<FinanceAccountRow> accountById(FinanceAccountKind kind, const QString& id);

    // Creates the account when id is empty, else updates it; returns its id.
    // A blank name is refused; an id that names no account of the branch is
    // refused too (nothing is written).
    QString upsertBank(const std::optional<QString>& id, const QString& name, const QString& accountNumber,
                       const std::optional<QString>& logoPath, double openingBalance,
                       const std::optional<QString>& notes, bool isActive);
    QString upsertWallet(const std::optional<QString>& id, const QString& name, const QString& walletNumber,
                         const std::optional<QString>& logoPath, double openingBalance,
                         const std::optional<QString>& notes, bool isActive);
    QString upsertCard(const std::optional<QString>& id, const QString& name, const std::optional<QString>& bankId,
                       const QString& bankName, const QString& last4, const std::optional<QString>& logoPath,
                       double openingBalance, const std::optional<QString>& notes, bool isActive);

    // Removes an unreferenced account; a referenced one (cheques or movements
    // name it) is deactivated instead. Returns true when the row was removed.
    bool deleteBank(const QString& id);
    bool deleteWallet(const QString& id);
    bool deleteCard(const QString& id);

    double bankBalance(const QString& id);
    double walletBalance(const QString& id);
    double cardBalance(const QString& id);
    double accountBalance(FinanceAccountKind kind, const QString& id);

    // Writes one adjustment movement so the balance becomes newBalance;
    // nothing when it already is. The new balance and the movement are
    // held to the amount rule (whole cents, at most BookLimits::kMaxAmount
    // either way); a refusal writes nothing.
    void setBankCurrentBalance(const QString& id, double newBalance);
    void setWalletCurrentBalance(const QString& id, double newBalance);
    void setCardCurrentBalance(const QString& id, double newBalance);

    // ---- Movements ----
    // Newest first; bank rows carry the cheque's number and drawer.
    std::vector<FinanceMovementRow> listBankMovements(const QString& bankId);
    std::vector<FinanceMovementRow> listWalletMovements(const QString& walletId);
    std::vector<FinanceMovementRow> listCardMovements(const QString& cardId);
    std::vector<FinanceMovementRow> listMovements(FinanceAccountKind kind, const QString& accountId);
    // The newest movement of a kind, the partner's own first; none when the
    // kind has no movement in the branch.
    std::optional<FinanceMovementRow> lastInstrumentMovement(FinanceAccountKind kind, const QString& partnerName);

    // ---- Cheques ----
    // Registers a pending cheque with its "created" event; in posting mode
    // "onIssue" it is posted to its bank at once (a cheque without a bank or
    // amount is then refused before anything is written).
    QString createChequeForInvoice(const ChequeDraft& cheque, const QString& invoiceId, bool isIncoming,
                                   const std::optional<QString>& partnerName,
                                   const std::optional<QString>& partnerId = std::nullopt,
                                   const std::optional<QString>& invoiceKind = std::nullopt,
                                   const std::optional<QString>& eventNote = std::nullopt);
    // Changes the status with its bank effects and events; nothing when the
    // status is unchanged.
    void setChequeStatus(const QString& id, const QString& status, const std::optional<QString>& note = std::nullopt);
    std::vector<ChequeAlertRow> chequeAlerts();
    // How many days ahead a pending cheque counts as upcoming (0 to 365).
    qint64 chequeAlertWindowDays() const;
    // The alerts of a branch read on a given connection (a worker's):
    // pending cheques overdue, due today or due within windowDays of today,
    // soonest first.
    static std::vector<ChequeAlertRow> readChequeAlerts(QSqlDatabase& db, const QString& organizationId,
                                                        const QString& branchId, qint64 windowDays,
                                                        const QDate& today);
    std::vector<ChequeRow> queryCheques(const ChequeQueryFilter& filter);
    std::optional<ChequeRow> chequeById(const QString& id);
    std::vector<ChequeEventRow> chequeEvents(const QString& chequeId);
    std::vector<ChequeRow> recentCheques();
    bool chequeNumberTaken(const QString& chequeNumber);
    void updateChequeDetails(const QString& id, const std::optional<QString>& imagePath);
    static double sumAmounts(const std::vector<ChequeRow>& cheques);

    // ---- Settlements and voids ----
    void attachInvoiceSettlement(const InvoiceSettlementInput& input);
    void attachPartnerSettlement(const PartnerSettlementInput& input);
    void attachExpenseSettlement(const ExpenseSettlementInput& input);
    // Voids the document's cheques (taking back their postings) and writes
    // a twin the other way for each of its movements. A second call for the
    // same document writes nothing.
    void voidChequesForInvoice(const QString& invoiceId, DocumentSide side);
    void voidSettlementInstruments(bool isCustomer, const QString& paymentId);
    void voidExpenseInstruments(const QString& expenseId);

    // ---- Cross-account query ----
    std::vector<FinanceMovementRow> queryFinanceMovements(const FinanceMovementQuery& query);
    static FinanceMovementTotals financeMovementTotals(const std::vector<FinanceMovementRow>& rows);

    // Calendar days from today to the day of a stored due date; none when it
    // does not parse.
    static std::optional<int> daysUntilDue(const QString& dueDate, const QDate& today);

    // The store preferences the cheque side reads (posting mode and alert
    // window); the settings file by default.
    void setPreferencesLoader(std::function<StoreUiPreferences()> loader);

private:
    QSqlDatabase _db();
    StoreUiPreferences _preferences() const;
    void _notify();

    // What a bank, a wallet or a card keeps beside its name, as given.
    struct InstrumentFields {
        QString number;                // a bank's account number, a wallet's number
        std::optional<QString> bankId; // cards
        QString bankName;              // cards
        QString last4;                 // cards
        std::optional<QString> logoPath;
        std::optional<QString> notes;
    };
    QString _upsertNamedInstrument(FinanceAccountKind kind, const std::optional<QString>& id,
                                   const QString& name, const InstrumentFields& fields, double openingBalance,
                                   bool isActive);
    bool _deleteInstrument(FinanceAccountKind kind, const QString& id);
    void _setCurrentBalance(FinanceAccountKind kind, const QString& id, double newBalance);

    QString _insertMovement(const AppUserSession& s, const QString& bankId, const QString& reason,
                            const std::optional<QString>& referenceId, const QString& referenceType,
                            const QString& type, double amount, const std::optional<QString>& chequeId = std::nullopt,
                            const std::optional<QString>& referenceNumber = std::nullopt,
                            const std::optional<QString>& partnerName = std::nullopt);
    struct NamedMovement {
        QString reason;
        QString referenceType;
        QString type;
        double amount = 0;
        double feeAmount = 0;
        std::optional<QString> referenceId;
        std::optional<QString> referenceNumber;
        std::optional<QString> partnerKind;
        std::optional<QString> partnerId;
        std::optional<QString> partnerName;
        std::optional<QString> notes;
    };
    QString _insertNamedMovement(const AppUserSession& s, FinanceAccountKind kind, const QString& accountId,
                                 const NamedMovement& m);
    // One wallet or card part of a settlement: the document's movement
    // fields with this part's reason, amount and fee, on the chosen account
    // (refused when none is chosen).
    void _settleThrough(const AppUserSession& s, FinanceAccountKind kind, const std::optional<QString>& accountId,
                        NamedMovement document, const QString& reason, double amount, double fee = 0);
    // The cheque part of a settlement; refused without the cheque's data.
    void _settleByCheque(const AppUserSession& s, const std::optional<ChequeDraft>& cheque, double amount,
                         const QString& documentId, bool incoming, const std::optional<QString>& partnerName,
                         const std::optional<QString>& partnerId, const QString& referenceType,
                         const QString& eventNote);

    QString _registerCheque(const AppUserSession& s, const ChequeDraft& cheque, const QString& invoiceId,
                            bool isIncoming, const std::optional<QString>& partnerName,
                            const std::optional<QString>& partnerId, const QString& invoiceKind,
                            const QString& eventNote);
    void _changeChequeStatus(const AppUserSession& s, const QString& id, const QString& status,
                             const std::optional<QString>& note);
    void _postChequeToBank(const AppUserSession& s, const QString& chequeId,
                           const std::optional<QString>& reason = std::nullopt);
    void _reverseChequeBank(const AppUserSession& s, const QString& chequeId, const QString& reason);
    void _addChequeEvent(const AppUserSession& s, const QString& chequeId, const QString& eventType,
                         const std::optional<QString>& note, const std::optional<QString>& oldStatus = std::nullopt,
                         const std::optional<QString>& newStatus = std::nullopt);

    struct VoidPlan {
        QString referenceType;
        QString voidType;
        QString chequeNote;
        QString bankReason;
        QString movementReason;
    };
    void _voidDocument(const QString& documentId, const VoidPlan& plan);
    void _reverseMovements(const AppUserSession& s, FinanceAccountKind kind, const QString& documentId,
                           const VoidPlan& plan);

    DomainContext& _context;
    std::function<StoreUiPreferences()> _preferencesLoader;
};
