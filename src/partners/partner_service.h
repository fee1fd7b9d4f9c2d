#pragma once

#include "foundation/book_limits.h"
#include "partners/customer_opening_balance_cash_effect.h"
#include "partners/customer_opening_movement_row.h"
#include "partners/master_entity.h"
#include "partners/opening_balance_voucher_row.h"
#include "partners/partner_balance_row.h"
#include "partners/partner_invoice_row.h"
#include "partners/partner_kind.h"
#include "partners/partner_ledger_aggregate.h"
#include "partners/partner_ledger_movement.h"
#include "partners/partner_payment_voucher_row.h"
#include "partners/partner_product_total_row.h"
#include "partners/partner_risk_status.h"
#include "partners/partner_row.h"
#include "partners/purchase_totals_row.h"
#include "partners/receivables_split_row.h"
#include "partners/statement_invoice_item.h"
#include "partners/supplier_cash_voucher_row.h"
#include "partners/supplier_opening_balance_row.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

class BankingService;
class DomainContext;
struct PartnerSettlementInput;

// Customers and suppliers: their records, the signed partner ledger every
// balance is summed from, opening balances with their voucher numbers,
// receipts and payments (settlements), risk and balance lists, and the
// queries behind statements. Every operation works in the working
// session's organization and branch.
//
// Sign convention of the ledger: a positive customer balance is what the
// customer owes the store, a positive supplier balance what the store owes
// the supplier. A balance within 0.0001 of zero counts as zero.
class PartnerService {
public:
    PartnerService(DomainContext& context, BankingService& banking);
    PartnerService(const PartnerService&) = delete;
    PartnerService& operator=(const PartnerService&) = delete;

    static constexpr double kZeroTolerance = 0.0001;
    // The largest amount the program accepts for a payment, an opening
    // balance or a credit limit.
    static constexpr double kMaxAmount = BookLimits::kMaxAmount;
    // Amounts up to this size are not written as a movement.
    static constexpr double kNoAmount = 1e-9;

    // ---- Records ----
    // Every row of the branch (archived ones included, the walk-in partner
    // left out), by name.
    std::vector<PartnerRow> listMaster(PartnerKind kind);
    std::optional<PartnerRow> partnerById(PartnerKind kind, const QString& id);
    // The partners a picker offers (limit clamped to 1..80; archived ones
    // and the walk-in partner left out): for a blank query those with
    // invoices that are neither voided nor quotes, most recently invoiced
    // first; otherwise those whose name (ignoring case) or phone contains
    // the query, by name.
    std::vector<PartnerRow> searchReturnPartners(PartnerKind kind, int limit, const QString& query);
    // The home's quick search: customers not archived whose name or phone
    // contains the text as typed (its wildcards taken literally, letter case
    // ignored), by name; at most limit rows with their id, name and phone.
    std::vector<PartnerRow> quickSearchCustomers(const QString& text, int limit);
    // Numbered with generatePartnerNumber when no number is given.
    void addMaster(PartnerKind kind, const MasterEntity& entity);
    // The last run of digits of every stored number (archived rows
    // included, numbers of deleted partners remembered) + 1; "1" when none
    // parses. Kept in partnerNumberSequences: only rows written since the
    // last count are read.
    QString generatePartnerNumber(PartnerKind kind);
    // The number a partner number counts as: its last run of ASCII digits;
    // none without digits or past the largest counted number.
    static std::optional<qint64> partnerNumberValue(const QString& number);
    void updateCustomer(const QString& id, const QString& name, const QString& phone, const QString& address,
                        double creditLimit, std::optional<qint64> overdueAlertDays, const QString& notes);
    // The supplier's credit limit is kept; its alert days are set as given.
    void updateSupplier(const QString& id, const QString& name, const QString& phone, const QString& address,
                        const QString& notes, std::optional<qint64> overdueAlertDays = std::nullopt);
    // Refused with a balance; archived when the partner has invoices or
    // ledger rows; else deleted.
    void deleteCustomer(const QString& id);
    void deleteSupplier(const QString& id);
    std::optional<QString> masterIdByName(PartnerKind kind, const QString& name);
    QString upsertCustomerByName(const QString& name, const std::optional<QString>& phone = std::nullopt,
                                 const std::optional<QString>& address = std::nullopt,
                                 const std::optional<QString>& partnerNumber = std::nullopt,
                                 std::optional<double> creditLimit = std::nullopt);
    QString upsertSupplierByName(const QString& name, const std::optional<QString>& phone = std::nullopt,
                                 const std::optional<QString>& address = std::nullopt,
                                 const std::optional<QString>& partnerNumber = std::nullopt,
                                 std::optional<double> creditLimit = std::nullopt);

    // Reads a typed credit limit: empty is 0; text that is not a finite
    // number of 0 .. kMaxAmount is refused with the credit-limit message.
    static double parseCreditLimit(const QString& text);

    // ---- Ledger ----
    // Writes one ledger row on the caller's open transaction, for the
    // session (new id, scope, author). Empty notes and voucher numbers are
    // stored as none.
    void insertPartnerLedger(QSqlDatabase& transaction, const QString& entryType, const QString& notes,
                             const QString& partnerId, const QString& partnerKind, double amountSigned,
                             const QString& referenceId, const QString& referenceType,
                             const std::optional<QDateTime>& entryDate = std::nullopt,
                             const std::optional<QString>& voucherNumber = std::nullopt,
                             const std::optional<QString>& paymentMethod = std::nullopt);
    double partnerBalance(PartnerKind kind, const QString& partnerId);

    // ---- Opening balances and voucher numbers ----
    QString addCustomerOpeningBalance(const QString& customerId, double amount, bool customerOwesUs,
                                      const QDateTime& entryDate, const std::optional<QString>& notes,
                                      CustomerOpeningBalanceCashEffect cashEffect,
                                      const std::optional<QString>& voucherNumber = std::nullopt);
    QString addSupplierOpeningBalance(const QString& supplierId, double amount, bool weOwe, const QDateTime& entryDate,
                                      const std::optional<QString>& notes,
                                      const std::optional<QString>& voucherNumber = std::nullopt);
    // The number the next voucher of the kind would get; nothing is held.
    QString peekNextCustomerOpeningVoucherNumber();
    QString peekNextSupplierOpeningVoucherNumber();
    static QString normalizeCustomerOpeningVoucherPrefix(const QString& text);
    // The sequence number of "<prefix>-<digits>" (trimmed, case-sensitive),
    // none for any other text.
    static std::optional<qint64> voucherSequenceNumber(const QString& prefix, const QString& value);
    // The composed notes of an opening balance: the trimmed user notes, " — "
    // and the direction label, or the label alone.
    static QString openingBalanceNotes(const std::optional<QString>& notes, const QString& directionLabel);

    // ---- Settlements ----
    // Records and posts a receipt from a customer (a payment to a supplier).
    // The posting method is "cash" or "bank"; settlementMethod tells how the
    // money moved ("cash", "bank", "card", "wallet", "check"; by default the
    // posting method). A cash-box row is written only for money that went
    // through the cash box: cash always, card, wallet and cheque when the
    // store's preferences book them there, a bank account never. An empty
    // voucher number takes the next of the kind's sequence. Returns the
    // payment id.
    QString recordCustomerPayment(const QString& customerId, const QString& notes, const QDateTime& paymentDate,
                                  const QString& postingMethod, const QString& voucherNumber, double amount,
                                  const std::optional<QString>& settlementMethod = std::nullopt);
    QString recordSupplierPayment(const QString& supplierId, const QString& notes, const QDateTime& paymentDate,
                                  const QString& postingMethod, const QString& voucherNumber, double amount,
                                  const std::optional<QString>& settlementMethod = std::nullopt);
    // Deletes the payment's cash-box row when the store does not book the
    // method to the cash box.
    void removePartnerPaymentCashIfNeeded(bool customerSide, const QString& paymentId, const QString& methodCode);
    // One settlement end to end: the receipt or payment is recorded (cash
    // box by the rule above), then its cheque, bank, card or wallet side is
    // attached through the banking area. When the instrument cannot be
    // attached the payment is cancelled again and the refusal thrown, so a
    // retry never leaves a second payment behind. The instrument's
    // paymentId, isCustomer and amount are filled in here. Returns the
    // payment id.
    QString settlePartner(PartnerKind kind, const QString& partnerId, const QString& notes,
                          const QDateTime& paymentDate, const QString& voucherNumber, double amount,
                          PartnerSettlementInput instrument);
    // Deletes the payment's ledger and cash rows and voids its cheques and
    // movements, all in one transaction: when one of them cannot be undone
    // nothing is and the failure is thrown. False when the kind is unknown,
    // the id blank or no ledger row is found. Needs the cash permission.
    bool cancelPartnerPayment(const QString& partnerKind, const QString& paymentId);
    // Whether a settlement of this method books a cash-box row.
    bool settlementRecordsCashBox(const QString& settlementMethod) const;

    // ---- Risk and balance lists ----
    std::optional<PartnerRiskStatus> customerRiskStatus(const QString& id);
    std::optional<PartnerRiskStatus> supplierRiskStatus(const QString& id);
    std::optional<double> partnerPreviousBalanceDue(const QString& invoiceId, bool isCustomer, const QString& partnerId);
    QSet<QString> customerIdsWithCreditOrOverdueRisk();
    std::vector<PartnerBalanceRow> customerBalancesReport();
    std::vector<PartnerBalanceRow> supplierBalancesReport();
    // The balance list of one kind on a given connection (a worker's own),
    // scoped by the organization and branch handed in; no session or
    // right is looked at here.
    static std::vector<PartnerBalanceRow> balancesReportOn(QSqlDatabase& db, const QString& organizationId,
                                                           const QString& branchId, PartnerKind kind);
    std::vector<PartnerBalanceRow> customersOutstandingReport();
    std::vector<PartnerBalanceRow> suppliersOutstandingReport();
    std::vector<ReceivablesSplitRow> customersReceivablesDebtsSplitReport();
    // The report's two parts summed over its customers.
    ReceivablesSplitTotals customersReceivablesDebtsSplitTotals();
    std::vector<PartnerBalanceRow> customerBalancesCheckReport();
    std::vector<PartnerBalanceRow> supplierBalancesCheckReport();
    std::vector<PartnerBalanceRow> supplierDeferredPaymentReminders(int limit = 32);
    // Total minus paid, not below 0, of a deferred or split invoice; else 0.
    double saleInvoiceOpenReceivableAmount(const QString& invoiceId);
    double purchaseInvoiceOpenPayableAmount(const QString& invoiceId);

    // ---- Statements ----
    static QString ledgerMovementKindLabel(PartnerKind kind, const QString& entryType);
    static QString ledgerReferenceLabel(const QString& referenceType);
    // Newest first; both days included.
    std::vector<PartnerLedgerMovement> settlementMovementBetween(PartnerKind kind, const QString& partnerId,
                                                                 const QDate& from, const QDate& to);
    double partnerLedgerSumBeforePeriodStart(PartnerKind kind, const QString& partnerId, const QDate& periodStart);
    std::optional<QDate> partnerLedgerFirstEntryDay(PartnerKind kind, const QString& partnerId);
    // Whole invoice rows by trimmed id, read 180 ids at a time.
    QHash<QString, QVariantMap> invoiceHeadersForStatement(PartnerKind kind, const QStringList& invoiceIds);
    QHash<QString, std::vector<StatementInvoiceItem>> invoiceItemsForStatement(PartnerKind kind,
                                                                                const QStringList& invoiceIds);
    static constexpr int kStatementChunk = 180;

    // ---- Supplier and customer reports (both days of a period included) ----
    // The supplier's purchase invoices, not voided, newest first; opening
    // balances (invoices without items) among them.
    std::vector<PartnerInvoiceRow> supplierInvoicesBetween(const QString& supplierId, const QDate& from, const QDate& to);
    // The supplier's opening balances owed by the store, newest first, one
    // row per invoice with the voucher number of its ledger row.
    std::vector<SupplierOpeningBalanceRow> supplierOpeningBalancesBetween(const QString& supplierId, const QDate& from,
                                                                          const QDate& to);
    // Cash-box rows of the supplier's purchases (voided ones too) and of its
    // settlements, newest first, each cash row once.
    std::vector<SupplierCashVoucherRow> supplierCashVouchersBetween(const QString& supplierId, const QDate& from,
                                                                    const QDate& to);
    // Quantities and totals bought per product on not voided invoices, by
    // product name.
    std::vector<PartnerProductTotalRow> supplierProductTotalsBetween(const QString& supplierId, const QDate& from,
                                                                     const QDate& to);
    // The customer's sales invoices, newest first: voided invoices, quotes
    // and drafts are left out.
    // All suppliers' deferred purchases of the period by supplier (highest
    // first), and all purchases by payment type (in code order).
    std::vector<PurchaseTotalsRow> deferredPurchasesTotalsBySupplierBetween(const QDate& from, const QDate& to);
    std::vector<PurchaseTotalsRow> purchaseTotalsByPaymentTypeBetween(const QDate& from, const QDate& to);
    std::vector<PartnerInvoiceRow> customerInvoicesBetween(const QString& customerId, const QDate& from, const QDate& to);
    PartnerLedgerAggregate customerPartnerLedgerAggregate(const QString& customerId);
    // Opening balances owed (debit), opening credits and opening cash of the
    // customer, oldest first; generated descriptions in English when asked.
    std::vector<CustomerOpeningMovementRow> customerOpeningBalanceAndCashMovementBetween(const QString& customerId,
                                                                                         const QDate& from,
                                                                                         const QDate& to, bool english);

    // The ids of the partner's invoices that have no item lines (opening
    // balances), which the invoice editor must not be offered.
    QSet<QString> itemlessInvoiceIds(PartnerKind kind, const QString& partnerId);

    // ---- Voucher archive ----
    // Settlement vouchers of a kind ("customer" or "supplier", else refused)
    // that still stand, newest first: also those paid by bank, card, wallet
    // or cheque that have no cash-box row. With a partner id only that
    // partner's. The search text (cut to kMaxSearchLength) is matched in the
    // voucher number, the payment id and the cash row id.
    std::vector<PartnerPaymentVoucherRow> listPartnerPaymentVouchers(const QString& partnerKind,
                                                                     const QString& search = {}, int limit = 80,
                                                                     const QString& partnerId = {});
    // The vouchers of a kind that went through the cash box (those with a
    // cash row), newest first by the cash row's date, for voiding them;
    // searched as above. Needs the cash permission.
    std::vector<PartnerPaymentVoucherRow> listCashPartnerPaymentVouchers(const QString& partnerKind,
                                                                         const QString& search = {}, int limit = 80);
    // The cash vouchers of both kinds merged, the 80 newest by their cash
    // row's date. Needs the cash permission.
    std::vector<PartnerPaymentVoucherRow> listMergedPartnerPayments(const QString& search = {});
    std::vector<OpeningBalanceVoucherRow> customerOpeningBalanceVouchersForReprint(const QString& customerId,
                                                                                   bool customerOwesUs);
    // The user's own part of composed opening-balance notes; none when the
    // notes hold only the direction label.
    static std::optional<QString> openingBalanceUserStatementFromNotes(const QString& notes);
    // The short reference of a row without a voucher number: "—" for none,
    // else the first 8 characters of the id.
    static QString shortReference(const QString& id);
    // The voucher number stored on the kind's ledger row of a document (a
    // payment id, an opening balance's id); none when the row has none.
    std::optional<QString> ledgerVoucherNumber(PartnerKind kind, const QString& referenceId);
    static constexpr int kMaxSearchLength = 100;

private:
    // cancelPartnerPayment without the right's check, for taking back a
    // settlement whose instrument could not be attached.
    bool _cancelPartnerPayment(const QString& partnerKind, const QString& paymentId);
    std::vector<PartnerPaymentVoucherRow> _paymentVouchers(const QString& partnerKind, const QString& search, int limit,
                                                           const QString& partnerId, bool withCashRowOnly);
    const PartnerKindInfo& info(PartnerKind kind) const { return PartnerKindInfo::of(kind); }
    void updatePartner(PartnerKind kind, const QString& id, const QString& name, const QString& phone,
                       const QString& address, std::optional<double> creditLimit, std::optional<qint64> alertDays,
                       const QString& notes);
    void deletePartner(PartnerKind kind, const QString& id);
    QString upsertByName(PartnerKind kind, const QString& name, const std::optional<QString>& phone,
                         const std::optional<QString>& address, const std::optional<QString>& partnerNumber,
                         std::optional<double> creditLimit);
    void recordPartnerOutbox(PartnerKind kind, const QString& id, const QString& operation, const QString& name,
                             const std::optional<QString>& number, const std::optional<QString>& phone,
                             const std::optional<QString>& address, const std::optional<QString>& notes,
                             std::optional<double> creditLimit, std::optional<qint64> alertDays, bool deleted);
    // The next voucher number of the kind, read on db; with reserve the
    // number is taken (db must be inside the write transaction).
    QString nextVoucherNumber(QSqlDatabase& db, PartnerKind kind, bool reserve);
    // The highest partner number of the branch, counting the rows written
    // since the kept count (kept again when asked).
    qint64 countPartnerNumbers(QSqlDatabase& db, PartnerKind kind, bool keep);
    void keepPartnerNumberCount(QSqlDatabase& db, PartnerKind kind, qint64 highest, qint64 countedRowId);
    // The first number above highest that no partner of the branch holds.
    qint64 freePartnerNumberAfter(QSqlDatabase& db, PartnerKind kind, qint64 highest);
    // Keeps the kind's counter at or above a stored number of the sequence.
    void noteVoucherNumber(QSqlDatabase& db, PartnerKind kind, const QString& number);
    void requireLivePartner(QSqlDatabase& db, PartnerKind kind, const QString& id);
    QString recordPayment(PartnerKind kind, const QString& partnerId, const QString& notes, const QDateTime& paymentDate,
                          const QString& postingMethod, const QString& voucherNumber, double amount,
                          const std::optional<QString>& settlementMethod);
    std::optional<PartnerRiskStatus> riskStatus(PartnerKind kind, const QString& id);
    std::vector<PartnerBalanceRow> balancesReport(PartnerKind kind);
    std::vector<PartnerBalanceRow> outstandingReport(PartnerKind kind);
    std::vector<PartnerBalanceRow> balancesCheckReport(PartnerKind kind);
    double invoiceOpenAmount(PartnerKind kind, const QString& invoiceId);

    DomainContext& _context;
    BankingService& _banking;
};
