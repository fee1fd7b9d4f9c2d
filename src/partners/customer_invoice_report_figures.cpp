/*
 * Turns a stored invoice row into the amounts and short texts the customer report prints. Amounts
 * come from InvoiceAmounts::storedTotals, while the text helpers work on single values and fall
 * back to a dash or to the stored text when a value cannot be shown in its usual form. Nothing is
 * kept between calls.
 */
#include "partners/customer_invoice_report_figures.h"

#include "foundation/local_timestamp.h"
#include "foundation/zorv_payment_types.h"
#include "invoicing/invoice_amounts.h"
#include "l10n/app_text_table.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {
// Missing, unreadable, infinite and NaN values all become 0, so they cannot spread into the
// printed figures.
double number(const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        return 0;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}
} // namespace

CustomerInvoiceReportFigures::Totals CustomerInvoiceReportFigures::totals(const QVariantMap& invoice) {
    // One rule with the invoice PDF and the partner statement.
    const InvoiceHeaderAmounts stored = InvoiceAmounts::storedTotals(InvoiceHeaderRow::fromMap(invoice, DocumentSide::Sale));
    Totals t;
    t.taxPercent = number(invoice.value(QStringLiteral("taxPercent")));
    t.subtotal = stored.lineSubtotal;
    t.discount = stored.discount;
    t.tax = stored.taxAmount;
    t.net = stored.grandTotal;
    return t;
}

QString CustomerInvoiceReportFigures::paymentTitle(const QString& paymentType, bool english) {
    const QString code = ZorvPaymentTypes::normalize(paymentType);
    // Cash is the starting choice, so a code that matches none of the branches also gets the cash
    // title.
    AppTextKey key = AppTextKey::customerInvoicesTitleCash;
    if (code == ZorvPaymentTypes::bank) {
        key = AppTextKey::customerInvoicesTitleBank;
    } else if (code == ZorvPaymentTypes::wallet) {
        key = AppTextKey::customerInvoicesTitleWallet;
    } else if (code == ZorvPaymentTypes::check) {
        key = AppTextKey::customerInvoicesTitleCheck;
    } else if (code == ZorvPaymentTypes::deferred) {
        key = AppTextKey::customerInvoicesTitleDeferred;
    } else if (code == ZorvPaymentTypes::split) {
        key = AppTextKey::customerInvoicesTitleSplit;
    }
    return AppTextTable::text(key, english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic);
}

QString CustomerInvoiceReportFigures::dateLabel(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return QStringLiteral("—");
    }
    QDateTime when;
    // Only these two types are read as a date; a value of another type leaves when invalid and is
    // shown as its plain text.
    if (value.typeId() == QMetaType::QDateTime) {
        when = value.toDateTime();
    } else if (value.typeId() == QMetaType::QString) {
        when = LocalTimestamp::parse(value.toString().trimmed());
    }
    if (when.isValid()) {
        return when.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    }
    const QString text = value.toString();
    return text.isEmpty() ? QStringLiteral("—") : text;
}

// An id of "ab12cd34-ef" becomes "AB12CD34"; "a7" becomes "A7".
QString CustomerInvoiceReportFigures::shortRef(const QString& id) {
    const QString t = id.trimmed();
    return (t.size() > 8 ? t.left(8) : t).toUpper();
}

QString CustomerInvoiceReportFigures::quantityText(double q) {
    if (!std::isfinite(q)) {
        return QStringLiteral("—");
    }
    // fmod keeps the sign of q, hence fabs: -2.3 leaves -0.3 and must not pass as whole. 3.00005
    // prints as "3".
    if (std::fabs(std::fmod(q, 1.0)) < 0.0001) {
        return QString::number(q, 'f', 0);
    }
    // 2.5 survives the rounding unchanged and prints as "2.5"; 1.25 becomes 1.3, differs, and
    // prints with two decimals.
    if (std::round(q * 10) / 10 == q) {
        return QString::number(q, 'f', 1);
    }
    return QString::number(q, 'f', 2);
}
