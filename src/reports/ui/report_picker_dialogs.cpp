/*
 * Asks for a customer, supplier, expense title or warehouse and hands the choice to the caller's
 * callback. Each picker reads its rows first, deals with the cases that need no dialog, turns the
 * rest into answer and text pairs, and passes them to one shared list dialog. That dialog outlives
 * the picker call, so whatever its handlers need is captured by value or held in a shared pointer.
 * The warehouse picker can also answer before it returns, when the list cannot be read, is empty,
 * or leaves nothing to ask.
 */
#include "reports/ui/report_picker_dialogs.h"

#include "cash/cash_service.h"
#include "cash/expense_service.h"
#include "domain/accounting_service.h"
#include "inventory/inventory_service.h"
#include "inventory/warehouse_row.h"
#include "l10n/app_localizations.h"
#include "partners/partner_kind.h"
#include "partners/partner_row.h"
#include "partners/partner_service.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/dialog_fit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using L = AppLocalizations;

namespace {

// The answer goes back to the caller, normally an id; the text is what the row shows and may span
// two lines.
struct PickerChoice {
    QString answer;
    QString text;
};

// A right-aligned list dialog with an optional search field over the
// caller's window; the chosen row's answer goes to `picked` (never when
// closed without one).
void runPickerList(QWidget* caller, const QString& title, const QSize& size, const QList<PickerChoice>& choices,
                   ReportParameterPickers::Picked picked, const QString& searchHint = {},
                   std::function<bool(const QString&, int)> passes = {},
                   const std::optional<QString>& marked = std::nullopt) {
    // Created on the heap because this function returns while the dialog is still open.
    auto* dialog = new QDialog(caller);
    QDialog& d = *dialog;
    d.setObjectName(QStringLiteral("reportPickerDialog"));
    d.setWindowTitle(title);
    d.setLayoutDirection(Qt::RightToLeft);
    DialogFit::fit(dialog, size);
    auto* col = new QVBoxLayout(dialog);
    auto* heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("reportPickerTitle"));
    heading->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    heading->setStyleSheet(QStringLiteral("font-size:16px;font-weight:800;"));
    col->addWidget(heading);
    QLineEdit* search = nullptr;
    if (!searchHint.isEmpty()) {
        search = new QLineEdit(dialog);
        search->setObjectName(QStringLiteral("reportPickerSearch"));
        search->setPlaceholderText(searchHint);
        search->setClearButtonEnabled(true);
        col->addWidget(search);
    }
    auto* list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("reportPickerList"));
    col->addWidget(list, 1);
    auto* none = new QLabel(L::rpkNoResults(), dialog);
    none->setObjectName(QStringLiteral("reportPickerNoResults"));
    none->setAlignment(Qt::AlignCenter);
    none->hide();
    col->addWidget(none, 1);
    const QColor primary = AppTheme::instance().themeData().scheme.primary;
    // Captured by value, since the search field calls it long after this function has returned.
    // The index given to the filter is the position in the full choice list, not the row in the
    // filtered widget, so a filter may use it to look up its own parallel data.
    auto fill = [list, none, choices, passes, marked, primary](const QString& query) {
        list->clear();
        for (int i = 0; i < choices.size(); ++i) {
            if (passes && !passes(query, i)) {
                continue;
            }
            auto* item = new QListWidgetItem(choices[i].text, list);
            item->setData(Qt::UserRole, choices[i].answer);
            item->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
            // The tick and accent colour are put on again at each refill, because clearing the
            // list destroys its items. A marked id that matches no choice leaves all rows plain.
            if (marked && choices[i].answer == *marked) {
                item->setText(QStringLiteral("✓ ") + choices[i].text);
                item->setForeground(primary);
            }
        }
        // The list and the no-results label take turns in the same space, so exactly one of them
        // is shown.
        list->setVisible(list->count() > 0);
        none->setVisible(list->count() == 0);
    };
    fill({});
    // Carries the clicked answer to the completion callback below. It must be written before
    // accept(), which ends the dialog and lets that callback read it.
    auto answer = std::make_shared<QString>();
    QObject::connect(list, &QListWidget::itemClicked, dialog, [dialog, answer](QListWidgetItem* item) {
        *answer = item->data(Qt::UserRole).toString();
        dialog->accept();
    });
    if (search) {
        QObject::connect(search, &QLineEdit::textChanged, dialog, fill);
        search->setFocus();
    }
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* cancel = buttons->addButton(L::cancel(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("reportPickerCancel"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    col->addWidget(buttons);
    // The completion callback is the accepted path; the cancel button goes through reject() and
    // leaves the caller without an answer.
    WindowModal::ask(dialog, [answer, picked = std::move(picked)] { picked(*answer); });
}
} // namespace

void ReportPickerDialogs::pickCustomer(QWidget* caller, AccountingService& service, Picked picked) {
    // The caller is looked at again after the read: if it was destroyed or hidden meanwhile,
    // neither a dialog nor a notice appears for it.
    QPointer<QWidget> guard(caller);
    const std::vector<PartnerRow> rows = service.partners().records().listMaster(PartnerKind::Customer);
    if (!guard || !guard->isVisible()) {
        return;
    }
    if (rows.empty()) {
        SnackBar::show(caller, L::rpkNoCustomers());
        return;
    }
    QList<PickerChoice> choices;
    for (const PartnerRow& r : rows) {
        choices.append({r.id, r.name});
    }
    runPickerList(caller, L::rpkChooseCustomer(), QSize(380, 360), choices, std::move(picked));
}

// A blank query passes every supplier. Otherwise one matching field is enough: " 050 " is trimmed
// to "050" and finds the phone "0501234" whatever the name is.
bool ReportPickerDialogs::supplierPasses(const QString& query, const QString& name, const QString& phone,
                                         const QString& number) {
    const QString q = query.trimmed().toLower();
    return q.isEmpty() || name.toLower().contains(q) || phone.toLower().contains(q) || number.toLower().contains(q);
}

void ReportPickerDialogs::pickSupplier(QWidget* caller, AccountingService& service, Picked picked) {
    QPointer<QWidget> guard(caller);
    auto rows = std::make_shared<const std::vector<PartnerRow>>(
        service.partners().records().listMaster(PartnerKind::Supplier));
    if (!guard || !guard->isVisible()) {
        return;
    }
    if (rows->empty()) {
        SnackBar::show(caller, L::rpkNoSuppliers());
        return;
    }
    // Exactly one choice per row, in row order: the search filter uses a choice's index to find
    // its row, so skipping or sorting choices here would test the wrong supplier.
    QList<PickerChoice> choices;
    for (const PartnerRow& r : *rows) {
        choices.append({r.id, r.phone.isEmpty() ? r.name : r.name + QLatin1Char('\n') + r.phone});
    }
    // The rows stay with the dialog's search while it is open.
    runPickerList(caller, L::rpkChooseSupplier(), QSize(400, 420), choices, std::move(picked),
                  L::rpkSupplierSearchHint(), [rows](const QString& query, int i) {
                      const PartnerRow& r = (*rows)[size_t(i)];
                      return supplierPasses(query, r.name, r.phone, r.partnerNumber);
                  });
}

// Without any recorded expense the range starts on 1 January ten years back: for today 2025-03-07
// that is 2015-01-01.
QDate ReportPickerDialogs::expenseTitleRangeStart(const std::optional<QDate>& firstExpenseDay, const QDate& today) {
    return firstExpenseDay ? *firstExpenseDay : QDate(today.year() - 10, 1, 1);
}

void ReportPickerDialogs::pickExpenseTitle(QWidget* caller, AccountingService& service, Picked picked) {
    QPointer<QWidget> guard(caller);
    ExpenseService& expenses = service.cash().expenses();
    const QDate today = QDate::currentDate();
    const QDate start = expenseTitleRangeStart(expenses.expenseFirstEntryDay(), today);
    const auto rows = expenses.expensesGroupedByTitleBetween(start, today);
    if (!guard || !guard->isVisible()) {
        return;
    }
    if (rows.empty()) {
        SnackBar::show(caller, L::rpkNoExpenses());
        return;
    }
    QList<PickerChoice> choices;
    for (const ExpenseAccountTotal& r : rows) {
        // Expenses are grouped by title, so the title itself serves as the answer.
        choices.append({r.expenseTitle, r.expenseTitle});
    }
    runPickerList(caller, L::rpkChooseExpense(), QSize(380, 360), choices, std::move(picked));
}

// A blank id, an id that is not listed and a failed lookup all end in the all-warehouses scope, so
// the caller gets a usable scope without handling errors.
ReportWarehouseScope ReportPickerDialogs::resolveInitialWarehouse(AccountingService& service,
                                                                  const std::optional<QString>& initialWarehouseId) {
    const QString wanted = initialWarehouseId.value_or(QString()).trimmed();
    if (!wanted.isEmpty()) {
        try {
            for (const WarehouseRow& w : service.inventory().listWarehouses()) {
                if (w.id == wanted) {
                    return {w.name.isEmpty() ? L::rpkWarehouse() : w.name, w.id};
                }
            }
        } catch (const std::exception&) {
            // A failed lookup reads as all warehouses.
        }
    }
    return {L::rpkAllWarehouses(), std::nullopt};
}

// A non-blank initial id is returned without looking it up in the rows. The empty check has to
// come before front(), which is undefined on an empty vector.
std::optional<QString> ReportPickerDialogs::markedWarehouse(const std::vector<WarehouseRow>& rows,
                                                            const std::optional<QString>& initialWarehouseId) {
    const QString wanted = initialWarehouseId.value_or(QString()).trimmed();
    if (!wanted.isEmpty()) {
        return wanted;
    }
    for (const WarehouseRow& w : rows) {
        if (w.isDefault) {
            return w.id;
        }
    }
    if (rows.empty()) {
        return std::nullopt;
    }
    return rows.front().id;
}

void ReportPickerDialogs::pickWarehouseScope(QWidget* caller, AccountingService& service,
                                             const std::optional<QString>& initialWarehouseId,
                                             bool useInitialWarehouseDirectly, ScopePicked picked) {
    std::vector<WarehouseRow> rows;
    try {
        rows = service.inventory().listWarehouses();
    } catch (const std::exception&) {
        // The scope handed over here has an empty label and no warehouse id, so the report goes on
        // unrestricted instead of the callback being dropped.
        picked(ReportWarehouseScope{});
        return;
    }
    if (rows.empty()) {
        picked(ReportWarehouseScope{});
        return;
    }
    // Takes its own copy of the rows because the dialog's answer may come after this function has
    // returned. An id not found among them keeps its value under the generic warehouse label.
    auto scopeOf = [rows](const QString& id) {
        for (const WarehouseRow& w : rows) {
            if (w.id == id) {
                return ReportWarehouseScope{w.name.isEmpty() ? L::rpkWarehouse() : w.name, w.id};
            }
        }
        return ReportWarehouseScope{L::rpkWarehouse(), id};
    };
    // With a single warehouse there is nothing to choose, so it answers at once, even if the
    // initial id names another one.
    if (rows.size() == 1) {
        picked(scopeOf(rows.front().id));
        return;
    }
    const QString wanted = initialWarehouseId.value_or(QString()).trimmed();
    // The direct route needs a listed id; an unknown one falls through to the dialog.
    if (useInitialWarehouseDirectly && !wanted.isEmpty()) {
        for (const WarehouseRow& w : rows) {
            if (w.id == wanted) {
                picked(scopeOf(w.id));
                return;
            }
        }
    }
    QList<PickerChoice> choices;
    for (const WarehouseRow& w : rows) {
        choices.append({w.id, (w.name.isEmpty() ? QStringLiteral("-") : w.name) + QLatin1Char('\n') + w.code});
    }
    // Turns the chosen id into a scope before it reaches the caller. The two empty arguments leave
    // out the search field and the filter.
    runPickerList(
        caller, L::rpkChooseWarehouse(), QSize(380, 360), choices,
        [scopeOf, picked = std::move(picked)](const QString& chosen) { picked(scopeOf(chosen)); }, {}, {},
        markedWarehouse(rows, initialWarehouseId));
}
