/*
 * Carries out what a row of the partner directory offers: settling, editing, invoices, the voucher
 * archive and deletion. Each action takes its service, partner kind and parent widget from the
 * directory, and those that change data make it reload afterwards. The dialogs answer later
 * through callbacks, so several of these hold a guarded pointer to the directory and do nothing
 * once it is gone.
 */
#include "partners/ui/partner_row_actions.h"

#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/ui/partner_directory_page.h"
#include "partners/ui/partner_module_context.h"
#include "partners/ui/partner_invoices_edit_dialog.h"
#include "partners/ui/partner_settlement_dialog.h"
#include "partners/ui/partner_voucher_archive_dialog.h"
#include "partners/ui/partner_voucher_printer.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"

#include <QDebug>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using L = AppLocalizations;

// Only a reference is kept, so the directory must outlive this object.
PartnerRowActions::PartnerRowActions(PartnerDirectoryPage& directory) : _dir(directory) {}

PartnerRowActions::~PartnerRowActions() = default;

// A blank voucher number is replaced by one made from the payment's day: 5 March 2024 gives
// "PAY-20240305". Any other number is used trimmed.
PartnerVoucherPdfInput PartnerRowActions::settlementVoucherBase(const SettlementResult& result,
                                                                const PartnerModuleContext& context,
                                                                const QString& partyLine) {
    const QString number = result.voucherNumber.trimmed().isEmpty()
                               ? QStringLiteral("PAY-") + result.date.toString(QStringLiteral("yyyyMMdd"))
                               : result.voucherNumber.trimmed();
    return context.voucher(result.amount, partyLine, result.date, number, result.notes);
}

// Settling with a customer needs the right to create sales, and with a supplier the right to
// create purchases.
bool PartnerRowActions::maySettle() const {
    const PermissionGuard& rights = _dir.context().service->context().permissions();
    return _dir.kind() == PartnerKind::Customer ? rights.canCreateSales() : rights.canCreatePurchases();
}

// Works on its own copy of the list and matches the id "settle" exactly, so a tile with another id
// for the same action would stay.
QList<PartnerRowActionItem> PartnerRowActions::withoutRefused(QList<PartnerRowActionItem> items) const {
    if (!maySettle()) {
        items.removeIf([](const PartnerRowActionItem& item) { return item.id == QLatin1String("settle"); });
    }
    return items;
}

// The dialog offers the partners the directory shows at this moment, with the given row's id
// passed along; rows hidden by the current filter are not among them.
void PartnerRowActions::settle(const PartnerDirectoryRow& row) {
    std::vector<SettlementPartner> partners;
    for (const PartnerDirectoryRow& r : _dir.visibleRows()) {
        partners.push_back({r.id, r.name});
    }
    // The actions live as long as their directory, which is the dialog's
    // parent: the handler runs only while both are there.
    QPointer<PartnerDirectoryPage> dir(&_dir);
    PartnerSettlementDialog::start(
        *_dir.context().service, &_dir, _dir.kind(), _dir.context().money, std::move(partners), row.id,
        [dir, this](const SettlementResult& result) {
            if (!dir) {
                return;
            }
            SnackBar::show(dir, L::paymentRecorded(dir->context().money.format(result.amount)),
                           SnackBar::Kind::Success);
            dir->reload();
            // Printing waits for the next turn of the event loop, so the dialog's callback returns
            // first. The result is copied because the original reference may be gone by then, and
            // the directory is checked again for the same reason.
            QTimer::singleShot(0, dir, [dir, this, result] {
                if (dir) {
                    printSettlementVoucher(result);
                }
            });
        });
}

// Called from a timer, where an exception must not escape into Qt's event loop, so a failure is
// logged and goes no further.
void PartnerRowActions::printSettlementVoucher(const SettlementResult& result) {
    try {
        PartnerVoucherPrinter::printVoucher(&_dir, voucherOf(result));
    } catch (const std::exception& e) {
        // The payment is recorded; only the printout failed.
        qWarning().noquote() << "settlement voucher:" << UserErrorText::printable(e);
    }
}

// The form gets the stored record, read again by id, because a directory row may be out of date.
void PartnerRowActions::openEdit(const PartnerDirectoryRow& row) {
    std::optional<PartnerRow> partner;
    try {
        partner = _dir.context().service->partners().records().partnerById(_dir.kind(), row.id);
    } catch (const std::exception& e) {
        _dir.notice(true, _dir.loadFailedText(UserErrorText::of(e)));
        return;
    }
    // No such record any more: reloading refreshes the list instead of opening a form on nothing.
    if (!partner) {
        _dir.reload();
        return;
    }
    openForm(*partner, [dir = QPointer<PartnerDirectoryPage>(&_dir)] {
        if (dir) {
            dir->reload();
        }
    });
}

// Fills five fields from the row without reading the database; the others keep their defaults. Do
// not save the result as a partner record, as those defaults would stand in for the real values.
PartnerRow PartnerRowActions::statementPartner(const PartnerDirectoryRow& row) {
    PartnerRow partner;
    partner.id = row.id;
    partner.partnerNumber = row.partnerNumber;
    partner.name = row.name;
    partner.phone = row.phone;
    partner.address = row.address;
    return partner;
}

void PartnerRowActions::openEditInvoices(const PartnerDirectoryRow& row) {
    PartnerInvoicesEditDialog::open(_dir.context(), &_dir, _dir.kind(), row.id, row.name);
}

void PartnerRowActions::openVoucherArchive(const PartnerDirectoryRow& row) {
    // A voucher cancelled from the archive changes the balance shown.
    PartnerVoucherArchiveDialog::open(_dir.context(), &_dir, _dir.kind(), row.id, row.name,
                                      [dir = QPointer<PartnerDirectoryPage>(&_dir)] {
                                          if (dir) {
                                              dir->reload();
                                          }
                                      });
}

// Asks first and deletes only on a yes. The two texts are for the notice afterwards: failedText
// wraps the reason for a failure, and doneText is shown as it is.
void PartnerRowActions::deletePartner(const PartnerDirectoryRow& row, const QString& title, const QString& body,
                                      const std::function<QString(const QString&)>& failedText,
                                      const QString& doneText) {
    // When a question function is set, it answers at once and replaces the message box.
    if (_question) {
        if (_question(title, body)) {
            removePartner(row, failedText, doneText);
        }
        return;
    }
    const AppStyleColors& colors = AppTheme::instance().colors();
    // Created without standard buttons, so the two added below are the only ones.
    auto* box = new QMessageBox(QMessageBox::Question, title, body, QMessageBox::NoButton, &_dir);
    box->setObjectName(_dir.kind() == PartnerKind::Customer ? QStringLiteral("customerDeleteQuestion")
                                                            : QStringLiteral("supplierDeleteQuestion"));
    box->setLayoutDirection(_dir.layoutDirection());
    QPushButton* del = box->addButton(L::delete_(), QMessageBox::AcceptRole);
    del->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px; padding: 6px 14px; }")
                           .arg(AppDesign::css(colors.errorText), AppDesign::css(colors.onAccent)));
    box->addButton(L::cancel(), QMessageBox::RejectRole);
    // The box is the directory's child: once it is gone, nothing here runs.
    WindowModal::open(box, [this, box, del, row, failedText, doneText](int) {
        // The clicked button is compared instead of the result code, which for buttons added this
        // way is not a standard answer. Cancel or Escape therefore deletes nothing. The row and
        // both texts were copied, since the caller has returned by now.
        if (box->clickedButton() == del) {
            removePartner(row, failedText, doneText);
        }
    });
}

// On failure the reason is shown and the method stops, leaving the selection and the list
// untouched.
void PartnerRowActions::removePartner(const PartnerDirectoryRow& row,
                                      const std::function<QString(const QString&)>& failedText,
                                      const QString& doneText) {
    try {
        if (_dir.kind() == PartnerKind::Customer) {
            _dir.context().service->partners().records().deleteCustomer(row.id);
        } else {
            _dir.context().service->partners().records().deleteSupplier(row.id);
        }
    } catch (const std::exception& e) {
        QString text = UserErrorText::of(e);
        if (text.startsWith(QStringLiteral("Exception: "))) {
            // Drops the 11 characters of the prefix, space included: "Exception: in use" becomes
            // "in use".
            text = text.mid(11);
        }
        _dir.notice(true, failedText(text));
        return;
    }
    _dir.notice(false, doneText);
    // Toggling clears the selection only if this row holds it; for any other row it would select
    // the partner just deleted. It is done before the reload, so the list does not come back with
    // a deleted id selected.
    if (_dir.selectedId() == row.id) {
        _dir.toggleSelection(row.id);
    }
    _dir.reload();
}
