#include "partners/ui/customer_row_actions.h"

#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/ui/customer_form_page.h"
#include "partners/ui/customer_receivables_reports.h"
#include "partners/ui/customers_directory_page.h"
#include "partners/ui/opening_balance_form_page.h"
#include "partners/ui/partner_invoices_edit_dialog.h"
#include "partners/ui/partner_row_actions_dialog.h"
#include "partners/ui/partner_settlement_dialog.h"
#include "partners/ui/partner_statement_flow.h"
#include "partners/ui/partner_voucher_archive_dialog.h"
#include "partners/ui/partner_voucher_printer.h"
#include "printing/money_amount_words.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"

#include <QDebug>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using L = AppLocalizations;

CustomerRowActions::CustomerRowActions(CustomersDirectoryPage& directory) : _dir(directory) {}

QList<PartnerRowActionItem> CustomerRowActions::actionItems() {
    return {{QStringLiteral("edit"), QStringLiteral("edit"), L::customerActionEdit(), {}},
            {QStringLiteral("edit_invoices"), QStringLiteral("receipt"), L::customerActionEditInvoices(), {}},
            {QStringLiteral("detailed_statement"), QStringLiteral("description"), L::customersChipDetailedStatement(), {}},
            {QStringLiteral("opening_balance"), QStringLiteral("payments"), L::customersChipAddOpeningBalance(), {}},
            {QStringLiteral("settle"), QStringLiteral("call_received"), L::customerActionSettle(), {}},
            {QStringLiteral("voucher_archive"), QStringLiteral("folder"), L::customerActionVoucherArchive(), {}}};
}

QList<PartnerRowActionItem> CustomerRowActions::reportItems() {
    return {{QStringLiteral("receivables_single"), QStringLiteral("wallet"), L::customersChipReceivablesSingle(), {}}};
}

PartnerRowActionItem CustomerRowActions::deleteItem() {
    return {QStringLiteral("delete"), QStringLiteral("close"), L::delete_(), QColor(0xC6, 0x28, 0x28)};
}

void CustomerRowActions::openActionsDialog(const PartnerDirectoryRow& row) {
    PartnerRowActionsDialog::Options options;
    options.reports = reportItems();
    options.deleteAction = deleteItem();
    QPointer<CustomersDirectoryPage> dir(&_dir);
    const std::optional<QString> id = PartnerRowActionsDialog::ask(actionItems(), &_dir, true, row.name, options);
    if (id && dir) {
        run(*id, row);
    }
}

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
        CustomerReceivablesReports::openSingle(_dir, row);
    } else if (id == QLatin1String("delete")) {
        deleteCustomer(row);
    }
}

void CustomerRowActions::openEdit(const PartnerDirectoryRow& row) {
    std::optional<PartnerRow> customer;
    try {
        customer = _dir.context().service->partners().partnerById(PartnerKind::Customer, row.id);
    } catch (const std::exception& e) {
        _dir.notice(true, L::customersLoadFailed(UserErrorText::of(e)));
        return;
    }
    if (!customer) {
        _dir.reload();
        return;
    }
    QPointer<CustomersDirectoryPage> dir(&_dir);
    const std::optional<bool> saved = CustomerFormPage::open(*_dir.context().service, &_dir, customer);
    if (dir && saved && *saved) {
        _dir.reload();
    }
}

void CustomerRowActions::openEditInvoices(const PartnerDirectoryRow& row) {
    PartnerInvoicesEditDialog::open(_dir.context(), &_dir, PartnerKind::Customer, row.id, row.name);
}

void CustomerRowActions::openDetailedStatement(const PartnerDirectoryRow& row) {
    PartnerRow customer;
    customer.id = row.id;
    customer.partnerNumber = row.partnerNumber;
    customer.name = row.name;
    customer.phone = row.phone;
    customer.address = row.address;
    PartnerStatementFlow::openForCustomer(_dir.context(), &_dir, customer);
}

void CustomerRowActions::openOpeningBalance(const PartnerDirectoryRow& row) {
    std::vector<PartnerRow> customers;
    try {
        for (PartnerRow& c : _dir.context().service->partners().listMaster(PartnerKind::Customer)) {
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
    QPointer<CustomersDirectoryPage> dir(&_dir);
    const std::optional<bool> saved = OpeningBalanceFormPage::open(_dir.context(), std::move(customers), row.id, &_dir);
    if (dir && saved && *saved) {
        _dir.reload();
    }
}

void CustomerRowActions::settle(const PartnerDirectoryRow& row) {
    std::vector<SettlementPartner> partners;
    for (const PartnerDirectoryRow& r : _dir.visibleRows()) {
        partners.push_back({r.id, r.name});
    }
    QPointer<CustomersDirectoryPage> dir(&_dir);
    const std::optional<SettlementResult> result = PartnerSettlementDialog::open(
        *_dir.context().service, &_dir, PartnerKind::Customer, _dir.context().money, std::move(partners), row.id);
    if (!result || !dir) {
        return;
    }
    SnackBar::show(&_dir, L::paymentRecorded(_dir.context().money.format(result->amount)), SnackBar::Kind::Success);
    _dir.reload();
    const SettlementResult copy = *result;
    QTimer::singleShot(0, &_dir, [dir, copy] {
        if (dir) {
            dir->actions().printSettlementVoucher(copy);
        }
    });
}

PartnerVoucherPdfInput CustomerRowActions::settlementVoucher(const SettlementResult& result,
                                                             const PartnerModuleContext& ctx) {
    const bool english = L::isEnglish();
    PartnerVoucherPdfInput v;
    v.dateText = result.date.toString(QStringLiteral("yyyy-MM-dd"));
    v.voucherNumber = result.voucherNumber.trimmed().isEmpty()
                          ? QStringLiteral("PAY-") + result.date.toString(QStringLiteral("yyyyMMdd"))
                          : result.voucherNumber.trimmed();
    v.partyLine = L::customersOpeningPdfCustomerLine(result.partnerName);
    v.amountText = ctx.money.format(result.amount);
    v.amountInWords = MoneyAmountWords::formatUiLine(!english, result.amount, ctx.currencyCode);
    v.notes = result.notes;
    v.directionLine = L::voucherDirectionFromCustomer();
    v.title = L::voucherReprintTitleReceipt();
    v.footerNote = L::customerReceiptVoucherSubtitle();
    v.rtl = !english;
    v.storeMetaLines = ctx.storeLines;
    v.storeName = ctx.storeName;
    return v;
}

void CustomerRowActions::printSettlementVoucher(const SettlementResult& result) {
    try {
        PartnerVoucherPrinter::printVoucher(&_dir, settlementVoucher(result, _dir.context()));
    } catch (const std::exception& e) {
        // The payment is recorded; only the printout failed.
        qWarning().noquote() << "receipt voucher:" << UserErrorText::printable(e);
    }
}

void CustomerRowActions::openVoucherArchive(const PartnerDirectoryRow& row) {
    QPointer<CustomersDirectoryPage> dir(&_dir);
    PartnerVoucherArchiveDialog::open(_dir.context(), &_dir, PartnerKind::Customer, row.id, row.name);
    // A voucher cancelled from the archive changes the balance shown.
    if (dir) {
        _dir.reload();
    }
}

void CustomerRowActions::deleteCustomer(const PartnerDirectoryRow& row) {
    const QString title = L::customersDeleteDialogTitle();
    const QString body = L::customersDeleteDialogBody(row.name);
    bool yes = false;
    if (_question) {
        yes = _question(title, body);
    } else {
        QMessageBox box(QMessageBox::Question, title, body, QMessageBox::NoButton, &_dir);
        box.setObjectName(QStringLiteral("customerDeleteQuestion"));
        box.setLayoutDirection(_dir.layoutDirection());
        QPushButton* del = box.addButton(L::delete_(), QMessageBox::AcceptRole);
        del->setStyleSheet(QStringLiteral("QPushButton { background: #C62828; color: white; border-radius: 8px; padding: 6px 14px; }"));
        box.addButton(L::cancel(), QMessageBox::RejectRole);
        box.exec();
        yes = box.clickedButton() == del;
    }
    QPointer<CustomersDirectoryPage> dir(&_dir);
    if (!yes || !dir) {
        return;
    }
    try {
        _dir.context().service->partners().deleteCustomer(row.id);
    } catch (const std::exception& e) {
        QString text = UserErrorText::of(e);
        if (text.startsWith(QStringLiteral("Exception: "))) {
            text = text.mid(11);
        }
        _dir.notice(true, L::customersDeleteFailedText(text));
        return;
    }
    _dir.notice(false, L::customersDeletedSuccess());
    if (_dir.selectedId() == row.id) {
        _dir.toggleSelection(row.id);
    }
    _dir.reload();
}
