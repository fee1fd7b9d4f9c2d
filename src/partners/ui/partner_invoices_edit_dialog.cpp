/*
 * Lists one partner's invoices, filters them as the user types, and passes a chosen one to the
 * invoice editor. load() asks the services once and keeps the result in _rows; refresh() rebuilds
 * the visible list from _rows, so typing in the search does not query again. Each list item
 * carries its invoice id, which a click hands to openForEdit(). That method closes this dialog
 * first and then runs _opener, which shows the editor over the parent window.
 */
#include "partners/ui/partner_settlement_opener.h"
#include "partners/ui/partner_invoices_edit_dialog.h"
#include "partners/ui/partner_form_style.h"
#include "partners/ui/partner_invoice_row_delegate.h"

#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "foundation/double_text.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/invoice_editor_window.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "printing/invoice_display_number.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// An invoice without a number goes in as an empty QVariant, which leaves the choice of text to
// format().
QString displayNumber(const InvoiceListRow& row) {
    return InvoiceDisplayNumber::format(row.invoiceNumber ? QVariant(*row.invoiceNumber) : QVariant());
}
} // namespace

// load() comes last because it ends in refresh(), which uses the search field, the list, the empty
// label and _canModify.
PartnerInvoicesEditDialog::PartnerInvoicesEditDialog(PartnerModuleContext context, PartnerKind kind,
                                                     const QString& partnerId, const QString& partnerName,
                                                     QWidget* parent)
    : QDialog(parent), _ctx(std::move(context)), _kind(kind), _partnerId(partnerId.trimmed()) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("partnerInvoicesEditDialog"));
    const bool customer = kind == PartnerKind::Customer;
    setWindowTitle(customer ? L::partnerInvoicesEditTitleCustomer(partnerName)
                            : L::partnerInvoicesEditTitleSupplier(partnerName));
    UiStyleTokens::rtlArabicShell(this);
    setStyleSheet(PartnerFormStyle::fieldStyle() +
                  QStringLiteral("QDialog#partnerInvoicesEditDialog { background: %1; }")
                      .arg(AppDesign::css(colors.surfaceCard)));
    // Read once, and decides how rows look and whether they react; openForEdit() asks for the
    // permission again at the moment of use.
    _canModify = _ctx.service->context().permissions().canModifyInvoices();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 14, 18, 12);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("edit"), colors.partnerAction, 20));
    auto* title = new QLabel(windowTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    root->addLayout(titleRow);
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("invoicesSearch"));
    _search->setPlaceholderText(L::partnerInvoicesSearch());
    _search->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    connect(_search, &QLineEdit::textChanged, this, [this] { refresh(); });
    root->addWidget(_search);
    _list = new QListWidget(this);
    _list->setObjectName(QStringLiteral("invoicesList"));
    _list->setStyleSheet(QStringLiteral("QListWidget { border: none; } QListWidget::item { border-bottom: 1px solid %1;"
                                        " padding: 6px; }").arg(AppDesign::css(colors.lineSoft)));
    // The list does not take ownership of a delegate set on it, so the delegate is made its child
    // to be freed with it.
    _list->setItemDelegate(new PartnerInvoiceRowDelegate(_list));
    _list->setMouseTracking(true);
    // Activation covers opening a row from the keyboard; the click handler below covers the mouse.
    // A user without the modify permission can read the rows, but neither signal does anything.
    connect(_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (_canModify) {
            openForEdit(item->data(Qt::UserRole).toString());
        }
    });
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (_canModify) {
            openForEdit(item->data(Qt::UserRole).toString());
        }
    });
    _empty = new QLabel(customer ? L::partnerInvoicesEmptyCustomer() : L::partnerInvoicesEmptySupplier(), this);
    _empty->setObjectName(QStringLiteral("invoicesEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
    // The list and the empty label have the same stretch and refresh() shows one of them at a
    // time, so either fills the middle of the dialog.
    root->addWidget(_list, 1);
    root->addWidget(_empty, 1);
    auto* close = new QPushButton(L::close(), this);
    close->setObjectName(QStringLiteral("invoicesClose"));
    // Otherwise Enter in the search field could press Close.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    root->addLayout(bottom);
    _opener = [this](const QString& id) {
        // The editor is hosted by the parent window because this dialog has already been closed
        // when the opener runs.
        QWidget* host = parentWidget();
        // Bound to a local reference so that the inner callback holds the service and not this
        // dialog. The service has to outlive the editor that keeps the callback.
        AccountingService& service = *_ctx.service;
        const InvoiceEditorMode mode = _kind == PartnerKind::Customer ? InvoiceEditorMode::sale : InvoiceEditorMode::purchase;
        showInvoiceEditorForInvoice(service, mode, id, host, {},
                                    [&service](InvoiceEditorOpeners& o) { PartnerSettlementOpener::install(o, service); });
    };
    DialogFit::fit(this, QSize(580, 560));
    load();
}

void PartnerInvoicesEditDialog::open(const PartnerModuleContext& context, QWidget* parent, PartnerKind kind,
                                     const QString& partnerId, const QString& partnerName) {
    // An id of blanks counts as no partner chosen, and the notice names the kind that has to be
    // selected first. The constructor trims the id again for its own use.
    if (partnerId.trimmed().isEmpty()) {
        openAppNotice(parent, true,
                      kind == PartnerKind::Customer ? L::customersSelectCustomerFirst()
                                                    : L::suppliersSelectSupplierFirst());
        return;
    }
    WindowModal::open(new PartnerInvoicesEditDialog(context, kind, partnerId, partnerName, parent));
}

// Clearing first means a failed load leaves an empty list, not rows from before. _rows is filled
// after both service calls have returned, so a failure in either one does not leave a partial
// list.
void PartnerInvoicesEditDialog::load() {
    _rows.clear();
    try {
        const bool customer = _kind == PartnerKind::Customer;
        std::vector<InvoiceListRow> all = customer ? _ctx.service->invoicing().listSalesInvoicesForCustomer(_partnerId)
                                                   : _ctx.service->invoicing().listPurchaseInvoicesForSupplier(_partnerId);
        // Invoices whose ids come back here are left out of the list, so they can be neither seen
        // nor opened from this dialog.
        const QSet<QString> opening =
            _ctx.service->partners().vouchers().itemlessInvoiceIds(_kind, _partnerId);
        for (InvoiceListRow& row : all) {
            if (!opening.contains(row.id)) {
                _rows.push_back(std::move(row));
            }
        }
    } catch (const std::exception& e) {
        // Needed on failure too, as it is what swaps the empty label in for the list.
        refresh();
        // The first load runs while the dialog is being built: its failure is
        // said once the dialog is open over its window.
        const QString text = L::partnerInvoicesLoadFailed(UserErrorText::of(e));
        // The text is captured by value because the exception is gone when the timer fires. With
        // the dialog as context object, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this, text] { openAppNotice(this, true, text); });
        return;
    }
    refresh();
}

// Reads the list items and not _rows, so the ids match what the search left visible, in the order
// shown.
QStringList PartnerInvoicesEditDialog::filteredIds() const {
    QStringList ids;
    for (int i = 0; i < _list->count(); ++i) {
        ids << _list->item(i)->data(Qt::UserRole).toString();
    }
    return ids;
}

// Goes through the field's textChanged signal, which runs refresh(), just as typing does.
void PartnerInvoicesEditDialog::setSearchText(const QString& text) { _search->setText(text); }

void PartnerInvoicesEditDialog::refresh() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    _list->clear();
    const QString q = _search->text().trimmed().toLower();
    for (const InvoiceListRow& row : _rows) {
        const QString number = displayNumber(row);
        // A row stays if one of the four texts contains the search, and an empty search keeps
        // every row. The total is compared as plain number text and the payment kind in its stored
        // form, not as the money text and label the row displays.
        if (!q.isEmpty() && !row.id.toLower().contains(q) && !number.toLower().contains(q) &&
            !DoubleText::toQString(row.total).contains(q) && !PaymentKinds::toStored(row.paymentKind).contains(q)) {
            continue;
        }
        // The stored date is text: the form with milliseconds is tried first, then the plain ISO
        // form.
        QDateTime when = QDateTime::fromString(row.invoiceDate, Qt::ISODateWithMs);
        if (!when.isValid()) {
            when = QDateTime::fromString(row.invoiceDate, Qt::ISODate);
        }
        if (!when.isValid()) {
            when = QDateTime::currentDateTime();
        }
        const QString subtitle = _ctx.money.format(row.total) + QStringLiteral(" · ") +
                                 BidiText::leftToRight(when.toString(QStringLiteral("yyyy-MM-dd"))) + QStringLiteral(" · ") +
                                 BidiText::leftToRight(when.toString(QStringLiteral("HH:mm"))) + QStringLiteral(" · ") +
                                 L::invoicePaymentMethodLabel(row.paymentKind);
        // Passing the list as parent adds the item to it, so there is no addItem() call. The
        // number is the first line, the subtitle the second.
        auto* item = new QListWidgetItem(KitIcons::icon(QStringLiteral("receipt"), colors.textSecondary, 20),
                                         QStringLiteral("#") + number + QLatin1Char('\n') + subtitle, _list);
        // The click handlers and filteredIds() read the id from this role. The editable flag uses
        // the next role up, so the two do not overwrite each other.
        item->setData(Qt::UserRole, row.id);
        if (_canModify) {
            item->setToolTip(L::partnerInvoicesOpen());
            item->setData(PartnerInvoiceRowDelegate::kEditableRole, true);
        } else {
            // Just the selectable flag is removed; the row stays enabled and is not grayed out.
            item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
        }
    }
    // Counts the rows left after filtering, so a search without a match shows the same empty label
    // as a partner without invoices.
    const bool empty = _list->count() == 0;
    _list->setVisible(!empty);
    _empty->setVisible(empty);
}

void PartnerInvoicesEditDialog::openForEdit(const QString& id) {
    if (id.trimmed().isEmpty()) {
        return;
    }
    // Asked again because the permission may have changed since the dialog was built; in that case
    // the dialog stays open under the notice.
    if (!_ctx.service->context().permissions().canModifyInvoices()) {
        openNoPermissionNotice(this);
        return;
    }
    // The callback is copied before accept() so the call below does not depend on the member once
    // the dialog has closed. Closing comes first so that the editor does not open behind this
    // dialog.
    const auto opener = _opener;
    accept();
    if (opener) {
        opener(id);
    }
}
