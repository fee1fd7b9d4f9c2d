/*
 * Builds a read-only list of supplier balance cards under a store banner and a search field. The
 * report is loaded into _rows by reload, and rebuild then turns the rows that pass the search into
 * cards, so typing filters what is already in memory without reading again. The load state stack
 * around the list switches between loading, error and content, and its retry signal leads back to
 * reload. The first load is queued by the constructor and runs from the event loop.
 */
#include "partners/ui/partner_balances_check_screen.h"

#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "partners/ui/partner_text_alignment.h"
#include "partners/partner_balances_check_view.h"
#include "partners/partner_service.h"
#include "partners/ui/partner_balance_pill.h"
#include "partners/ui/partner_load_state_stack.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ui_style_tokens.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using L = AppLocalizations;

PartnerBalancesCheckScreen::PartnerBalancesCheckScreen(const PartnerModuleContext& ctx, PartnerKind kind, bool embedded,
                                                       QWidget* parent)
    : QWidget(parent), _ctx(ctx) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    // Only suppliers are listed; the look is the same embedded or not.
    Q_UNUSED(kind);
    Q_UNUSED(embedded);
    setObjectName(QStringLiteral("partnerBalancesCheckScreen"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the colour set below would not show.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#partnerBalancesCheckScreen { background: %1; }")
                      .arg(AppDesign::css(colors.surfaceSubtle)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 10, 16, 10);
    root->setSpacing(8);
    // The banner, with its rule above and below, is left out altogether when the store name is
    // blank, even if there are store lines.
    if (!_ctx.storeName.trimmed().isEmpty()) {
        auto rule = [this, &colors] {
            auto* r = new QFrame(this);
            r->setFixedHeight(2);
            r->setStyleSheet(QStringLiteral("background: %1; border: none;")
                                 .arg(AppDesign::css(colors.balancesCheckRule)));
            return r;
        };
        root->addWidget(rule());
        auto* name = new QLabel(_ctx.storeName.trimmed(), this);
        name->setAlignment(partnerReadingStart());
        name->setObjectName(QStringLiteral("partnerBalancesCheckStore"));
        name->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
        root->addWidget(name);
        for (const QString& line : _ctx.storeLines) {
            auto* l = new QLabel(line, this);
            l->setAlignment(partnerReadingStart());
            l->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;")
                                 .arg(AppDesign::css(colors.textMuted)));
            root->addWidget(l);
        }
        root->addWidget(rule());
    }
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("partnerBalancesCheckSearch"));
    UiStyleTokens::applyFormFieldDecoration(_search, L::partnerBalancesCheckSearch());
    connect(_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    root->addWidget(_search);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget(scroll);
    host->setObjectName(QStringLiteral("partnerBalancesCheckList"));
    _list = new QVBoxLayout(host);
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(10);
    scroll->setWidget(host);
    _body = new PartnerLoadStateStack(scroll, this);
    connect(_body, &PartnerLoadStateStack::retryRequested, this, &PartnerBalancesCheckScreen::reload);
    root->addWidget(_body, 1);
    QPointer<PartnerBalancesCheckScreen> self(this);
    // Queued with a zero delay so that the constructor returns before the report is read. The
    // timer is tied to this widget and the pointer is checked as well, so nothing runs if the
    // screen is gone by then.
    QTimer::singleShot(0, this, [self] {
        if (self) self->reload();
    });
}

// Reads the report in the calling thread and replaces _rows only when that succeeds. On failure
// the error body is shown and _rows keeps its earlier content, so rows() can still return the
// previous report.
void PartnerBalancesCheckScreen::reload() {
    _body->showLoading();
    try {
        _rows = _ctx.service->partners().balances().supplierBalancesCheckReport();
    } catch (const std::exception& e) {
        _body->showError(UserErrorText::of(e));
        return;
    }
    // The cards are made before the content is shown, so the stack does not uncover the list as it
    // stood before this load.
    rebuild();
    _body->showContent();
}

void PartnerBalancesCheckScreen::setSearchText(const QString& text) { _search->setText(text); }

std::vector<PartnerBalanceRow> PartnerBalancesCheckScreen::filteredRows() const {
    return PartnerBalancesCheckView::filtered(_rows, _search->text());
}

// Throws away the whole list and builds it again from filteredRows. It runs on each change of the
// search text and after each successful load, and needs _list to be set up already.
void PartnerBalancesCheckScreen::rebuild() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    // Stretches have no widget, hence the check. A layout item does not own its widget, so the
    // widget and the item are released separately.
    while (QLayoutItem* item = _list->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    QWidget* host = _list->parentWidget();
    const std::vector<PartnerBalanceRow> rows = filteredRows();
    // Reached both when the report is empty and when the search matches nothing; the text is the
    // same. The stretches on either side keep the label in the vertical middle.
    if (rows.empty()) {
        _list->addStretch(1);
        auto* empty = new QLabel(L::emptyData(), host);
        empty->setObjectName(QStringLiteral("partnerBalancesCheckEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        _list->addWidget(empty);
        _list->addStretch(1);
        return;
    }
    for (const PartnerBalanceRow& r : rows) {
        auto* card = new QFrame(host);
        card->setObjectName(QStringLiteral("partnerBalancesCheckCard"));
        card->setStyleSheet(QStringLiteral("QFrame#partnerBalancesCheckCard { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                           "QFrame#partnerBalancesCheckCard QLabel { border: none; background: transparent; }")
                                .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.lineSoft)));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 10, 14, 10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new QLabel(r.name.isEmpty() ? QStringLiteral("-") : r.name, card);
        name->setAlignment(partnerReadingStart());
        name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
        texts->addWidget(name);
        // Adds one muted line to the current card and hands the label back, which the address
        // needs for further changes. It captures the card and its layout by reference, so it is
        // only good within this pass of the loop.
        auto line = [&](const QString& text) {
            auto* l = new QLabel(text, card);
            l->setAlignment(partnerReadingStart());
            l->setObjectName(QStringLiteral("partnerBalancesCheckLine"));
            l->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textBody)));
            texts->addWidget(l);
            return l;
        };
        line(L::partnerBalancesCheckNumber(r.partnerNumber.isEmpty() ? QStringLiteral("-") : r.partnerNumber));
        if (!r.phone.trimmed().isEmpty()) line(L::partnerBalancesCheckPhone(r.phone.trimmed()));
        if (!r.address.trimmed().isEmpty()) {
            // The label is made empty first because its own font metrics are needed to shorten the
            // text. The text is cut to 1040 pixels, two lines of 520, then wrapped, and the height
            // is capped at two lines plus 2 pixels. The full address stays in the tooltip.
            QLabel* a = line(QString());
            const QString text = L::partnerBalancesCheckAddress(r.address.trimmed());
            a->setToolTip(text);
            a->setText(a->fontMetrics().elidedText(text, Qt::ElideRight, 2 * 520));
            a->setWordWrap(true);
            a->setMaximumHeight(a->fontMetrics().lineSpacing() * 2 + 2);
        }
        line(L::supplierBalanceDueLine(_ctx.money.format(r.balanceDue)));
        line(L::partnerBalancesCheckLastInvoice(PartnerBalancesCheckView::lastInvoiceText(r.lastInvoiceDate)));
        if (!r.notes.trimmed().isEmpty()) line(L::partnerBalancesCheckNotes(r.notes.trimmed()));
        row->addLayout(texts, 1);
        // The pill takes "owed" as the opposite of settled, so the sign of the balance does not
        // matter to its colour.
        row->addWidget(partnerBalancePill(_ctx.money.format(r.balanceDue), !PartnerBalancesCheckView::isSettled(r.balanceDue), card),
                       0, Qt::AlignVCenter);
        _list->addWidget(card);
    }
    _list->addStretch(1);
}
