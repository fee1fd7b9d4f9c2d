/*
 * Shows what is due to each supplier in the balances report, one tile per row. reload() fetches
 * the rows, rebuild() turns them into tiles inside the scroll area, and the surrounding state
 * stack switches between loading, error and content. The first load starts from the event loop
 * after construction, and the stack's retry signal runs the same reload().
 */
#include "partners/ui/supplier_deferred_balances_page.h"

#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "partners/ui/partner_text_alignment.h"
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
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using L = AppLocalizations;

SupplierDeferredBalancesPage::SupplierDeferredBalancesPage(const PartnerModuleContext& ctx, QWidget* parent)
    : QWidget(parent), _ctx(ctx) {
    setObjectName(QStringLiteral("supplierDeferredBalancesPage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget(scroll);
    _list = new QVBoxLayout(host);
    _list->setContentsMargins(16, 12, 16, 12);
    _list->setSpacing(10);
    scroll->setWidget(host);
    _body = new PartnerLoadStateStack(scroll, this);
    connect(_body, &PartnerLoadStateStack::retryRequested, this, &SupplierDeferredBalancesPage::reload);
    root->addWidget(_body);
    QPointer<SupplierDeferredBalancesPage> self(this);
    // The zero delay lets the constructor return before the report is read. The page may be
    // destroyed before the timer fires, which the guarded pointer checks.
    QTimer::singleShot(0, this, [self] {
        if (self) self->reload();
    });
}

// The content page is shown only after the tiles have been rebuilt. If the report throws, the
// assignment does not happen: _rows and the old tiles stay as they were behind the error page.
void SupplierDeferredBalancesPage::reload() {
    _body->showLoading();
    try {
        _rows = _ctx.service->partners().balances().supplierBalancesReport();
    } catch (const std::exception& e) {
        _body->showError(UserErrorText::of(e));
        return;
    }
    rebuild();
    _body->showContent();
}

void SupplierDeferredBalancesPage::rebuild() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    // Empties the layout from the front until takeAt() returns null. It holds spacing and stretch
    // items as well as widgets, hence the check for a widget. Taking an item passes its ownership
    // to the caller, so it is deleted here, while its widget goes once control is back in the
    // event loop.
    while (QLayoutItem* item = _list->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    // The layout belongs to the scroll area's inner widget, which becomes the parent of the new
    // tiles so that they scroll with it.
    QWidget* host = _list->parentWidget();
    if (_rows.empty()) {
        _list->addSpacing(100);
        auto* empty = new QLabel(L::supplierBalancesNoData(), host);
        empty->setObjectName(QStringLiteral("supplierBalancesEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        _list->addWidget(empty);
        _list->addStretch(1);
        return;
    }
    for (const PartnerBalanceRow& r : _rows) {
        auto* tile = new QFrame(host);
        tile->setObjectName(QStringLiteral("supplierBalanceTile"));
        UiStyleTokens::applyOptionTileDecoration(tile);
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(14, 10, 14, 10);
        auto* texts = new QVBoxLayout;
        // A supplier without a name still gets a tile, with a dash in place of the name.
        auto* name = new QLabel(r.name.isEmpty() ? QStringLiteral("-") : r.name, tile);
        name->setAlignment(partnerReadingStart());
        name->setStyleSheet(QStringLiteral("font-weight: bold; border: none; background: transparent;"));
        auto* line = new QLabel(L::supplierBalanceDueLine(_ctx.money.format(r.balanceDue)), tile);
        line->setAlignment(partnerReadingStart());
        line->setStyleSheet(QStringLiteral("color: %1; border: none; background: transparent;")
                                .arg(AppDesign::css(colors.textSecondary)));
        texts->addWidget(name);
        texts->addWidget(line);
        // The texts take all spare width, which pushes the balance pill to the far end of the
        // tile.
        row->addLayout(texts, 1);
        // Red while the store owes the supplier.
        row->addWidget(partnerBalancePill(_ctx.money.format(r.balanceDue), r.balanceDue > PartnerService::kZeroTolerance, tile),
                       0, Qt::AlignVCenter);
        _list->addWidget(tile);
    }
    // The closing stretch takes up the spare height, so a few tiles stay together at the top.
    _list->addStretch(1);
}
