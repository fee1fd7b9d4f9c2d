/*
 * Turns typing in the customer field into a list of suggestions and keeps the chosen id and name
 * in step with the text. An edit stores the trimmed query and starts the debounce timer, a search
 * replaces _customerHits, and setOverlayOpen redraws the list from customerOverlayRows. The field
 * can hold the placeholder as real text, so a match with it counts as an empty field.
 */
#include "invoicing/ui/quote_desk_dialog.h"

#include "domain/accounting_service.h"
#include "invoicing/quote_desk_optional_text.h"
#include "invoicing/ui/quote_desk_customers_dialog.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "storage/user_error_text.h"
#include "ui_kit/window_modal.h"

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <algorithm>

using L = AppLocalizations;

// ---- Customers -------------------------------------------------------

QString QuoteDeskDialog::customerPlaceholder() const { return L::qdCustomerPlaceholder(); }

void QuoteDeskDialog::onCustomerTextChanged(const QString& text) {
    const QString q = text.trimmed();
    // Editing the name drops the choice. With "Corner Shop" picked, "Corner Shop " still matches
    // after trimming, while "Corner Shop 2" resets id and name, so a quote isn't tied to a
    // customer the field no longer names.
    if (!QuoteDeskOptionalText::isBlank(_customerId) && q != QuoteDeskOptionalText::trimmed(_customerName)) {
        _customerId.reset();
        _customerName.reset();
        refreshHeader();
    }
    if (!q.isEmpty() && q != customerPlaceholder()) {
        _customerQuery = q;
        setOverlayOpen(true);
        // Starting a running timer begins its interval again, so quick typing keeps pushing the
        // search back. Until then the overlay shows the earlier hits.
        _customerDebounce->start();
        return;
    }
    _customerDebounce->stop();
    setOverlayOpen(false);
}

void QuoteDeskDialog::searchCustomers(const QString& query) {
    try {
        std::vector<PartnerRow> hits =
            _service.partners().search().searchReturnPartners(PartnerKind::Customer, 40, query);
        _customerHits = std::move(hits);
    } catch (const std::exception&) {
        return; // the previous suggestions stay
    }
    // Passing the current state redraws the rows without reopening a list that was closed in the
    // meantime.
    setOverlayOpen(_customerOverlayOpen);
}

const std::vector<PartnerRow>& QuoteDeskDialog::customerOverlayRows() const {
    // The method returns a reference, so the empty case needs a vector that outlives the call.
    static const std::vector<PartnerRow> none;
    const QString q = _customerField->text().trimmed();
    if (q.isEmpty() || q == customerPlaceholder() ||
        (!QuoteDeskOptionalText::isBlank(_customerId) && q == QuoteDeskOptionalText::trimmed(_customerName))) {
        return none;
    }
    return _customerHits;
}

void QuoteDeskDialog::setOverlayOpen(bool open) {
    _customerOverlayOpen = open;
    const std::vector<PartnerRow>& rows = customerOverlayRows();
    _overlayList->clear();
    for (const PartnerRow& r : rows) {
        const QString name = r.name.trimmed().isEmpty() ? QStringLiteral("-") : r.name;
        auto* item = new QListWidgetItem(r.phone.trimmed().isEmpty() ? name : name + QLatin1Char('\n') + r.phone);
        item->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        _overlayList->addItem(item);
    }
    const bool shown = open && !rows.empty();
    _overlay->setVisible(shown);
    if (shown) {
        placeOverlay();
        _overlay->raise();
    }
}

void QuoteDeskDialog::placeOverlay() {
    if (!_overlay || !_customerField) {
        return;
    }
    const QPoint at = _customerField->mapTo(this, QPoint(0, 44));
    // One row gives 50 pixels and three give 138; four would give 182 and are held to 180. An
    // empty list still counts as one row.
    const int rowsHeight = std::max(1, _overlayList->count()) * 44 + 6;
    _overlay->setGeometry(at.x(), at.y(), _customerField->width(), std::min(180, rowsHeight));
}

void QuoteDeskDialog::pickCustomer(const QString& id, const QString& name) {
    const QString i = id.trimmed();
    if (i.isEmpty()) {
        return;
    }
    // Stopped first, so that a search still waiting from the typing doesn't run after the pick.
    _customerDebounce->stop();
    _customerId = i;
    _customerName = name.trimmed();
    _customerField->setText(name.trimmed());
    setOverlayOpen(false);
    _customerField->clearFocus();
    refreshHeader();
}

void QuoteDeskDialog::clearCustomer() {
    _customerId.reset();
    _customerName.reset();
    _customerField->setText(customerPlaceholder());
    setOverlayOpen(false);
    refreshHeader();
}

void QuoteDeskDialog::showCustomersDialog() {
    // A copy, because it is moved into the dialog below. Recent customers spare the search;
    // without them up to 60 are fetched with an empty query.
    std::vector<PartnerRow> start = _recentCustomers;
    PartnerService& partners = _service.partners();
    try {
        if (start.empty()) {
            start = partners.search().searchReturnPartners(PartnerKind::Customer, 60, QString());
        }
    } catch (const std::exception& e) {
        showMessage(UserErrorText::of(e), true);
        return;
    }
    // The service outlives the desk and its dialogs.
    PartnerService* search = &partners;
    auto* dialog = new QuoteDeskCustomersDialog(this, std::move(start), [search](const QString& query) {
        return search->search().searchReturnPartners(PartnerKind::Customer, 60, query);
    });
    WindowModal::ask(dialog, [this, dialog] {
        if (const auto row = dialog->chosen()) {
            pickCustomer(row->id, row->name);
        }
    });
}
