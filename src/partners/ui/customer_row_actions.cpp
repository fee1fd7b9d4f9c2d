/*
 * Connects the menu of a customer row with the code behind it. The item lists give each entry an
 * id, the dialog returns the chosen id, and run() maps it to a form, a statement, a report or the
 * deletion. Steps common to partner rows come from PartnerRowActions, which gets the customer form
 * and voucher wording through the overrides here. Callbacks that may arrive later check a QPointer
 * to the directory first.
 */
#include "partners/ui/customer_row_actions.h"

#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/ui/customer_form_page.h"
#include "partners/ui/customer_receivables_reports.h"
#include "partners/ui/customer_report_actions.h"
#include "partners/ui/customers_directory_page.h"
#include "partners/ui/opening_balance_form_page.h"
#include "partners/ui/partner_row_actions_dialog.h"
#include "partners/ui/partner_statement_flow.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_theme.h"

#include <QPointer>

using L = AppLocalizations;

// Both references mean the same page: the base class uses it as a general partner directory, while
// the report functions need the customers type. The page must outlive this object.
CustomerRowActions::CustomerRowActions(CustomersDirectoryPage& directory)
    : PartnerRowActions(directory), _customers(directory) {}

// The first text of an item is its id, the second its icon. An id must match a branch in run()
// exactly, or choosing the item does nothing.
QList<PartnerRowActionItem> CustomerRowActions::actionItems() {
    return {{QStringLiteral("edit"), QStringLiteral("edit"), L::customerActionEdit(), {}},
            {QStringLiteral("edit_invoices"), QStringLiteral("receipt"), L::customerActionEditInvoices(), {}},
            {QStringLiteral("detailed_statement"), QStringLiteral("description"), L::customersChipDetailedStatement(), {}},
            {QStringLiteral("opening_balance"), QStringLiteral("payments"), L::customersChipAddOpeningBalance(), {}},
            {QStringLiteral("settle"), QStringLiteral("call_received"), L::customerActionSettle(), {}},
            {QStringLiteral("voucher_archive"), QStringLiteral("folder"), L::customerActionVoucherArchive(), {}}};
}

QList<PartnerRowActionItem> CustomerRowActions::reportItems() {
    return {{QStringLiteral("opening_mov"), QStringLiteral("folder"), L::customerOpeningMovementItem(), {}},
            {QStringLiteral("invoices"), QStringLiteral("receipt"), L::customersChipInvoicesReport(), {}},
            {QStringLiteral("payments"), QStringLiteral("payments"), L::customersChipPaymentMovement(), {}},
            {QStringLiteral("receivables_single"), QStringLiteral("wallet"), L::customersChipReceivablesSingle(), {}},
            {QStringLiteral("reconciliation"), QStringLiteral("badge"), L::customersChipAccountReconciliation(), {}}};
}

// The last field, left empty in the other items, carries the error colour. It is read from the
// theme at each call, not stored.
PartnerRowActionItem CustomerRowActions::deleteItem() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    return {QStringLiteral("delete"), QStringLiteral("close"), L::delete_(), colors.errorText};
}

void CustomerRowActions::openActionsDialog(const PartnerDirectoryRow& row) {
    PartnerRowActionsDialog::Options options;
    options.reports = reportItems();
    options.deleteAction = deleteItem();
    // The actions live with their directory, the dialog's parent.
    QPointer<PartnerDirectoryPage> dir(&_dir);
    // The row is copied into the callback, because the caller's reference may no longer be valid
    // when the user picks an action.
    PartnerRowActionsDialog::ask(withoutRefused(actionItems()), &_dir, true, row.name, options,
                                 [this, dir, row](const QString& id) {
                                     if (dir) {
                                         run(id, row);
                                     }
                                 });
}

// Ids from actionItems(), reportItems() and deleteItem() all arrive here; an unknown id falls
// through without effect.
void CustomerRowActions::run(const QString& id, const PartnerDirectoryRow& row) {
    if (id == QLatin1String("edit")) {
        openEdit(row);
    } else if (id == QLatin1String("edit_invoices")) {
        openEditInvoices(row);
    } else if (id == QLatin1String("detailed_statement")) {
        openDetailedStatement(row);
    } else if (id == QLatin1String("opening_balance")) {
        openOpeningBalance(row);
    } else if (id == QLatin1String("settle")) {
        settle(row);
    } else if (id == QLatin1String("voucher_archive")) {
        openVoucherArchive(row);
    } else if (id == QLatin1String("receivables_single")) {
        CustomerReceivablesReports::openSingle(_customers, row);
    } else if (id == QLatin1String("opening_mov")) {
        // The report object is a temporary that ends with this statement. That works because its
        // run() makes a copy for the steps that follow.
        CustomerReportActions::openingMovement(_customers, row).run(&_dir);
    } else if (id == QLatin1String("invoices")) {
        CustomerReportActions::invoices(_customers, row).run(&_dir);
    } else if (id == QLatin1String("payments")) {
        CustomerReportActions::payments(_customers, row).run(&_dir);
    } else if (id == QLatin1String("reconciliation")) {
        CustomerReportActions::reconciliation(_customers, row).run(&_dir);
    } else if (id == QLatin1String("delete")) {
        deleteCustomer(row);
    }
}

// `saved` goes straight on to the form, so what happens after saving is decided by the caller.
void CustomerRowActions::openForm(const PartnerRow& partner, std::function<void()> saved) {
    CustomerFormPage::open(*_dir.context().service, &_dir, partner, std::move(saved));
}

void CustomerRowActions::openDetailedStatement(const PartnerDirectoryRow& row) {
    PartnerStatementFlow::openForCustomer(_dir.context(), &_dir, statementPartner(row));
}

// Loads the whole customer list, not just this row, and passes it to the form together with the
// row's id. A failed load and an empty list each end in their own notice, and the form is not
// opened.
void CustomerRowActions::openOpeningBalance(const PartnerDirectoryRow& row) {
    std::vector<PartnerRow> customers;
    try {
        for (PartnerRow& c : _dir.context().service->partners().records().listMaster(PartnerKind::Customer)) {
            // Archived customers are left out: of three customers with one archived, two reach the
            // form. If all are archived, the list counts as empty below.
            if (!c.isArchived()) {
                customers.push_back(std::move(c));
            }
        }
    } catch (const std::exception& e) {
        _dir.notice(true, L::customersLoadFailed(UserErrorText::of(e)));
        return;
    }
    if (customers.empty()) {
        _dir.notice(false, L::customersNoCustomersAddFirst());
        return;
    }
    // The list is moved into the form, so the check for an empty list has to come first. The page
    // may be closed before the form calls back, hence the QPointer.
    OpeningBalanceFormPage::open(_dir.context(), std::move(customers), row.id, &_dir,
                                 [dir = QPointer<PartnerDirectoryPage>(&_dir)] {
                                     if (dir) {
                                         dir->reload();
                                     }
                                 });
}

// Starts from the voucher fields shared with other partners, then sets the direction, title and
// footer of a customer receipt. These assignments must follow the base call, which creates the
// object they change. Being static, it also works without a directory, given a context.
PartnerVoucherPdfInput CustomerRowActions::settlementVoucher(const SettlementResult& result,
                                                             const PartnerModuleContext& ctx) {
    PartnerVoucherPdfInput v = settlementVoucherBase(result, ctx, L::customersOpeningPdfCustomerLine(result.partnerName));
    v.directionLine = L::voucherDirectionFromCustomer();
    v.title = L::voucherReprintTitleReceipt();
    v.footerNote = L::customerReceiptVoucherSubtitle();
    return v;
}

PartnerVoucherPdfInput CustomerRowActions::voucherOf(const SettlementResult& result) const {
    return settlementVoucher(result, _dir.context());
}

// The shared delete flow gets the customer wording. The failure text is passed as a function
// because its detail is known only once a deletion has failed; the other texts are ready
// beforehand.
void CustomerRowActions::deleteCustomer(const PartnerDirectoryRow& row) {
    deletePartner(row, L::customersDeleteDialogTitle(), L::customersDeleteDialogBody(row.name),
                  [](const QString& text) { return L::customersDeleteFailedText(text); }, L::customersDeletedSuccess());
}
