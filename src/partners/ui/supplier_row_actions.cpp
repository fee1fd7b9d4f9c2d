/*
 * Turns a directory row into a set of tiles and runs the one picked. The static lists describe the
 * possible tiles, the offered lists narrow them to what the directory can handle, and the dialog
 * hands back the id of the chosen tile for run() to dispatch. The id strings are thus the only
 * link between a tile and its action, so a new tile needs a matching branch in run(). The base
 * class provides the shared partner steps, and the overrides here supply the supplier's form and
 * voucher.
 */
#include "partners/ui/supplier_row_actions.h"

#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/ui/partner_row_actions_dialog.h"
#include "partners/ui/partner_statement_flow.h"
#include "partners/ui/supplier_form_page.h"
#include "partners/ui/supplier_report_chip_def.h"
#include "partners/ui/suppliers_directory_page.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_theme.h"

#include <QPointer>

using L = AppLocalizations;

// The same directory is held twice: the base class sees the general partner page, while
// `_suppliers` keeps the supplier type, which has the opening-balance and report handlers.
SupplierRowActions::SupplierRowActions(SuppliersDirectoryPage& directory)
    : PartnerRowActions(directory), _suppliers(directory) {}

QList<PartnerRowActionItem> SupplierRowActions::actionItems() {
    return {{QStringLiteral("edit"), QStringLiteral("edit"), L::customerActionEdit(), {}},
            {QStringLiteral("edit_invoices"), QStringLiteral("receipt"), L::customerActionEditInvoices(), {}},
            {QStringLiteral("keshf"), QStringLiteral("description"), L::customersChipDetailedStatement(), {}},
            {QStringLiteral("opening_balances"), QStringLiteral("payments"), L::suppliersChipOpeningBalances(), {}},
            {QStringLiteral("settle"), QStringLiteral("payments"), L::supplierActionSettle(), {}},
            {QStringLiteral("voucher_archive"), QStringLiteral("folder"), L::customerActionVoucherArchive(), {}}};
}

QList<PartnerRowActionItem> SupplierRowActions::reportItems() {
    QList<PartnerRowActionItem> items;
    for (const SupplierReportChipDef& def : SupplierReportChipDef::perSupplierReports()) {
        // tileKey() makes the id that reportOfTileKey() turns back into a report in run(), so the
        // two must stay inverse to each other.
        items.push_back({SupplierReportChipDef::tileKey(def.report), def.icon, def.label, {}});
    }
    return items;
}

PartnerRowActionItem SupplierRowActions::deleteItem() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    // The last field is the tile's colour. The other items leave it empty; only delete sets it,
    // from the theme in force at the time of the call.
    return {QStringLiteral("delete"), QStringLiteral("close"), L::delete_(), colors.errorText};
}

QList<PartnerRowActionItem> SupplierRowActions::offeredActions() const {
    QList<PartnerRowActionItem> items;
    for (const PartnerRowActionItem& item : actionItems()) {
        // Without a handler run() would do nothing for this id, so the tile is left out.
        if (item.id == QLatin1String("opening_balances") && !_suppliers.openingBalanceHandler()) {
            continue;
        }
        items.push_back(item);
    }
    return withoutRefused(items);
}

QList<PartnerRowActionItem> SupplierRowActions::offeredReports() const {
    // One handler serves all the reports, so they are offered together or not at all.
    return _suppliers.reportHandler() ? reportItems() : QList<PartnerRowActionItem>();
}

void SupplierRowActions::openActionsDialog(const PartnerDirectoryRow& row) {
    PartnerRowActionsDialog::Options options;
    options.reports = offeredReports();
    options.deleteAction = deleteItem();
    // The actions live with their directory, the dialog's parent.
    QPointer<PartnerDirectoryPage> dir(&_dir);
    // The row is captured by value, so the pick does not depend on the caller's reference still
    // being valid. `dir` is tested before run() touches any member, because these actions are gone
    // once the directory is.
    PartnerRowActionsDialog::ask(offeredActions(), &_dir, false, row.name, options, [this, dir, row](const QString& id) {
        if (dir) {
            run(id, row);
        }
    });
}

// The fixed ids are compared first and anything else is tried as a report key, so a report key
// must not equal a fixed id. An id that matches neither is ignored.
void SupplierRowActions::run(const QString& id, const PartnerDirectoryRow& row) {
    if (id == QLatin1String("edit")) {
        openEdit(row);
    } else if (id == QLatin1String("edit_invoices")) {
        openEditInvoices(row);
    } else if (id == QLatin1String("keshf")) {
        PartnerStatementFlow::openForSupplier(_dir.context(), &_dir, statementPartner(row));
    } else if (id == QLatin1String("opening_balances")) {
        // Checked again although the tile is hidden without a handler: run() is public and may get
        // an id that was not offered.
        if (_suppliers.openingBalanceHandler()) {
            _suppliers.openingBalanceHandler()(row);
        }
    } else if (id == QLatin1String("settle")) {
        settle(row);
    } else if (id == QLatin1String("voucher_archive")) {
        openVoucherArchive(row);
    } else if (id == QLatin1String("delete")) {
        deleteSupplier(row);
    } else if (const std::optional<ReportId> report = SupplierReportChipDef::reportOfTileKey(id)) {
        if (_suppliers.reportHandler()) {
            _suppliers.reportHandler()(*report, row.id);
        }
    }
}

void SupplierRowActions::openForm(const PartnerRow& partner, std::function<void()> saved) {
    SupplierFormPage::open(*_dir.context().service, &_dir, partner, std::move(saved));
}

PartnerVoucherPdfInput SupplierRowActions::settlementVoucher(const SettlementResult& result,
                                                             const PartnerModuleContext& ctx) {
    // The base fills in what vouchers share, and the lines below set the supplier wording. Being
    // static and given its context, this works without a directory; voucherOf() passes the
    // directory's own.
    PartnerVoucherPdfInput v = settlementVoucherBase(result, ctx, L::supplierVoucherPartyLine(result.partnerName));
    v.directionLine = L::voucherDirectionToSupplier();
    v.title = L::supplierVoucherTitleExpense();
    v.footerNote = L::supplierVoucherFooterExpense();
    return v;
}

PartnerVoucherPdfInput SupplierRowActions::voucherOf(const SettlementResult& result) const {
    return settlementVoucher(result, _dir.context());
}

void SupplierRowActions::deleteSupplier(const PartnerDirectoryRow& row) {
    // The failure message is passed as a function because it wraps an error text known only once
    // the deletion has failed.
    deletePartner(row, L::suppliersDeleteDialogTitle(), L::suppliersDeleteDialogBody(row.name),
                  [](const QString& text) { return L::suppliersDeleteFailedText(text); }, L::suppliersDeletedSuccess());
}
