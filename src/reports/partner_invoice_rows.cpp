#include "reports/partner_invoice_rows.h"

#include "l10n/app_localizations.h"
#include "reports/query_report_formatters.h"
#include "storage/direct_statement.h"
#include "storage/row_columns.h"

namespace {
// Past this many distinct codes a label is made for each row.
constexpr std::size_t kCodesKept = 32;

enum Key : qsizetype { kDate, kTotal, kPayment, kId, kPartnerId, kPartnerName };

QVariant textOrNone(const DirectStatement& q, int column) {
    return q.kind(column) == DirectStatement::Kind::null ? QVariant() : QVariant(RowColumns::text(q, column));
}
} // namespace

ReportRows PartnerInvoiceRows::read(const std::function<void(const Reader&)>& read, Partner partner) {
    auto table = std::make_shared<PartnerInvoiceRows>();
    table->_partner = partner;
    read([&table](const DirectStatement& q) { table->add(q); });
    table->_rows.shrink_to_fit();
    table->_partners.shrink_to_fit();
    return ReportRows(std::shared_ptr<const ReportRowTable>(std::move(table)));
}

const QStringList& PartnerInvoiceRows::keys() const {
    static const QStringList own{QStringLiteral("invoiceDate"), QStringLiteral("total"),
                                 QStringLiteral("paymentType"), QStringLiteral("id")};
    static const QStringList customers = own + QStringList{QStringLiteral("customerId"), QStringLiteral("customerName")};
    static const QStringList suppliers = own + QStringList{QStringLiteral("supplierId"), QStringLiteral("supplierName")};
    switch (_partner) {
    case Partner::customer:
        return customers;
    case Partner::supplier:
        return suppliers;
    case Partner::none:
        break;
    }
    return own;
}

QVariant PartnerInvoiceRows::cell(qsizetype row, qsizetype key) const {
    const Row& r = _rows.at(std::size_t(row));
    switch (key) {
    case kDate:
        return r.oddDate != 0 ? _odd.at(r.oddDate - 1) : r.date.cell();
    case kTotal:
        return QVariant(r.total);
    case kPayment:
        return QVariant(_labels.at(r.label));
    case kId:
        return r.oddId != 0 ? _odd.at(r.oddId - 1) : r.id.cell();
    case kPartnerId:
        return _partner == Partner::none ? QVariant() : _partners.at(std::size_t(row)).id;
    case kPartnerName:
        return _partner == Partner::none ? QVariant() : _partners.at(std::size_t(row)).name;
    default:
        return {};
    }
}

void PartnerInvoiceRows::add(const DirectStatement& q) {
    using F = QueryReportFormatters;
    Row& r = _rows.emplace_back();
    // The figures of the cells where the stored values give them; where
    // not, the cell as the cell maker writes it out.
    if (const std::optional<ReportStamp> date = F::storedStamp(q, 1)) {
        r.date = *date;
    } else {
        _odd.append(F::dateTimeCell(q, 1));
        r.oddDate = quint32(_odd.size());
    }
    r.total = RowColumns::real(q, 2);
    r.label = labelOf(q);
    if (const std::optional<ReportCode> id = F::storedShortId(q, 0)) {
        r.id = *id;
    } else {
        _odd.append(F::shortIdCell(q, 0));
        r.oddId = quint32(_odd.size());
    }
    if (_partner != Partner::none) {
        addPartner(q);
    }
}

void PartnerInvoiceRows::addPartner(const DirectStatement& q) {
    _partners.push_back({textOrNone(q, 4), textOrNone(q, 5)});
}

quint32 PartnerInvoiceRows::labelOf(const DirectStatement& q) {
    const auto made = [this](const QString& code) {
        _labels.append(AppLocalizations::invoicePaymentMethodLabel(code));
        return quint32(_labels.size() - 1);
    };
    const DirectStatement::Kind kind = q.kind(3);
    if (kind != DirectStatement::Kind::text && kind != DirectStatement::Kind::null) {
        return made(RowColumns::text(q, 3));
    }
    const bool null = kind == DirectStatement::Kind::null;
    const QByteArrayView bytes = null ? QByteArrayView() : q.utf8(3);
    for (const SeenCode& seen : _seen) {
        if (seen.null == null && QByteArrayView(seen.bytes) == bytes) {
            return seen.label;
        }
    }
    // The bytes are copied before the label is made: reading the column
    // again as a text may free them.
    const bool kept = _seen.size() < kCodesKept;
    QByteArray stored = kept ? bytes.toByteArray() : QByteArray();
    const quint32 label = made(RowColumns::text(q, 3));
    if (kept) {
        _seen.push_back({null, std::move(stored), label});
    }
    return label;
}
