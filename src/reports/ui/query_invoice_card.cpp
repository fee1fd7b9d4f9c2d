#include "reports/ui/query_invoice_card.h"

#include "foundation/zorv_payment_types.h"
#include "l10n/app_localizations.h"
#include "reports/query_report_formatters.h"
#include "reports/report_sql.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using L = AppLocalizations;

QueryInvoiceCard::QueryInvoiceCard(const ReportRow& invoice, bool sales, bool dense, bool tappable, QWidget* parent)
    : QFrame(parent), _dense(dense) {
    setObjectName(QStringLiteral("queryInvoiceCard"));
    _id = ReportSql::value(invoice, QStringLiteral("id")).toString().trimmed();
    _tappable = tappable && !_id.isEmpty();
    _code = QueryReportFormatters::invoiceCode(invoice);
    _partner = ReportSql::value(invoice, sales ? QStringLiteral("customerName") : QStringLiteral("supplierName"))
                   .toString()
                   .trimmed();
    if (_partner.isEmpty()) {
        _partner = sales ? L::browserNoCustomer() : L::browserNoSupplier();
    }
    _total = QueryReportFormatters::formatCell(ReportSql::value(invoice, QStringLiteral("total")));
    const QString type = ReportSql::value(invoice, QStringLiteral("paymentType")).toString();
    _payment = L::invoicePaymentMethodLabel(type);
    _date = formatInvoiceDate(ReportSql::value(invoice, QStringLiteral("invoiceDate")));

    const AppStyleColors& c = AppTheme::instance().colors();
    const AppThemeData theme = AppTheme::instance().themeData();
    const QColor accent = paymentChipColor(type);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#queryInvoiceCard{background:%1;border:1px solid %2;border-radius:12px;}"
                                 "#queryInvoiceCard:hover{border-color:%3;}")
                      .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard),
                           AppDesign::css(_tappable ? accent : c.lineCard)));
    if (_tappable) {
        setCursor(Qt::PointingHandCursor);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(dense ? 8 : 10, dense ? 6 : 10, dense ? 10 : 14, dense ? 6 : 10);
    row->setSpacing(dense ? 8 : 12);
    auto* bar = new QWidget(this);
    bar->setFixedWidth(dense ? 3 : 5);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(AppDesign::css(accent)));
    row->addWidget(bar);
    const QString strong = AppDesign::css(c.textStrong);
    const QString muted = AppDesign::css(theme.mutedText());
    const QString chevronText = layoutDirection() == Qt::RightToLeft ? QStringLiteral("‹") : QStringLiteral("›");
    if (!dense) {
        auto* col = new QVBoxLayout;
        col->setSpacing(4);
        auto* head = new QLabel(L::browserInvoiceLine(_code) + QStringLiteral(" · ") + BidiText::leftToRight(_date), this);
        head->setObjectName(QStringLiteral("invoiceCardHead"));
        head->setStyleSheet(QStringLiteral("color:%1;font-weight:700;font-size:14px;").arg(strong));
        col->addWidget(head);
        auto* partner = new QLabel(_partner, this);
        partner->setObjectName(QStringLiteral("invoiceCardPartner"));
        partner->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(muted));
        col->addWidget(partner);
        auto* chipRow = new QHBoxLayout;
        chipRow->addWidget(chip(_payment, accent, false));
        chipRow->addStretch(1);
        col->addLayout(chipRow);
        row->addLayout(col, 1);
        auto* total = new QLabel(BidiText::leftToRight(_total), this);
        total->setObjectName(QStringLiteral("invoiceCardTotal"));
        total->setStyleSheet(QStringLiteral("color:%1;font-weight:800;font-size:19px;").arg(strong));
        row->addWidget(total);
    } else {
        auto* col = new QVBoxLayout;
        col->setSpacing(3);
        auto* first = new QHBoxLayout;
        auto* head = new QLabel(L::browserInvoiceLine(_code), this);
        head->setObjectName(QStringLiteral("invoiceCardHead"));
        head->setStyleSheet(QStringLiteral("color:%1;font-weight:700;font-size:13px;").arg(strong));
        first->addWidget(head, 1);
        auto* total = new QLabel(BidiText::leftToRight(_total), this);
        total->setObjectName(QStringLiteral("invoiceCardTotal"));
        total->setStyleSheet(QStringLiteral("color:%1;font-weight:800;font-size:15px;").arg(strong));
        first->addWidget(total);
        col->addLayout(first);
        auto* second = new QHBoxLayout;
        second->setSpacing(6);
        second->addWidget(chip(_payment, accent, true));
        auto* date = new QLabel(BidiText::leftToRight(_date), this);
        date->setStyleSheet(QStringLiteral("color:%1;font-size:11px;").arg(muted));
        second->addWidget(date);
        auto* partner = new QLabel(this);
        partner->setObjectName(QStringLiteral("invoiceCardPartner"));
        partner->setStyleSheet(QStringLiteral("color:%1;font-size:11px;").arg(muted));
        partner->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        partner->setMinimumWidth(40);
        partner->setText(_partner);
        partner->setToolTip(_partner);
        second->addWidget(partner, 1, Qt::AlignTrailing);
        col->addLayout(second);
        row->addLayout(col, 1);
    }
    if (_tappable) {
        auto* chevron = new QLabel(chevronText, this);
        chevron->setObjectName(QStringLiteral("invoiceCardChevron"));
        chevron->setStyleSheet(QStringLiteral("color:%1;font-size:20px;").arg(muted));
        row->addWidget(chevron);
    }
}

QString QueryInvoiceCard::codeText() const { return _code; }

QLabel* QueryInvoiceCard::chip(const QString& text, const QColor& color, bool small) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("invoicePaymentChip"));
    label->setStyleSheet(QStringLiteral("QLabel{background:%1;border:1px solid %2;color:%3;border-radius:%4px;"
                                        "padding:%5;font-size:%6px;font-weight:700;}")
                             .arg(AppDesign::css(color, 0.14), AppDesign::css(color, 0.35), AppDesign::css(color, 0.95))
                             .arg(small ? 8 : 10)
                             .arg(small ? QStringLiteral("1px 7px") : QStringLiteral("2px 10px"))
                             .arg(small ? 10 : 12));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

QColor QueryInvoiceCard::paymentChipColor(const QString& paymentType) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QString t = ZorvPaymentTypes::normalize(paymentType);
    if (t == ZorvPaymentTypes::deferred) {
        return c.browserChipDeferred;
    }
    if (t == ZorvPaymentTypes::bank) {
        return c.browserChipBank;
    }
    if (t == ZorvPaymentTypes::wallet) {
        return c.browserChipWallet;
    }
    if (t == ZorvPaymentTypes::check) {
        return c.browserChipCheck;
    }
    if (t == ZorvPaymentTypes::split) {
        return c.browserChipSplit;
    }
    return c.browserChipCash;
}

QString QueryInvoiceCard::formatInvoiceDate(const QVariant& value) { return QueryReportFormatters::formatDate(value); }

void QueryInvoiceCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT activated(_id);
    }
}
