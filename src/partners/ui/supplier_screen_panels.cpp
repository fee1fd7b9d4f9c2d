/*
 * Switches the body of a supplier view between the directory list, one built page, and an inline
 * progress ring or report, all held in one stacked widget. The list and the ring are added once
 * and stay, while a page or report is added when needed and deleted when replaced. A panel change
 * goes through showPanel, which clears the inline content, swaps the page and then emits
 * panelChanged. Showing a report leaves the current panel as it is, whereas showing the ring first
 * returns to the list.
 */
#include "partners/ui/supplier_screen_panels.h"

#include "partners/partner_kind.h"
#include "partners/ui/partner_balances_check_screen.h"
#include "partners/ui/supplier_deferred_balances_page.h"
#include "partners/ui/supplier_outstanding_page.h"
#include "ui_kit/progress_ring.h"

#include <QVBoxLayout>

SupplierScreenPanels::SupplierScreenPanels(const PartnerModuleContext& ctx, QWidget* directoryBody, QWidget* parent)
    : QStackedWidget(parent), _ctx(ctx), _directoryBody(directoryBody) {
    setObjectName(QStringLiteral("supplierScreenPanels"));
    addWidget(_directoryBody);
    _progress = new QWidget(this);
    _progress->setObjectName(QStringLiteral("supplierInlineProgress"));
    auto* l = new QVBoxLayout(_progress);
    l->addWidget(new ProgressRing(_progress), 0, Qt::AlignCenter);
    addWidget(_progress);
    setCurrentWidget(_directoryBody);
}

// removeWidget takes the page out of the stack without deleting it, so deletion is scheduled here.
// Deferring it lets a handler still running in that page finish first.
void SupplierScreenPanels::dropPage() {
    if (_page) {
        removeWidget(_page);
        _page->deleteLater();
    }
    _page = nullptr;
}

void SupplierScreenPanels::showPanel(Panel panel) {
    clearInlineReport();
    // The directory has no page, so a matching panel is enough for it. Another panel also needs a
    // live page and is rebuilt if the guarded pointer has gone null. This early return emits no
    // panelChanged.
    if (panel == _current && (panel == Panel::directory || _page)) return;
    dropPage();
    _current = panel;
    switch (panel) {
    case Panel::directory:
        break;
    case Panel::deferredBalances:
        _page = new SupplierDeferredBalancesPage(_ctx, this);
        break;
    case Panel::balancesCheck:
        _page = new PartnerBalancesCheckScreen(_ctx, PartnerKind::Supplier, true, this);
        break;
    case Panel::outstanding:
        _page = new SupplierOutstandingPage(_ctx, this);
        break;
    }
    if (_page) {
        addWidget(_page);
        setCurrentWidget(_page);
    } else {
        setCurrentWidget(_directoryBody);
    }
    emit panelChanged(_current);
}

void SupplierScreenPanels::toggleDeferredBalances() {
    showPanel(_current == Panel::deferredBalances ? Panel::directory : Panel::deferredBalances);
}

void SupplierScreenPanels::toggleOutstanding() {
    showPanel(_current == Panel::outstanding ? Panel::directory : Panel::outstanding);
}

void SupplierScreenPanels::toggleBalancesCheck() {
    showPanel(_current == Panel::balancesCheck ? Panel::directory : Panel::balancesCheck);
}

void SupplierScreenPanels::showInlineLoading() {
    showPanel(Panel::directory);
    // Set after showPanel, because the clearInlineReport call in there resets the flag.
    _inlineLoading = true;
    setCurrentWidget(_progress);
}

void SupplierScreenPanels::showInlineReport(QWidget* report) {
    if (_inline) {
        removeWidget(_inline);
        _inline->deleteLater();
    }
    _inlineLoading = false;
    _inline = report;
    addWidget(report);
    setCurrentWidget(report);
}

void SupplierScreenPanels::clearInlineReport() {
    // Read before the resets below, so that the visible widget changes only when a ring or report
    // was up.
    const bool wasInline = _inlineLoading || _inline;
    _inlineLoading = false;
    if (_inline) {
        removeWidget(_inline);
        _inline->deleteLater();
        _inline = nullptr;
    }
    if (wasInline) setCurrentWidget(_page ? _page.data() : _directoryBody);
}

SupplierDeferredBalancesPage* SupplierScreenPanels::deferredBalancesPage() const {
    return qobject_cast<SupplierDeferredBalancesPage*>(_page.data());
}
SupplierOutstandingPage* SupplierScreenPanels::outstandingPage() const {
    return qobject_cast<SupplierOutstandingPage*>(_page.data());
}
PartnerBalancesCheckScreen* SupplierScreenPanels::balancesCheckScreen() const {
    return qobject_cast<PartnerBalancesCheckScreen*>(_page.data());
}
