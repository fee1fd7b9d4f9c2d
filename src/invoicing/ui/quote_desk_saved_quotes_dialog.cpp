/*
 * Shows saved quotes as a list and turns a button press into either a stored choice or a deletion.
 * The constructor builds the fixed frame once, and rebuild() fills it from _rows at the start and
 * after each deletion. Print, edit and issue-sale go through choose(), which keeps a copy of the
 * row and accepts the dialog, so the caller reads choice() afterwards. Deletion goes through
 * deleteRow() and deleteConfirmed() to the caller's Deleter, and _rows changes only when that
 * reports success.
 */
#include "invoicing/ui/quote_desk_saved_quotes_dialog.h"

#include "invoicing/quote_desk_workflow.h"
#include "l10n/app_localizations.h"
#include "printing/invoice_display_number.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/bidi_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
// A quote without a number is passed on as an invalid QVariant, which leaves the wording for that
// case to InvoiceDisplayNumber.
QString numberOf(const InvoiceListRow& row) {
    return InvoiceDisplayNumber::format(row.invoiceNumber ? QVariant(*row.invoiceNumber) : QVariant());
}
} // namespace

QuoteDeskSavedQuotesDialog::QuoteDeskSavedQuotesDialog(QWidget* parent, std::vector<InvoiceListRow> rows,
                                                       MoneyText money, Deleter deleter)
    : QDialog(parent), _rows(std::move(rows)), _money(std::move(money)), _deleter(std::move(deleter)) {
    setObjectName(QStringLiteral("quoteDeskSavedQuotesDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(L::qdSavedListTitle());
    DialogFit::fit(this, QSize(600, 500));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 14);
    root->setSpacing(10);
    auto* title = new QLabel(L::qdSavedListTitle(), this);
    title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    title->setStyleSheet(QStringLiteral("font-size:16px;font-weight:700;"));
    root->addWidget(title);
    _stack = new QStackedWidget(this);
    auto* scroll = new QScrollArea(_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _listHost = new QWidget(scroll);
    _listLayout = new QVBoxLayout(_listHost);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(0);
    scroll->setWidget(_listHost);
    auto* empty = new QLabel(L::qdNoSavedQuotes(), _stack);
    empty->setAlignment(Qt::AlignCenter);
    // The order of these two calls fixes the page numbers rebuild() switches between: 0 is the
    // list, 1 the empty notice.
    _stack->addWidget(scroll);
    _stack->addWidget(empty);
    root->addWidget(_stack, 1);
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(L::qdClose(), this);
    close->setObjectName(QStringLiteral("quoteDeskSavedQuotesClose"));
    // A push button in a dialog is auto-default, so without this Enter could press it and close
    // the list.
    close->setAutoDefault(false);
    UiStyleTokens::applyOutlinedButtonStyle(close);
    buttons->addStretch(1);
    buttons->addWidget(close);
    root->addLayout(buttons);
    // Rejecting leaves _choice untouched, so the caller finds Action::None.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    rebuild();
}

// Builds all rows anew instead of removing one, because the buttons and object names carry the
// row's index: once row 1 of four is deleted, the former row 2 has to answer as 1.
void QuoteDeskSavedQuotesDialog::rebuild() {
    // takeAt() hands the layout item over, so it is deleted here, while its widget still belongs
    // to _listHost and is removed separately. The stretch at the end is an item without a widget.
    while (QLayoutItem* item = _listLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deferred deletion keeps a row alive until control returns to the event loop, even
            // when one of its own buttons led here. Until then old and new rows can carry the same
            // object names.
            w->deleteLater();
        }
        delete item;
    }
    const QColor accent = AppTheme::instance().seedColor();
    const QColor danger = AppTheme::instance().colors().deleteAction;
    for (int i = 0; i < rowCount(); ++i) {
        const InvoiceListRow& r = _rows[static_cast<size_t>(i)];
        auto* row = new QFrame(_listHost);
        row->setObjectName(QStringLiteral("quoteDeskSavedRow%1").arg(i));
        // The rule names the row by its id because QLabel is a QFrame too; a plain QFrame rule
        // would underline each label as well.
        row->setStyleSheet(QStringLiteral("QFrame#%1{border-bottom:1px solid %2;}").arg(row->objectName())
                               .arg(AppDesign::css(AppTheme::instance().colors().lineSoft)));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(6, 8, 6, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* heading = new QLabel(QuoteDeskWorkflow::listTitle(r), row);
        heading->setStyleSheet(QStringLiteral("font-weight:700;"));
        auto* customer = new QLabel(QuoteDeskWorkflow::listCustomer(r), row);
        // Calling an empty std::function throws, so without a formatter the total is left blank.
        auto* when = new QLabel(L::qdSavedQuoteDateTotal(BidiText::unit(QuoteDeskWorkflow::listDate(r)), _money ? _money(r.total) : QString()),
                                row);
        when->setStyleSheet(
            QStringLiteral("color:%1;").arg(AppDesign::css(AppTheme::instance().colors().textMuted)));
        texts->addWidget(heading);
        texts->addWidget(customer);
        texts->addWidget(when);
        h->addLayout(texts, 1);
        const auto button = [&](const QString& icon, const QString& tip, const QColor& color, const QString& name) {
            auto* b = new QToolButton(row);
            b->setObjectName(name);
            b->setIcon(KitIcons::icon(icon, color, 22));
            b->setIconSize(QSize(22, 22));
            b->setToolTip(tip);
            b->setAutoRaise(true);
            b->setFixedSize(36, 36);
            h->addWidget(b);
            return b;
        };
        auto* print = button(QStringLiteral("print"), L::qdPrint(), accent, QStringLiteral("quoteSavedPrint%1").arg(i));
        auto* edit = button(QStringLiteral("edit"), L::qdEdit(), accent, QStringLiteral("quoteSavedEdit%1").arg(i));
        auto* sale = button(QStringLiteral("receipt"), L::qdIssueSale(), accent,
                            QStringLiteral("quoteSavedIssueSale%1").arg(i));
        auto* del = button(QStringLiteral("delete_outline"), L::qdDelete(), danger,
                           QStringLiteral("quoteSavedDelete%1").arg(i));
        // The index is captured by value, since i goes on changing; it stays right because each
        // change of _rows is followed by a rebuild.
        connect(print, &QToolButton::clicked, this, [this, i] { choose(i, Action::Print); });
        connect(edit, &QToolButton::clicked, this, [this, i] { choose(i, Action::Edit); });
        connect(sale, &QToolButton::clicked, this, [this, i] { choose(i, Action::IssueSale); });
        connect(del, &QToolButton::clicked, this, [this, i] { deleteRow(i); });
        _listLayout->addWidget(row);
    }
    // Takes up the spare height, so that a few rows stay together at the top.
    _listLayout->addStretch(1);
    _stack->setCurrentIndex(_rows.empty() ? 1 : 0);
}

void QuoteDeskSavedQuotesDialog::choose(int row, Action action) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // The choice is stored before accept(), because code reacting to the dialog's closing may read
    // choice() at once.
    _choice = {action, _rows[static_cast<size_t>(row)]};
    accept();
}

void QuoteDeskSavedQuotesDialog::deleteRow(int row, bool confirmed) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // A copy, not a reference: the question is answered later, when _rows may have been changed
    // and its elements moved.
    const InvoiceListRow target = _rows[static_cast<size_t>(row)];
    if (confirmed) {
        deleteConfirmed(target);
        return;
    }
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("quoteDeskDeleteConfirm"));
    box->setLayoutDirection(Qt::RightToLeft);
    box->setWindowTitle(L::qdDeleteTitle());
    box->setText(L::qdDeleteBody(numberOf(target)));
    QPushButton* cancel = box->addButton(L::qdCancel(), QMessageBox::RejectRole);
    QPushButton* remove = box->addButton(L::qdDelete(), QMessageBox::AcceptRole);
    remove->setObjectName(QStringLiteral("quoteDeskDeleteYes"));
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    UiStyleTokens::applyPrimaryButtonStyle(remove);
    // Cancel is the default, so pressing Enter straight away deletes nothing.
    box->setDefaultButton(cancel);
    // The question goes with the list; the row is found again by its id.
    WindowModal::open(box, [this, box, remove, target](int) {
        // With buttons added by role the result code is no standard button value, so the pressed
        // button itself is compared.
        if (box->clickedButton() == remove) {
            deleteConfirmed(target);
        }
    });
}

// Looks the quote up by id before deleting, so a second confirmation for a quote already gone from
// the list ends here without calling the Deleter again.
void QuoteDeskSavedQuotesDialog::deleteConfirmed(const InvoiceListRow& target) {
    const auto shown = std::find_if(_rows.begin(), _rows.end(), [&target](const InvoiceListRow& r) {
        return r.id == target.id;
    });
    if (shown == _rows.end()) {
        return;
    }
    // The Deleter is the caller's code and may lead to this dialog being destroyed; the guarded
    // pointer then turns null, and no member may be touched after that.
    QPointer<QuoteDeskSavedQuotesDialog> self(this);
    if (!_deleter || !_deleter(target)) {
        return;
    }
    if (!self) {
        return;
    }
    // Searches again instead of using `shown`, as an iterator from before the Deleter call would
    // be invalid if _rows changed during it.
    for (auto it = _rows.begin(); it != _rows.end(); ++it) {
        if (it->id == target.id) {
            _rows.erase(it);
            break;
        }
    }
    rebuild();
    // Deleting the last quote closes the list with no choice made. A list opened without rows
    // stays open on its empty notice, because this check is reached only after a deletion.
    if (_rows.empty()) {
        reject();
    }
}
