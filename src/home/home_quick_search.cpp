#include "home/home_quick_search.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/double_text.h"
#include "storage/counted_documents.h"
#include "storage/sql.h"
#include "storage/sql_like_pattern.h"

namespace {
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

QString invoiceSubtitle(const QVariantMap& r, const QString& walkIn) {
    QString partner = text(r.value(QStringLiteral("partnerName"))).trimmed();
    if (partner.isEmpty()) {
        partner = walkIn;
    }
    return partner + QStringLiteral(" — ") + DoubleText::toQString(r.value(QStringLiteral("total")).toDouble()) +
           QStringLiteral(" (") + text(r.value(QStringLiteral("paymentType"))) + QStringLiteral(") — ") +
           text(r.value(QStringLiteral("invoiceDate")));
}
} // namespace

HomeQuickSearch::HomeQuickSearch(AccountingService& service) : _service(service) {}

QString HomeQuickSearch::safeLikeFragment(const QString& input) {
    QString t = input.trimmed();
    t.remove(QLatin1Char('%'));
    t.remove(QLatin1Char('_'));
    t.remove(QLatin1Char('\''));
    return t;
}

QString HomeQuickSearch::containsPattern(const QString& fragment) { return SqlLikePattern::contains(fragment); }

std::vector<QuickSearchHit> HomeQuickSearch::globalQuickSearch(const QString& input) {
    const QString fragment = safeLikeFragment(input);
    if (fragment.isEmpty()) {
        return {};
    }
    const AppUserSession session = _service.context().requireSession();
    QSqlDatabase db = _service.context().database();
    const QString pattern = containsPattern(fragment);
    const QString org = session.organizationId;
    const QString branch = session.branchId;
    std::vector<QuickSearchHit> hits;

    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT id, name, phone FROM customers WHERE organizationId = ? AND branchId = ? "
                                  "AND TRIM(COALESCE(archivedAt, '')) = '' "
                                  "AND (name LIKE ? ESCAPE '\\' OR COALESCE(phone, '') LIKE ? ESCAPE '\\') "
                                  "ORDER BY name COLLATE NOCASE LIMIT ?"),
                   {org, branch, pattern, pattern, kPerKind})) {
        const QString phone = text(r.value(QStringLiteral("phone")));
        hits.push_back({QStringLiteral("customer"), text(r.value(QStringLiteral("id"))),
                        text(r.value(QStringLiteral("name"))), phone.isEmpty() ? QStringLiteral("عميل") : phone});
    }
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT id, name, stockQty FROM products WHERE organizationId = ? AND branchId = ? "
                                  "AND COALESCE(isHidden, 0) = 0 AND COALESCE(isFrozen, 0) = 0 "
                                  "AND name LIKE ? ESCAPE '\\' ORDER BY name COLLATE NOCASE LIMIT ?"),
                   {org, branch, pattern, kPerKind})) {
        hits.push_back({QStringLiteral("product"), text(r.value(QStringLiteral("id"))),
                        text(r.value(QStringLiteral("name"))),
                        QStringLiteral("مخزون: ") + DoubleText::toQString(r.value(QStringLiteral("stockQty")).toDouble())});
    }
    // Invoices by part of their id, newest first: sales without voided ones
    // and quotes, purchases without voided ones.
    const auto invoices = [&](bool sale) {
        const QString table = sale ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices");
        const QString partners = sale ? QStringLiteral("customers") : QStringLiteral("suppliers");
        const QString partnerColumn = sale ? QStringLiteral("customerId") : QStringLiteral("supplierId");
        const QString counted = sale ? CountedDocuments::sale(QStringLiteral("i")) : CountedDocuments::purchase(QStringLiteral("i"));
        for (const QVariantMap& r : Sql::rows(
                 db,
                 QStringLiteral("SELECT i.id, i.total, i.paymentType, i.invoiceDate, p.name AS partnerName "
                                "FROM %1 i LEFT JOIN %2 p ON p.id = i.%3 WHERE i.organizationId = ? AND i.branchId = ? "
                                "AND %4 "
                                "AND i.id LIKE ? ESCAPE '\\' ORDER BY i.invoiceDate DESC, i.id DESC LIMIT ?")
                     .arg(table, partners, partnerColumn, counted),
                 {org, branch, pattern, kPerKind})) {
            hits.push_back({sale ? QStringLiteral("sale_invoice") : QStringLiteral("purchase_invoice"),
                            text(r.value(QStringLiteral("id"))),
                            sale ? QStringLiteral("فاتورة بيع") : QStringLiteral("فاتورة شراء"),
                            invoiceSubtitle(r, sale ? QStringLiteral("عميل نقدي") : QStringLiteral("مورد نقدي"))});
        }
    };
    invoices(true);
    invoices(false);
    return hits;
}
