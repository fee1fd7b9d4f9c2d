/*
 * Lists the suppliers with an open balance and prints vouchers for them. Data moves one way:
 * reload() fetches the report into _rows, and rebuild() derives the header, the chip marks and the
 * visible view from _rows, _sort and the window size. A new sort or a crossing of the compact
 * breakpoint only runs rebuild(), so neither asks the service again. The menu on a row carries its
 * own copy of that row to printVoucher(), so it does not depend on _rows once it is built.
 */
#include "partners/ui/supplier_outstanding_page.h"

#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "partners/ui/partner_text_alignment.h"
#include "partners/partner_service.h"
#include "partners/ui/partner_load_state_stack.h"
#include "partners/ui/partner_voucher_printer.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;
using Sort = SupplierOutstandingList::Sort;

namespace {
// Text of nothing but blanks counts as missing and gives the dash; other text comes back trimmed,
// so "  12 " becomes "12".
QString orDash(const QString& text, const QString& dash = QStringLiteral("—")) {
    return text.trimmed().isEmpty() ? dash : text.trimmed();
}

QString sortLabel(Sort sort) {
    switch (sort) {
    case Sort::byBalanceDesc: return L::supplierOutstandingSortBalance();
    case Sort::byName: return L::supplierOutstandingSortName();
    case Sort::byLastInvoiceDesc: return L::supplierOutstandingSortLastInvoice();
    }
    // Reached only by a value that no case names; it gives an empty label.
    return {};
}
} // namespace

// Builds the lasting widgets once. What depends on the rows, the table cells and the cards, is
// made in rebuild(), so the header label stays blank until the first load has succeeded.
SupplierOutstandingPage::SupplierOutstandingPage(const PartnerModuleContext& ctx, QWidget* parent)
    : QWidget(parent), _ctx(ctx) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("supplierOutstandingPage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* band = new QWidget(content);
    band->setObjectName(QStringLiteral("supplierOutstandingBand"));
    band->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the fill and the bottom line to the band itself; a sheet without a
    // selector would also pass the border on to the labels and chips inside it.
    band->setStyleSheet(QStringLiteral("QWidget#supplierOutstandingBand { background: %1; border-bottom: 1px solid %2; }")
                            .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.lineSoft)));
    auto* bandColumn = new QVBoxLayout(band);
    bandColumn->setContentsMargins(16, 10, 16, 10);
    _header = new QLabel(band);
    _header->setObjectName(QStringLiteral("supplierOutstandingHeader"));
    _header->setStyleSheet(QStringLiteral("font-weight: bold;"));
    _header->setWordWrap(true);
    bandColumn->addWidget(_header);
    auto* chips = new QWidget(band);
    auto* chipFlow = new KitFlowLayout(6, Qt::AlignLeading, chips);
    chipFlow->setContentsMargins(0, 4, 0, 4);
    // The chips and their order come from kSorts, so a sort added there gets a chip here and also
    // needs a case in sortLabel().
    for (const Sort s : SupplierOutstandingList::kSorts) {
        auto* chip = new QToolButton(chips);
        chip->setText(sortLabel(s));
        chip->setCheckable(true);
        // rebuild() compares this number with _sort to decide which chip is marked.
        chip->setProperty("sort", static_cast<int>(s));
        chip->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px; background: %2; }"
                                           "QToolButton:checked { background: %3; border-color: %4; color: %5; }")
                                .arg(AppDesign::css(colors.lineControl), AppDesign::css(colors.surfaceCard),
                                     AppDesign::css(colors.outstandingFilterFill),
                                     AppDesign::css(colors.outstandingFilterLine),
                                     AppDesign::css(colors.outstandingFilterText)));
        connect(chip, &QToolButton::clicked, this, [this, s] { setSort(s); });
        chipFlow->addWidget(chip);
        _sortChips << chip;
    }
    bandColumn->addWidget(chips);
    auto* note = new QLabel(L::supplierOutstandingNote(), band);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;")
                            .arg(AppDesign::css(colors.textMuted)));
    bandColumn->addWidget(note);
    column->addWidget(band);

    // The order in which pages are added is a contract: 0 is the empty message, 1 the table and 2
    // the cards. rebuild() and showsCards() use these bare numbers, so a page put in between would
    // shift them.
    _views = new QStackedWidget(content);
    auto* emptyHost = new QWidget(_views);
    auto* emptyLayout = new QVBoxLayout(emptyHost);
    emptyLayout->addSpacing(100);
    _empty = new QLabel(L::supplierOutstandingEmpty(), emptyHost);
    _empty->setObjectName(QStringLiteral("supplierOutstandingEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(_empty);
    emptyLayout->addStretch(1);
    _views->addWidget(emptyHost);

    _table = new QTableWidget(_views);
    _table->setObjectName(QStringLiteral("supplierOutstandingTable"));
    // Nine has to agree with the number of labels below and with the column numbers rebuild()
    // writes, 0 for the position up to 8 for the actions button.
    _table->setColumnCount(9);
    _table->setHorizontalHeaderLabels({QStringLiteral("#"), L::supplierOutstandingColNumber(), L::supplierOutstandingColName(),
                                       L::supplierOutstandingColPhone(), L::supplierOutstandingColAddress(),
                                       L::supplierOutstandingColDue(), L::supplierOutstandingColInvoices(),
                                       L::supplierOutstandingColLastInvoice(), L::supplierOutstandingColActions()});
    _table->verticalHeader()->hide();
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    // Scrolls by pixel, because stepping by whole columns would jump far over the wide name and
    // address columns.
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; font-weight: bold; padding: 6px; border: 1px solid %2; }")
                                                  .arg(AppDesign::css(colors.reportTableHeader),
                                                       AppDesign::css(colors.lineControl)));
    _table->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: %1; background: %2; }")
                              .arg(AppDesign::css(colors.lineControl), AppDesign::css(colors.surfaceCard)));
    _views->addWidget(_table);

    auto* scroll = new QScrollArea(_views);
    // Lets the card host follow the width of the viewport, so the cards stretch with the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* cardsHost = new QWidget(scroll);
    _cards = new QVBoxLayout(cardsHost);
    _cards->setContentsMargins(12, 10, 12, 10);
    _cards->setSpacing(8);
    scroll->setWidget(cardsHost);
    _views->addWidget(scroll);
    column->addWidget(_views, 1);

    // Wraps the whole page content, header band included, so while loading or after an error the
    // state is shown in its place. Retry runs the same reload() as the first load.
    _body = new PartnerLoadStateStack(content, this);
    connect(_body, &PartnerLoadStateStack::retryRequested, this, &SupplierOutstandingPage::reload);
    root->addWidget(_body);
    QPointer<SupplierOutstandingPage> self(this);
    // The first load waits for the event loop, so the constructor returns before the service is
    // asked. With the page as context object Qt drops the call if the page is destroyed first; the
    // QPointer checks the same inside the lambda.
    QTimer::singleShot(0, this, [self] {
        if (self) self->reload();
    });
}

// Fetches synchronously and then shows either the content or the error. It needs a non-null
// _ctx.service. It may be called again at will, as each successful run replaces the rows and
// redraws everything.
void SupplierOutstandingPage::reload() {
    _body->showLoading();
    try {
        // The assignment happens only once the report has returned, so a throw leaves the former
        // rows, and the widgets drawn from them, as they were behind the error.
        _rows = _ctx.service->partners().balances().suppliersOutstandingReport();
    } catch (const std::exception& e) {
        _body->showError(UserErrorText::of(e));
        return;
    }
    // Filled before it is shown, so the rows of the former load do not appear for a moment.
    rebuild();
    _body->showContent();
}

// Reorders without a fetch: _rows keeps the order it came in and sortedRows() returns a sorted
// copy. There is no early return for an unchanged sort, because a click on the active chip has
// already unchecked it and rebuild() is what marks it again.
void SupplierOutstandingPage::setSort(Sort sort) {
    _sort = sort;
    rebuild();
}

// Takes count and total from _rows rather than from the sorted copy, since the order changes
// neither.
QString SupplierOutstandingPage::headerText() const {
    return L::supplierOutstandingHeader(QString::number(_rows.size()), _ctx.money.format(SupplierOutstandingList::totalDue(_rows)));
}

// Reads the view really on screen, not _compact, so an empty list gives false on a narrow window
// too.
bool SupplierOutstandingPage::showsCards() const { return _views->currentIndex() == 2; }

// _compact holds the layout of the last rebuild(), so dragging the window edge costs a rebuild
// only when the breakpoint is crossed. Without rows both layouts show the same empty page, so
// nothing is done; _compact may then lag until the next rebuild() sets it again.
void SupplierOutstandingPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = LayoutBreakpoints::isCompactLayout(LayoutBreakpoints::windowSizeOf(this));
    if (compact != _compact && !_rows.empty()) rebuild();
}

// Makes the menu button shared by the table rows and the cards. The parent passed in owns the
// button, and the button owns its menu.
QToolButton* SupplierOutstandingPage::actionsButton(const PartnerBalanceRow& row, QWidget* parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* more = new QToolButton(parent);
    more->setObjectName(QStringLiteral("supplierOutstandingActions"));
    more->setAutoRaise(true);
    more->setIcon(KitIcons::icon(QStringLiteral("more_vert"), colors.textSecondary, 20));
    // A plain click opens the menu at once, as the button has no action of its own. The sheet
    // below removes the small arrow Qt would draw beside the icon.
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // setMenu() does not take ownership, so the menu is made a child of the button and goes away
    // with it.
    auto* menu = new QMenu(more);
    // The row refers to an element of a vector local to rebuild(), which is gone by the time an
    // entry is chosen; the lambdas therefore hold a copy.
    const PartnerBalanceRow copy = row;
    menu->addAction(L::supplierOutstandingPaymentVoucher(), this, [this, copy] { printVoucher(copy, true); });
    menu->addAction(L::supplierOutstandingReceiptVoucher(), this, [this, copy] { printVoucher(copy, false); });
    more->setMenu(menu);
    return more;
}

// Redraws everything from the current state and can be run any number of times. It picks one of
// the three views and fills only that one; a view not chosen keeps its old content, unseen, until
// it is filled again.
void SupplierOutstandingPage::rebuild() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    _header->setText(headerText());
    for (QToolButton* chip : _sortChips) chip->setChecked(chip->property("sort").toInt() == static_cast<int>(_sort));
    const std::vector<PartnerBalanceRow> rows = sortedRows();
    // Stored before the return for an empty list, so resizeEvent() compares with the width seen
    // here.
    _compact = LayoutBreakpoints::isCompactLayout(LayoutBreakpoints::windowSizeOf(this));
    if (rows.empty()) {
        _views->setCurrentIndex(0);
        return;
    }
    if (!_compact) {
        _table->clearContents();
        // The table is refilled in place, and setting the row count drops the surplus: going from
        // 10 suppliers to 4 leaves no old rows below.
        _table->setRowCount(int(rows.size()));
        for (int i = 0; i < int(rows.size()); ++i) {
            const PartnerBalanceRow& r = rows[size_t(i)];
            // Puts one text into row i and hands the item to the table, which owns it from then
            // on. The tooltip repeats the full text because the name and address columns are
            // capped below. The item is returned so that the due cell can be styled further.
            auto cell = [this, i](int column, const QString& text, Qt::Alignment align = Qt::AlignVCenter | Qt::AlignLeading) {
                auto* item = new QTableWidgetItem(text);
                item->setTextAlignment(align);
                item->setToolTip(text);
                _table->setItem(i, column, item);
                return item;
            };
            // The position in the current order, starting at 1. It changes with the sort and does
            // not identify the supplier.
            cell(0, QString::number(i + 1), Qt::AlignCenter);
            cell(1, orDash(r.partnerNumber));
            cell(2, r.name.isEmpty() ? QStringLiteral("-") : r.name);
            cell(3, orDash(r.phone));
            cell(4, orDash(r.address));
            QTableWidgetItem* due = cell(5, _ctx.money.format(r.balanceDue), Qt::AlignCenter);
            due->setForeground(colors.overdueText);
            QFont bold = due->font();
            bold.setBold(true);
            due->setFont(bold);
            cell(6, QString::number(r.invoicesCount), Qt::AlignCenter);
            cell(7, SupplierOutstandingList::dateCell(r.lastInvoiceDate), Qt::AlignCenter);
            _table->setCellWidget(i, 8, actionsButton(r, _table));
        }
        // Measured after all cells are filled, then capped: a name column measured at 340 becomes
        // 200, while one of 120 stays 120. In the other order the measuring would undo the caps.
        _table->resizeColumnsToContents();
        _table->setColumnWidth(2, std::min(_table->columnWidth(2), 200));
        _table->setColumnWidth(4, std::min(_table->columnWidth(4), 160));
        _views->setCurrentIndex(1);
        return;
    }
    // Empties the card column. takeAt() hands over the layout item, and deleting that does not
    // delete its widget, so the card is released separately, once control is back in the event
    // loop. The trailing stretch has no widget and is removed as well, which is why it is added
    // again after the loop.
    while (QLayoutItem* item = _cards->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    QWidget* host = _cards->parentWidget();
    for (const PartnerBalanceRow& r : rows) {
        auto* card = new QFrame(host);
        card->setObjectName(QStringLiteral("supplierOutstandingCard"));
        card->setStyleSheet(QStringLiteral("QFrame#supplierOutstandingCard { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                           "QFrame#supplierOutstandingCard QLabel { border: none; background: transparent; }")
                                .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.lineSoft)));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 8, 8);
        auto* texts = new QVBoxLayout;
        auto* name = new QLabel(r.name.isEmpty() ? QStringLiteral("-") : r.name, card);
        name->setAlignment(partnerReadingStart());
        name->setStyleSheet(QStringLiteral("font-weight: bold;"));
        texts->addWidget(name);
        // Missing parts are left out here instead of shown as a dash: number 12 and phone 555 give
        // "12 · 555", one of them alone stands without the separator, and with neither the line is
        // not made.
        QStringList idLine;
        if (!r.partnerNumber.trimmed().isEmpty()) idLine << r.partnerNumber.trimmed();
        if (!r.phone.trimmed().isEmpty()) idLine << r.phone.trimmed();
        if (!idLine.isEmpty()) {
            auto* ids = new QLabel(idLine.join(QStringLiteral(" · ")), card);
            ids->setAlignment(partnerReadingStart());
            ids->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
            texts->addWidget(ids);
        }
        auto* figures = new QHBoxLayout;
        figures->addWidget(new QLabel(L::supplierOutstandingInvoicesLine(QString::number(r.invoicesCount)), card));
        figures->addStretch(1);
        auto* due = new QLabel(_ctx.money.format(r.balanceDue), card);
        due->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;")
                               .arg(AppDesign::css(colors.balanceOwedText)));
        figures->addWidget(due);
        texts->addLayout(figures);
        row->addLayout(texts, 1);
        row->addWidget(actionsButton(r, card), 0, Qt::AlignTop);
        _cards->addWidget(card);
    }
    // Takes up the spare height, so a few cards stay together at the top instead of spreading over
    // the page.
    _cards->addStretch(1);
    _views->setCurrentIndex(2);
}

// Collects the date, language, formatted amount and store details, and leaves it to
// SupplierOutstandingList::voucher() to compose the voucher. The date is read at the moment of
// printing, so a page left open overnight prints the new day. True for payment asks for the
// payment voucher, false for the receipt.
void SupplierOutstandingPage::printVoucher(const PartnerBalanceRow& row, bool payment) {
    SupplierOutstandingList::VoucherTexts texts;
    texts.today = LocalTimestamp::currentDateTime().date();
    texts.english = L::isEnglish();
    texts.amountText = _ctx.money.format(row.balanceDue);
    texts.currencyCode = _ctx.currencyCode;
    texts.storeName = _ctx.storeName;
    texts.storeLines = _ctx.storeLines;
    const std::optional<PartnerVoucherPdfInput> voucher = SupplierOutstandingList::voucher(row, payment, texts);
    // Without a voucher for this row nothing is printed and no message appears.
    if (!voucher) return;
    try {
        PartnerVoucherPrinter::printVoucher(this, *voucher);
    } catch (const std::exception& e) {
        SnackBar::show(this, UserErrorText::of(e), SnackBar::Kind::Error);
    }
}
