/*
 * Turns a statement's invoice rows into a compact table that makes each cell only when it is asked
 * for. While the statement is walked, add() stores one row at a time: its figures, the place of
 * its payment label and, for a list with partners, the places of two texts in one shared block.
 * Once the walk ends the vectors are trimmed and the table is handed out as const. From then on
 * cell() looks those places up again, so rows, partner entries, labels and texts must keep the
 * order they were added in.
 */
#include "reports/partner_invoice_rows.h"

#include "l10n/app_localizations.h"
#include "storage/direct_statement.h"
#include "storage/row_columns.h"
#include "storage/sqlite_values.h"

namespace {
// Past this many distinct codes a label is made for each row.
constexpr std::size_t kCodesKept = 32;

// Places in the lists of keys(), which cell() switches on: a key moved or added here must move
// there too. The partner's two come last, so the first four places are the same with or without a
// partner.
enum Key : qsizetype { kDate, kTotal, kPayment, kId, kPartnerId, kPartnerName };
} // namespace

ReportRows PartnerInvoiceRows::read(const std::function<void(const Reader&)>& read, Partner partner) {
    auto table = std::make_shared<PartnerInvoiceRows>();
    table->_partner = partner;
    read([&table](const DirectStatement& q) { table->add(q); });
    table->_rows.shrink_to_fit();
    table->_partners.shrink_to_fit();
    table->_partnerTexts.shrink_to_fit();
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

// The row must exist. The partner is checked before _partners is touched, since that vector stays
// empty for a list without partners.
QVariant PartnerInvoiceRows::cell(qsizetype row, qsizetype key) const {
    const Row& r = _rows.at(std::size_t(row));
    switch (key) {
    case kDate:
        return _cells.date(r.cells);
    case kTotal:
        return QVariant(r.total);
    case kPayment:
        return QVariant(_labels.at(r.label));
    case kId:
        return _cells.id(r.cells);
    case kPartnerId:
        return _partner == Partner::none ? QVariant()
                                         : partnerText(_partners.at(std::size_t(row)).idAt, _partners.at(std::size_t(row)).idSize);
    case kPartnerName:
        return _partner == Partner::none
                   ? QVariant()
                   : partnerText(_partners.at(std::size_t(row)).nameAt, _partners.at(std::size_t(row)).nameSize);
    default:
        return {};
    }
}

void PartnerInvoiceRows::add(const DirectStatement& q) {
    Row& r = _rows.emplace_back();
    _cells.read(q, 1, 0, r.cells);
    r.total = RowColumns::real(q, 2);
    r.label = labelOf(q);
    // One entry for each row, nulls included, so that _partners and _rows share their row numbers.
    if (_partner != Partner::none) {
        addPartner(q);
    }
}

void PartnerInvoiceRows::addPartner(const DirectStatement& q) {
    PartnerTexts& p = _partners.emplace_back();
    p.idAt = appendText(q, 4, p.idSize);
    p.nameAt = appendText(q, 5, p.nameSize);
}

// The place is an offset in UTF-16 units rather than a pointer, because the block may move as it
// grows. With 10 units stored, "Ana" gets place 10 and size 3, and the next text starts at 13.
qsizetype PartnerInvoiceRows::appendText(const DirectStatement& q, int column, qsizetype& size) {
    const DirectStatement::Kind kind = q.kind(column);
    if (kind == DirectStatement::Kind::null) {
        size = 0;
        return -1;
    }
    const qsizetype at = qsizetype(_partnerTexts.size());
    if (kind == DirectStatement::Kind::text) {
        // Well-formed UTF-8 is written out here; other bytes as SQLite
        // turns them, as the plain text of the column would hold them.
        const QByteArrayView stored = q.utf8(column);
        bool ascii = false;
        const qsizetype length = stored.data() != nullptr ? SqliteValues::utf16Length(stored, ascii) : -1;
        if (length >= 0) {
            // The block is lengthened first, as the text is written straight into it.
            _partnerTexts.resize(std::size_t(at + length));
            SqliteValues::writeUtf16(stored, _partnerTexts.data() + at);
            size = length;
            return at;
        }
    }
    const QString text = RowColumns::text(q, column);
    _partnerTexts.append(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    size = text.size();
    return at;
}

QVariant PartnerInvoiceRows::partnerText(qsizetype at, qsizetype size) const {
    if (at < 0) {
        return {};
    }
    return QVariant(size == 0 ? QString(QLatin1String(""))
                              : QString(reinterpret_cast<const QChar*>(_partnerTexts.data() + at), size));
}

// Codes are compared as stored bytes, so a repeated one costs neither a QString nor a new label.
// Numbers and blobs skip the search and get a label for each row.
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
        // A null and an empty text both have no bytes; the flag keeps them apart.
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
