/*
 * Turns a stored invoice row, given as column names and values, into a typed header. fromMap does
 * the whole reading and hands each column to a helper for its kind: text that may be blank, a
 * number with or without a fallback, a whole number, or a status. Values that do not read become
 * none or a fallback rather than an error, so one bad column does not stop the rest of the row
 * from loading.
 */
#include "invoicing/invoice_header_row.h"

#include "foundation/local_timestamp.h"
#include "invoicing/invoice_amounts.h"
#include "printing/invoice_display_number.h"

#include <cmath>

namespace {
// A missing column yields an invalid QVariant whose text is empty, so missing and blank both come
// out as none.
std::optional<QString> trimmedText(const QVariantMap& row, const QString& column) {
    const QString text = row.value(column).toString().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<double> optionalNumber(const QVariant& value) {
    // NaN serves as the fallback because no stored 0 can be mistaken for it: a stored 0 stays 0,
    // and a value that does not read becomes none.
    const double read = InvoiceAmounts::storedNumber(value, std::nan(""));
    return std::isnan(read) ? std::nullopt : std::optional<double>(read);
}

// An integer column, or its text read as a whole number; a real is none.
std::optional<qint64> wholeNumber(const QVariant& value) {
    // A null can still carry an integer type and would then convert to 0, so it is turned away
    // before the type is looked at.
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        // A real is refused, not cut to an integer: 42.0 gives none, not 42.
        return std::nullopt;
    default:
        break;
    }
    bool ok = false;
    // " 42 " gives 42, while "42.5" and empty text fail the conversion and give none.
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}
} // namespace

InvoiceStatus InvoiceHeaderRow::statusFromStored(const QVariant& value) {
    // Only a missing or null status counts as posted; text that is present but blank matches no
    // code below and ends as Other.
    if (!value.isValid() || value.isNull()) {
        return InvoiceStatus::Posted;
    }
    const QString code = value.toString().trimmed().toLower();
    if (code == QLatin1String("posted")) {
        return InvoiceStatus::Posted;
    }
    if (code == QLatin1String("draft")) {
        return InvoiceStatus::Draft;
    }
    if (code == QLatin1String("quote")) {
        return InvoiceStatus::Quote;
    }
    if (code == QLatin1String("voided")) {
        return InvoiceStatus::Voided;
    }
    return InvoiceStatus::Other;
}

QString InvoiceHeaderRow::displayNumber() const {
    return InvoiceDisplayNumber::format(invoiceNumber ? QVariant(*invoiceNumber) : QVariant());
}

// Map keys are case-sensitive, so a column name that differs in one letter reads as missing
// without any error.
InvoiceHeaderRow InvoiceHeaderRow::fromMap(const QVariantMap& row, DocumentSide side) {
    const auto number = [&row](const char* column) {
        return InvoiceAmounts::storedNumber(row.value(QLatin1String(column)));
    };
    InvoiceHeaderRow out;
    out.side = side;
    out.id = row.value(QStringLiteral("id")).toString();
    out.organizationId = row.value(QStringLiteral("organizationId")).toString();
    out.branchId = row.value(QStringLiteral("branchId")).toString();
    // The side chooses the partner column, so a row read with the wrong side loses its partner.
    out.partnerId =
        trimmedText(row, side == DocumentSide::Sale ? QStringLiteral("customerId") : QStringLiteral("supplierId"));
    out.invoiceNumber = wholeNumber(row.value(QStringLiteral("invoiceNumber")));
    out.invoiceDate = LocalTimestamp::parse(row.value(QStringLiteral("invoiceDate")).toString());
    out.total = number("total");
    out.paymentKind = PaymentKinds::fromStored(row.value(QStringLiteral("paymentType")).toString());
    out.status = statusFromStored(row.value(QStringLiteral("invoiceStatus")));
    out.notes = row.value(QStringLiteral("notes")).toString();
    out.discountAmount = number("discountAmount");
    out.taxPercent = optionalNumber(row.value(QStringLiteral("taxPercent")));
    out.lineSubtotal = number("lineSubtotal");
    // Only a stored 1 (or "1") is the current format.
    out.totalsFormat = number("totalsFormat") == 1 ? 1 : 0;
    out.paidAmount = number("paidAmount");
    out.transactionVersion = wholeNumber(row.value(QStringLiteral("transactionVersion")));
    out.rowVersion = wholeNumber(row.value(QStringLiteral("rowVersion")));
    // For a purchase the field stays none even if the row carries a priceListId.
    if (side == DocumentSide::Sale) {
        out.priceListId = trimmedText(row, QStringLiteral("priceListId"));
    }
    out.warehouseId = trimmedText(row, QStringLiteral("warehouseId"));
    out.appliedTaxesJson = row.value(QStringLiteral("appliedTaxesJson")).toString();
    return out;
}
