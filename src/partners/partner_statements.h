#pragma once

#include "partners/partner_kind.h"
#include "partners/partner_ledger_movement.h"
#include "partners/statement_invoice_item.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

class DomainContext;

// The read side of partner statements: a partner's ledger rows in a period
// with their labels, the balance before a period, the first entry day, and
// the invoices the rows point to.
class PartnerStatements {
public:
    explicit PartnerStatements(DomainContext& context);
    PartnerStatements(const PartnerStatements&) = delete;
    PartnerStatements& operator=(const PartnerStatements&) = delete;

    static QString ledgerMovementKindLabel(PartnerKind kind, const QString& entryType);
    static QString ledgerReferenceLabel(const QString& referenceType);
    // Newest first; both days included.
    std::vector<PartnerLedgerMovement> settlementMovementBetween(PartnerKind kind, const QString& partnerId,
                                                                 const QDate& from, const QDate& to);
    double partnerLedgerSumBeforePeriodStart(PartnerKind kind, const QString& partnerId,
                                             const QDate& periodStart);
    std::optional<QDate> partnerLedgerFirstEntryDay(PartnerKind kind, const QString& partnerId);
    // Whole invoice rows by trimmed id, read 180 ids at a time.
    QHash<QString, QVariantMap> invoiceHeadersForStatement(PartnerKind kind, const QStringList& invoiceIds);
    QHash<QString, std::vector<StatementInvoiceItem>> invoiceItemsForStatement(PartnerKind kind,
                                                                               const QStringList& invoiceIds);
    static constexpr int kStatementChunk = 180;

private:
    const PartnerKindInfo& info(PartnerKind kind) const { return PartnerKindInfo::of(kind); }

    DomainContext& _context;
};
