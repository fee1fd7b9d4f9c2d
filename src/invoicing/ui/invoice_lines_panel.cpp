/*
 * Builds the title strip and the lines table with its empty page, and passes the requests of the
 * table's delegate on as the panel's own signals. The model reads the lines from the book it is
 * given, so the book must outlive the panel. Column widths come from applyDense and not from the
 * constructor, so it has to be called once after building. After that, each resize refits the
 * product column alone.
 */
#include "invoicing/ui/invoice_lines_panel.h"

#include "invoicing/ui/invoice_editor_styles.h"
#include "invoicing/ui/invoice_lines_delegate.h"
#include "invoicing/ui/invoice_lines_table_model.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/ui_style_tokens.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using L = AppLocalizations;

// The look is read here and not kept: colours, digits and the right to edit prices go to the
// widgets, the model and the delegate at this point.
InvoiceLinesPanel::InvoiceLinesPanel(const InvoiceLineBook& book, const Look& look, QWidget* parent)
    : QWidget(parent) {
    const QColor accent = ModuleScreenChrome::invoiceAccent(look.side);
    const QColor softTint = ModuleScreenChrome::invoiceSoftTint(look.side);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* strip = InvoiceEditorStyles::band(this, QStringLiteral("invoiceLinesTitleStrip"),
                                            QStringLiteral("background:%1;").arg(AppDesign::css(softTint)));
    auto* s = new QHBoxLayout(strip);
    s->setContentsMargins(12, 6, 12, 6);
    _showBrowseButton = new QPushButton(QStringLiteral("▦ ") + L::txShowProductBrowsePanel(), strip);
    UiStyleTokens::applyOutlinedButtonStyle(_showBrowseButton);
    // Not being a default button, it is not pressed by Enter in a dialog. Without focus, a click
    // on it does not take the focus from an open cell field, which would commit the field.
    _showBrowseButton->setAutoDefault(false);
    _showBrowseButton->setFocusPolicy(Qt::NoFocus);
    auto* bar = new QLabel(strip);
    bar->setFixedSize(4, 18);
    bar->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(AppDesign::css(accent)));
    auto* title = new QLabel(L::txInvoiceLinesTitle(), strip);
    title->setStyleSheet(QStringLiteral("font-weight:700;font-size:14px;"));
    s->addWidget(_showBrowseButton);
    s->addWidget(bar);
    s->addWidget(title);
    s->addStretch(1);
    connect(_showBrowseButton, &QPushButton::clicked, this, [this] { Q_EMIT showBrowseRequested(); });
    v->addWidget(strip);

    auto* tableStack = new QWidget(this);
    // The empty hint lies over the table, which stays laid out beneath it.
    auto* stack = new QStackedLayout(tableStack);
    stack->setStackingMode(QStackedLayout::StackAll);
    // The view does not take ownership of its model or its delegate, so each gets a parent: the
    // panel for the model, the table for the delegate.
    _model = new InvoiceLinesTableModel(book, this);
    _model->setMoneyFormat(look.money);
    _model->setColours(accent, softTint);
    _model->setPriceEditable(look.priceEditable);
    _table = new QTableView(tableStack);
    _table->setObjectName(QStringLiteral("invoiceLinesTable"));
    _table->setModel(_model);
    _delegate = new InvoiceLinesDelegate(_table);
    _delegate->setPriceDigits(look.priceDigits);
    _table->setItemDelegate(_delegate);
    _table->verticalHeader()->setVisible(false);
    // Rows do not grow with their content; a long product name wraps inside the fixed height.
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The starting mode of the product column; fitProductColumn switches it to Fixed when the
    // panel is too narrow.
    _table->horizontalHeader()->setSectionResizeMode(InvoiceLinesTableModel::ColProduct, QHeaderView::Stretch);
    _table->horizontalHeader()->setHighlightSections(false);
    _table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{background:%1;font-weight:700;border:none;padding:4px;}")
            .arg(AppDesign::css(ModuleScreenChrome::invoiceTableHeaderBg(look.side))));
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    // Only keys open a field through the view. Clicks go through the delegate's editorEvent, so
    // two quick clicks on a button are two steps and not a double click that starts editing.
    _table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A bar that is always there takes the same width with few or many lines, which fullTableWidth
    // and fitProductColumn count on.
    _table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _table->setShowGrid(false);
    _table->setWordWrap(true);
    _table->setFrameShape(QFrame::NoFrame);
    _table->setMouseTracking(true);
    auto* emptyPage = new QWidget(tableStack);
    emptyPage->setObjectName(QStringLiteral("invoiceLinesEmptyPage"));
    emptyPage->setAttribute(Qt::WA_StyledBackground, true);
    // The page needs a solid background because the table is still shown beneath it. The selector
    // by object name keeps that background off the labels inside.
    emptyPage->setStyleSheet(QStringLiteral("#invoiceLinesEmptyPage{background:%1;}")
                                 .arg(AppDesign::css(AppTheme::instance().colors().surfaceMuted)));
    _emptyPage = emptyPage;
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    auto* badge = new QLabel(QStringLiteral("＋"), emptyPage);
    badge->setFixedSize(64, 64);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("font-size:28px;font-weight:700;color:%1;background:%2;border-radius:32px;")
                             .arg(AppDesign::css(accent), AppDesign::css(accent, 0.12)));
    _emptyText = new QLabel(emptyPage);
    _emptyText->setObjectName(QStringLiteral("invoiceLinesEmpty"));
    _emptyText->setAlignment(Qt::AlignCenter);
    _emptyText->setWordWrap(true);
    _emptyText->setStyleSheet(QStringLiteral("color:%1;font-size:15px;")
                                  .arg(AppDesign::css(AppTheme::instance().colors().textMuted)));
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(badge, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(10);
    emptyColumn->addWidget(_emptyText);
    emptyColumn->addStretch(1);
    stack->addWidget(_table);
    stack->addWidget(emptyPage);
    // With StackAll both pages are visible and the current one lies on top, so hiding the empty
    // page is enough to uncover the table.
    stack->setCurrentWidget(emptyPage);
    v->addWidget(tableStack, 1);

    // Signal to signal, with the arguments unchanged; the panel applies nothing to the book
    // itself.
    connect(_delegate, &InvoiceLinesDelegate::commitRequested, this, &InvoiceLinesPanel::commitRequested);
    connect(_delegate, &InvoiceLinesDelegate::stepRequested, this, &InvoiceLinesPanel::stepRequested);
    connect(_delegate, &InvoiceLinesDelegate::deleteRequested, this, &InvoiceLinesPanel::deleteRequested);
    connect(_delegate, &InvoiceLinesDelegate::unitRequested, this, &InvoiceLinesPanel::unitRequested);
}

void InvoiceLinesPanel::setShowBrowseButtonVisible(bool visible) { _showBrowseButton->setVisible(visible); }

void InvoiceLinesPanel::setEmptyText(const QString& text) { _emptyText->setText(text); }

// The stack's current page stays the same; only the visibility of the page on top changes.
void InvoiceLinesPanel::setEmptyHintVisible(bool visible) { _emptyPage->setVisible(visible); }

// Can be called again whenever the layout changes, as each size is set anew for both cases.
void InvoiceLinesPanel::applyDense(bool dense) {
    _table->verticalHeader()->setDefaultSectionSize(dense ? kDenseRowHeight : kRowHeight);
    _table->horizontalHeader()->setFixedHeight(dense ? 34 : 38);
    QHeaderView* h = _table->horizontalHeader();
    // These widths are added up again in fitProductColumn; a change here must be made there too.
    h->resizeSection(InvoiceLinesTableModel::ColNumber, 36);
    h->resizeSection(InvoiceLinesTableModel::ColUnit, 88);
    h->resizeSection(InvoiceLinesTableModel::ColPrice, dense ? 120 : 138);
    h->resizeSection(InvoiceLinesTableModel::ColQty, dense ? 128 : 148);
    h->resizeSection(InvoiceLinesTableModel::ColTotal, 88);
    h->resizeSection(InvoiceLinesTableModel::ColDelete, 44);
    QFont hf = h->font();
    hf.setPixelSize(dense ? 12 : 13);
    h->setFont(hf);
    h->setMinimumSectionSize(30);
    // Stored before the call below, which reads it to pick the matching price and quantity widths.
    _dense = dense;
    fitProductColumn();
}

void InvoiceLinesPanel::fitProductColumn() {
    // The table keeps at least 760 pixels and scrolls sideways below that.
    // The room is the panel's own width, as the viewport follows it only
    // once the table is laid out again.
    const int fixed = 36 + 88 + (_dense ? 120 : 138) + (_dense ? 128 : 148) + 88 + 44;
    // The difference is the scroll bar plus the frame. With a bar of 15 and no frame, a panel 775
    // wide has room for 760 and stretches the column; at 774 the room is 759 and the column
    // becomes fixed.
    const int room = width() - (fullTableWidth() - kMinTableWidth);
    QHeaderView* h = _table->horizontalHeader();
    const QHeaderView::ResizeMode mode = room >= kMinTableWidth ? QHeaderView::Stretch : QHeaderView::Fixed;
    // Runs on each resize, so the mode is set only when it really changes.
    if (h->sectionResizeMode(InvoiceLinesTableModel::ColProduct) != mode) {
        h->setSectionResizeMode(InvoiceLinesTableModel::ColProduct, mode);
    }
    if (mode == QHeaderView::Fixed) {
        // The other columns take 542 pixels, or 504 when dense, which leaves 218 or 256 for the
        // product name.
        h->resizeSection(InvoiceLinesTableModel::ColProduct, kMinTableWidth - fixed);
    }
}

// Uses the bar's size hint and not its current width, so the answer does not depend on the table
// having been laid out.
int InvoiceLinesPanel::fullTableWidth() const {
    return kMinTableWidth + _table->verticalScrollBar()->sizeHint().width() + 2 * _table->frameWidth();
}

void InvoiceLinesPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitProductColumn();
}

// Puts the bottom of the row at 88% of the viewport's height, leaving a little room beneath it.
void InvoiceLinesPanel::scrollToRow(int row) {
    QScrollBar* bar = _table->verticalScrollBar();
    // On the normal layout, row 9 in a viewport 400 high gives 510 - 352 = 158. Row 2 gives -199,
    // which is clamped to 0. The upper limit is the bar's maximum at the time of the call.
    const double target = row * kRowHeight + kRowHeight - 0.88 * _table->viewport()->height();
    const int value = std::clamp(static_cast<int>(std::lround(target)), 0, bar->maximum());
    if (value == bar->value()) {
        return;
    }
    // The bar owns the animation, which also deletes itself when it ends, so no pointer is kept.
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(350);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(value);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
