/*
 * Lists the saved returns of one side, narrows them as the user types, and lets a live one be
 * printed, edited or voided. open() checks the right, loads the rows once and shows the dialog;
 * search and void then work on that copy in _rows, and refill() redraws the list from it. Edit and
 * the two footer starts do no work here: they note the choice in _then and accept, and the close
 * handler set up in open() reads it and runs the matching callback. Voiding leaves the dialog open
 * and marks the row in place.
 */
#include "returns/ui/returns_manager_dialog.h"

#include "core/core_messages.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "returns/returns_manager_search.h"
#include "returns/returns_service.h"
#include "returns/ui/return_voucher_printer.h"
#include "returns/ui/returns_dialog_chrome.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/row_actions.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// An icon-only button, so the tooltip is its one readable label. The object name is the same for
// this action in all rows; it tells the actions of a row apart, not the rows.
QToolButton* rowAction(QWidget* parent, const QString& icon, const QColor& color, const QString& tip,
                       const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(KitIcons::icon(icon, color, 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFixedSize(34, 34);
    return b;
}
} // namespace

// Takes over the rows already loaded by open(), builds the search field, the list with its empty
// text, and the footer, then fills the list. It runs no query itself.
ReturnsManagerDialog::ReturnsManagerDialog(AccountingService& service, Setup setup, std::vector<ReturnListRow> rows,
                                           QWidget* parent)
    : QDialog(parent), _service(service), _setup(std::move(setup)), _rows(std::move(rows)) {
    setObjectName(QStringLiteral("returnsManagerDialog"));
    setModal(true);
    // Has to exist before the first refill() below, which goes through it.
    _rowActions = new RowActions(this);
    // The dialog reads in Arabic, right to left, in both languages.
    setLayoutDirection(Qt::RightToLeft);
    const QString title = _setup.side == DocumentSide::Sale ? L::rmTitleSales() : L::rmTitlePurchases();
    setWindowTitle(title);
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(18, 14, 18, 12);
    v->setSpacing(10);
    v->addWidget(ReturnsDialogChrome::titleBar(this, title, [this] { reject(); }));

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(4);
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("returnsManagerSearch"));
    _search->setPlaceholderText(_setup.side == DocumentSide::Sale ? L::rmSearchHintSales()
                                                                  : L::rmSearchHintPurchases());
    _search->addAction(KitIcons::icon(QStringLiteral("search"), colors.textMuted, 18), QLineEdit::LeadingPosition);
    _search->setMinimumHeight(40);
    _clear = new QToolButton(this);
    _clear->setObjectName(QStringLiteral("returnsManagerClear"));
    _clear->setIcon(KitIcons::icon(QStringLiteral("close"), colors.textMuted, 18));
    _clear->setToolTip(L::rmClearSearch());
    _clear->setAutoRaise(true);
    // Clearing needs no refill of its own: emptying the field fires textChanged, and that refills
    // the list.
    connect(_clear, &QToolButton::clicked, _search, &QLineEdit::clear);
    connect(_search, &QLineEdit::textChanged, this, &ReturnsManagerDialog::refill);
    searchRow->addWidget(_search, 1);
    searchRow->addWidget(_clear);
    v->addLayout(searchRow);

    // Two pages share one place: the rows, or the text that explains why there are none.
    // refillRows() picks the page.
    _stack = new QStackedWidget(this);
    _list = new QListWidget(_stack);
    _list->setObjectName(QStringLiteral("returnsManagerList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setStyleSheet(QStringLiteral("QListWidget::item{border-bottom:1px solid %1;}")
                             .arg(AppDesign::css(colors.lineSoft)));
    _empty = new QLabel(_stack);
    _empty->setObjectName(QStringLiteral("returnsManagerEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _empty->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
    _stack->addWidget(_list);
    _stack->addWidget(_empty);
    v->addWidget(_stack, 1);

    auto* footer = new QHBoxLayout;
    auto* fromInvoice = new QPushButton(KitIcons::icon(QStringLiteral("add"), colors.onAccent, 18),
                                        L::rmNewFromInvoice(), this);
    fromInvoice->setObjectName(QStringLiteral("returnsManagerFromInvoice"));
    UiStyleTokens::applyPrimaryButtonStyle(fromInvoice);
    // Without a callback the button would close the dialog and start nothing, so it is hidden. The
    // same holds for the product button below.
    fromInvoice->setVisible(static_cast<bool>(_setup.onNewFromInvoice));
    connect(fromInvoice, &QPushButton::clicked, this, &ReturnsManagerDialog::newFromInvoice);
    auto* byProduct = new QPushButton(
        KitIcons::icon(QStringLiteral("sell"), colors.onAccent, 18),
        _setup.side == DocumentSide::Sale ? L::rmProductPartnerSale() : L::rmProductPartnerPurchase(), this);
    byProduct->setObjectName(QStringLiteral("returnsManagerProductPartner"));
    UiStyleTokens::applyPrimaryButtonStyle(byProduct);
    byProduct->setVisible(static_cast<bool>(_setup.onProductPartner));
    connect(byProduct, &QPushButton::clicked, this, &ReturnsManagerDialog::productPartner);
    auto* close = new QPushButton(L::rmClose(), this);
    close->setObjectName(QStringLiteral("returnsManagerClose"));
    UiStyleTokens::applyOutlinedButtonStyle(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(fromInvoice);
    footer->addWidget(byProduct);
    footer->addStretch(1);
    footer->addWidget(close);
    v->addLayout(footer);

    DialogFit::fit(this, QSize(620, 520));
    // The search text has not changed yet, so textChanged has not fired; without this call the
    // dialog would open with an empty list. It comes last because it uses the clear button, the
    // list and the stack.
    refill();
    _search->setFocus();
}

// Asks the stack which page is current rather than whether the label is visible, so the answer
// also holds before the dialog is on screen.
QString ReturnsManagerDialog::emptyText() const { return _stack->currentWidget() == _empty ? _empty->text() : QString(); }

// refillRows() destroys the row widgets, perhaps including the button whose click asked for it.
// Call this method instead of refillRows(), so that RowActions can choose the moment.
void ReturnsManagerDialog::refill() { _rowActions->rebuild([this] { refillRows(); }); }

// Rebuilds the list from _rows and the current query. The filter yields pointers into _rows, so
// _rows must not be changed or resized until the loop is done.
void ReturnsManagerDialog::refillRows() {
    const QString query = _search->text();
    // A query of blanks alone counts as no query here, so the clear button stays hidden for it.
    _clear->setVisible(!query.trimmed().isEmpty());
    const EditorMoneyFormat money = _setup.money;
    // The filter gets the same right-to-left money format that rowWidget() uses, so a typed amount
    // is compared in the form the user sees.
    const std::vector<const ReturnListRow*> shown =
        ReturnsManagerSearch::filter([money](double v) { return money.format(v, Qt::RightToLeft); }, query, _rows);
    // Painting is held back while the old rows go and the new ones come, so the half-filled list
    // is not drawn.
    _list->setUpdatesEnabled(false);
    _list->clear();
    _shownIds.clear();
    for (const ReturnListRow* row : shown) {
        auto* item = new QListWidgetItem(_list);
        item->setData(Qt::UserRole, row->id);
        QWidget* w = rowWidget(*row);
        // An item does not take its height from the widget placed on it, so it is set here: a row
        // that wants 50 pixels gets 58. The width hint of 0 leaves the width to the list, which
        // stretches items to its viewport.
        item->setSizeHint(QSize(0, w->sizeHint().height() + 8));
        _list->setItemWidget(item, w);
        // Grows together with the items, so shownIds() keeps the order on screen.
        _shownIds << row->id;
    }
    _list->setUpdatesEnabled(true);
    // Lays the items out now instead of on a later pass of the event loop, so the new rows have
    // their places when the refill ends.
    _list->doItemsLayout();
    if (shown.empty()) {
        // Tells apart a side with no loaded returns and a search without a hit: with 12 rows
        // loaded and none matching, the second text is shown.
        _empty->setText(_rows.empty() ? L::rmEmpty() : L::rmNoMatch());
        _stack->setCurrentWidget(_empty);
    } else {
        _stack->setCurrentWidget(_list);
    }
}

// Builds the widget of one return: number and total, partner and date, and at the end either the
// voided mark or the three actions. It is built anew on each refill, so a changed status shows
// without updating old widgets.
QWidget* ReturnsManagerDialog::rowWidget(const ReturnListRow& row) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* w = new QWidget(_list);
    w->setObjectName(QStringLiteral("returnsManagerRow"));
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(8, 6, 8, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString number = ReturnsManagerSearch::displayNumber(row);
    const QString total = BidiText::amountUnit(_setup.money.format(row.total, Qt::RightToLeft), Qt::RightToLeft);
    // A lone "-" stands for a return with no number to show; the title then names the total alone.
    auto* title = new QLabel(number == QLatin1String("-") ? L::rmRowTitleNoInvoice(total) : L::rmRowTitle(number, total), w);
    title->setObjectName(QStringLiteral("returnsManagerRowTitle"));
    title->setStyleSheet(QStringLiteral("font-weight:700;"));
    // A missing partner and a name made of blanks both end as an empty text, which the subtitle
    // shows as a dash.
    const QString partner = row.partnerName.value_or(QString()).trimmed();
    // The date is kept in one left-to-right run, so an Arabic name beside it
    // does not reorder its digits.
    const QString date = BidiText::unit(ReturnsManagerSearch::dateText(row, false));
    auto* subtitle =
        new QLabel(L::rmRowSubtitle(partner.isEmpty() ? QStringLiteral("—") : BidiText::name(partner), date), w);
    subtitle->setObjectName(QStringLiteral("returnsManagerRowSubtitle"));
    // At the reading start of the dialog, whichever script the name is in.
    subtitle->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    subtitle->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    h->addLayout(texts, 1);
    // The click handlers below keep their own copy of the id, so they do not depend on the row
    // reference.
    const QString id = row.id;
    // A voided return leaves here with its mark and no buttons, so it cannot be printed, edited or
    // voided again from the list.
    if (row.returnStatus == QLatin1String("voided")) {
        auto* chip = new QLabel(L::rmVoidedChip(), w);
        chip->setObjectName(QStringLiteral("returnsManagerVoidedChip"));
        chip->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:10px;padding:2px 10px;"
                                           "font-weight:700;}")
                                .arg(AppDesign::css(colors.surfaceSubtle), AppDesign::css(colors.errorText)));
        h->addWidget(chip, 0, Qt::AlignVCenter);
        return w;
    }
    auto* print = rowAction(w, QStringLiteral("print"), AppTheme::instance().seedColor(), L::rmPrint(),
                            QStringLiteral("returnsManagerPrint"));
    auto* edit = rowAction(w, QStringLiteral("edit"), AppTheme::instance().seedColor(), L::rmEdit(),
                           QStringLiteral("returnsManagerEdit"));
    auto* cancel = rowAction(w, QStringLiteral("close"), colors.errorText, L::rmVoid(),
                             QStringLiteral("returnsManagerVoid"));
    // Each action runs once its click is over: it may rebuild the list that
    // holds its button.
    connect(print, &QToolButton::clicked, this, _rowActions->from(print, [this, id] { reprint(id); }));
    // Inside this scope "edit" is the button, so the method has to be called through this.
    connect(edit, &QToolButton::clicked, this, _rowActions->from(edit, [this, id] { this->edit(id); }));
    connect(cancel, &QToolButton::clicked, this, _rowActions->from(cancel, [this, id] { voidReturn(id); }));
    h->addWidget(print);
    h->addWidget(edit);
    h->addWidget(cancel);
    return w;
}

void ReturnsManagerDialog::reprint(const QString& returnId) {
    // The preview opens over the caller's screen, which leaves it the room
    // a page needs; the manager stays open under it.
    QWidget* context = parentWidget() ? parentWidget() : this;
    ReturnVoucherPrinter::reprint(_service, context, _setup.side, returnId, _setup.presenter);
}

// The choice and the id must be stored before accept(), because the close handler from open()
// reads both when the dialog finishes.
void ReturnsManagerDialog::edit(const QString& returnId) {
    _then = Then::Edit;
    _editId = returnId;
    accept();
}

// The same hand-over as edit(), without an id. Closing by the close button or the title bar leaves
// Then::Nothing, and no callback runs.
void ReturnsManagerDialog::productPartner() {
    _then = Then::ProductPartner;
    accept();
}

void ReturnsManagerDialog::newFromInvoice() {
    _then = Then::NewFromInvoice;
    accept();
}

// Returns before the question is answered in the message box path; nothing is voided until
// voidConfirmed() runs.
void ReturnsManagerDialog::voidReturn(const QString& returnId) {
    // The question goes with the dialog, so its answer finds the dialog
    // standing; the row is found again by its id.
    if (_setup.confirmVoid) {
        // The outside question may be answered at a later time, so the callback holds a guarded
        // pointer. If the dialog is gone by then, the yes does nothing and the return stays as it
        // was.
        QPointer<ReturnsManagerDialog> self(this);
        _setup.confirmVoid([self, returnId] {
            if (self) {
                self->voidConfirmed(returnId);
            }
        });
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, L::rmVoidConfirmTitle(), L::rmVoidConfirmBody(),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("returnsManagerVoidConfirm"));
    box->setLayoutDirection(layoutDirection());
    QPushButton* back = box->addButton(L::rmVoidBack(), QMessageBox::RejectRole);
    QPushButton* go = box->addButton(L::rmVoid(), QMessageBox::AcceptRole);
    back->setObjectName(QStringLiteral("returnsManagerVoidBack"));
    go->setObjectName(QStringLiteral("returnsManagerVoidYes"));
    // Enter on the freshly opened question goes back instead of voiding.
    box->setDefaultButton(back);
    WindowModal::open(box, [this, box, go, returnId](int) {
        // The clicked button decides, not the result code, which is no reliable answer for a box
        // with custom buttons. Escape or closing the box does not count as a yes.
        if (box->clickedButton() == go) {
            voidConfirmed(returnId);
        }
    });
}

// Voids through the service first and touches the list after that, so the list never shows a void
// that was refused.
void ReturnsManagerDialog::voidConfirmed(const QString& returnId) {
    try {
        if (_setup.side == DocumentSide::Sale) {
            _service.returns().voidSaleReturn(returnId);
        } else {
            _service.returns().voidPurchaseReturn(returnId);
        }
    } catch (const std::exception& e) {
        SnackBar::show(this, UserErrorText::printable(e), SnackBar::Kind::Error);
        // _rows is unchanged at this point: the return still shows as live and its void can be
        // tried again.
        return;
    }
    // Marks the loaded row instead of loading again, so it keeps its place in the order and the
    // current search still applies. The loop stops at the first match, and an id that is not found
    // changes nothing.
    for (ReturnListRow& row : _rows) {
        if (row.id == returnId) {
            row.returnStatus = QStringLiteral("voided");
            break;
        }
    }
    refill();
    SnackBar::show(this, L::rmVoided(), SnackBar::Kind::Info, 4000);
}

// Checks the right before any query, loads up to kLatest rows, and hands the dialog to
// WindowModal. Nothing is opened when the right is missing or the load throws.
void ReturnsManagerDialog::open(AccountingService& service, QWidget* context, Setup setup) {
    // Watches the context, which is tested again after the load and in the error path before it is
    // used.
    QPointer<QWidget> where(context);
    try {
        if (!service.context().permissions().canCreateReturns()) {
            SnackBar::show(context, CoreMessages::noRightCreateReturns(), SnackBar::Kind::Error, 4000);
            return;
        }
        std::vector<ReturnListRow> rows = setup.side == DocumentSide::Sale
                                              ? service.returns().listRecentSaleReturns(kLatest)
                                              : service.returns().listRecentPurchaseReturns(kLatest);
        if (!where) {
            return;
        }
        // The callbacks are copied before setup is moved into the dialog; after the move they
        // could no longer be read from it.
        const auto onEdit = setup.onEdit;
        const auto onNew = setup.onNewFromInvoice;
        const auto onProduct = setup.onProductPartner;
        auto* dialog = new ReturnsManagerDialog(service, std::move(setup), std::move(rows), context);
        // What closed the list runs once it has closed; nothing when the
        // context went first.
        WindowModal::open(dialog, [dialog, onEdit, onNew, onProduct](int) {
            // The choice and the id are copied out of the dialog first, so the callback works with
            // values of its own. A choice whose callback is empty runs nothing.
            const Then then = dialog->then();
            const QString editId = dialog->editId();
            if (then == Then::Edit && onEdit) {
                onEdit(editId);
            } else if (then == Then::NewFromInvoice && onNew) {
                onNew();
            } else if (then == Then::ProductPartner && onProduct) {
                onProduct();
            }
        });
    } catch (const std::exception& e) {
        // A failure to load or to build the dialog ends here; with the context gone there is no
        // place to show it, and it is dropped.
        if (where) {
            SnackBar::show(where, UserErrorText::printable(e), SnackBar::Kind::Error);
        }
    }
}
