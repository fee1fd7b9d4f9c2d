/*
 * Builds the two pages of the transfer screen, the workspace and the history, and connects their
 * widgets to the screen's handlers. The lists start empty and are filled by the drawing functions.
 * Typing in the search field filters the products, while Return or the button beside it tries to
 * add a match to the draft. A product row adds 1 on a click and 5 when held; the press and click
 * signals, a single-shot timer and _longPressFired decide between the two.
 */
#include "inventory/ui/warehouse_transfer_screen.h"

#include "inventory/ui/warehouse_transfer_view_parts.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// How long a product row must be held before 5 are added.
constexpr int kTransferLongPressMs = 500;
} // namespace

QWidget* WarehouseTransferScreen::_buildWorkspace() {
    using Parts = WarehouseTransferViewParts;
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    // The page is created without a parent, so the caller has to place it in a widget that will
    // own it.
    auto* page = new QWidget;
    auto* root = new QVBoxLayout(page);
    root->setContentsMargins(14, 10, 14, 12);
    root->setSpacing(10);

    _toolbar = new QWidget(page);
    _toolbar->setObjectName(QStringLiteral("transferToolbar"));
    // A layout constructed with a widget installs itself there, so the pointer need not be kept.
    new QHBoxLayout(_toolbar);
    _toolbar->layout()->setContentsMargins(0, 0, 0, 0);
    root->addWidget(_toolbar);

    auto* searchRow = new QHBoxLayout;
    _search = new QLineEdit(page);
    _search->setObjectName(QStringLiteral("transferSearch"));
    UiStyleTokens::applyFormFieldDecoration(_search, L::whTransferSearchLabel());
    _search->setPlaceholderText(L::whTransferSearchLabel());
    _search->addAction(KitIcons::icon(QStringLiteral("search"), c.textSecondary, 18), QLineEdit::TrailingPosition);
    // textChanged also fires when code changes the field, so clearing it after a product was added
    // brings the unfiltered list back.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& t) {
        _searchText = t;
        _showProducts();
    });
    // A barcode scanner that types its code and ends with Return takes this path as well.
    connect(_search, &QLineEdit::returnPressed, this, &WarehouseTransferScreen::quickAddBySearch);
    searchRow->addWidget(_search, 1);
    _addButton = new QToolButton(page);
    _addButton->setObjectName(QStringLiteral("transferQuickAdd"));
    _addButton->setToolTip(L::whTransferAddTooltip());
    _addButton->setIcon(KitIcons::icon(QStringLiteral("qr_scanner"), seed, 22));
    _addButton->setIconSize(QSize(22, 22));
    _addButton->setAutoRaise(true);
    connect(_addButton, &QToolButton::clicked, this, &WarehouseTransferScreen::quickAddBySearch);
    searchRow->addWidget(_addButton);
    root->addLayout(searchRow);

    // The first place takes the object name, which limits the frame style to the panel itself.
    // Passing all three values in one arg call fills the places in a single pass, so inserted text
    // is not searched for further markers.
    const QString panelCss = QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }");
    _productPanel = new QFrame(page);
    _productPanel->setObjectName(QStringLiteral("transferProductPanel"));
    _productPanel->setStyleSheet(panelCss.arg(_productPanel->objectName(), AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard)));
    auto* productLayout = new QVBoxLayout(_productPanel);
    productLayout->setContentsMargins(10, 10, 10, 10);
    _productsHeading = Parts::label(
        QString(), QStringLiteral("font-weight: 800; color: %1;").arg(AppDesign::css(c.textStrong)), _productPanel);
    productLayout->addWidget(_productsHeading);
    _productList = new QListWidget(_productPanel);
    _productList->setObjectName(QStringLiteral("transferProductList"));
    _productList->setFrameShape(QFrame::NoFrame);
    _productList->setSpacing(3);
    _productList->setWordWrap(true);
    _productList->setStyleSheet(QStringLiteral("QListWidget::item { border: 1px solid %1; border-radius: 10px; padding: 8px; }")
                                    .arg(AppDesign::css(c.lineCard)));
    productLayout->addWidget(_productList, 1);
    _productsEmpty = Parts::label(
        QString(), QStringLiteral("color: %1; padding: 18px;").arg(AppDesign::css(c.textMuted)), _productPanel);
    _productsEmpty->setAlignment(Qt::AlignCenter);
    _productsEmpty->setWordWrap(true);
    // The list and this text have the same stretch, and _showProducts shows just one of them, so
    // the visible one fills the panel.
    productLayout->addWidget(_productsEmpty, 1);
    _longPress = new QTimer(this);
    _longPress->setSingleShot(true);
    _longPress->setInterval(kTransferLongPressMs);
    // Fires while the row is still held. The flag is set so that a click following the release
    // does not add another 1: a hold of 600 ms adds 5 at 500 ms and nothing more, while one of 200
    // ms adds 1 on release.
    connect(_longPress, &QTimer::timeout, this, [this] {
        _longPressFired = true;
        addProductToDraft(_pressedId, 5);
    });
    connect(_productList, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        // The id is kept rather than the item, because a redraw clears the list and deletes its
        // items before the timer might need them.
        _pressedId = item->data(Qt::UserRole).toString();
        // Reset on each press, since a long press whose release brought no click leaves the flag
        // set, and the next normal click would be swallowed.
        _longPressFired = false;
        _longPress->start();
    });
    connect(_productList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // A click that comes before the timeout cancels the long press, so the same touch cannot
        // add both 1 and 5.
        _longPress->stop();
        if (_longPressFired) {
            _longPressFired = false;
            return;
        }
        addProductToDraft(item->data(Qt::UserRole).toString(), 1);
    });

    _linesPanel = new QFrame(page);
    _linesPanel->setObjectName(QStringLiteral("transferLinesPanel"));
    _linesPanel->setStyleSheet(panelCss.arg(_linesPanel->objectName(), AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard)));
    auto* linesLayout = new QVBoxLayout(_linesPanel);
    linesLayout->setContentsMargins(10, 10, 10, 10);
    auto* linesHead = new QHBoxLayout;
    _linesHeading = Parts::label(
        QString(), QStringLiteral("font-weight: 800; color: %1;").arg(AppDesign::css(c.textStrong)), _linesPanel);
    linesHead->addWidget(_linesHeading, 1);
    _clearButton = new QPushButton(L::whTransferClear(), _linesPanel);
    _clearButton->setObjectName(QStringLiteral("transferClear"));
    _clearButton->setFlat(true);
    _clearButton->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(AppDesign::css(c.errorStrong)));
    connect(_clearButton, &QPushButton::clicked, this, &WarehouseTransferScreen::clearDraft);
    linesHead->addWidget(_clearButton);
    linesLayout->addLayout(linesHead);
    auto* scroll = new QScrollArea(_linesPanel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent; setWidget below passes it to the scroll area, which then owns it.
    // _showLines relies on this nesting to find the scroll area.
    _linesBox = new QWidget;
    _linesLayout = new QVBoxLayout(_linesBox);
    _linesLayout->setContentsMargins(0, 0, 0, 0);
    _linesLayout->setSpacing(6);
    scroll->setWidget(_linesBox);
    linesLayout->addWidget(scroll, 1);
    _linesEmpty = Parts::label(L::whTransferLinesEmpty(),
                               QStringLiteral("color: %1; padding: 18px;").arg(AppDesign::css(c.textMuted)), _linesPanel);
    _linesEmpty->setAlignment(Qt::AlignCenter);
    _linesEmpty->setWordWrap(true);
    // Shares its place with the scroll area: _showLines shows this text for an empty draft and the
    // scroll area otherwise.
    linesLayout->addWidget(_linesEmpty, 1);

    _panels = new QBoxLayout(QBoxLayout::LeftToRight);
    _panels->setSpacing(10);
    // The stretch factors 4 and 6 divide the free width, so of 1000 pixels the products get about
    // 400 and the lines about 600.
    _panels->addWidget(_productPanel, 4);
    _panels->addWidget(_linesPanel, 6);
    root->addLayout(_panels, 1);

    auto* footer = new QHBoxLayout;
    _notes = new QLineEdit(page);
    _notes->setObjectName(QStringLiteral("transferNotes"));
    UiStyleTokens::applyFormFieldDecoration(_notes, L::whTransferNotesHint());
    _notes->setPlaceholderText(L::whTransferNotesHint());
    footer->addWidget(_notes, 1);
    _submit = new QPushButton(page);
    _submit->setObjectName(QStringLiteral("transferSubmit"));
    _submit->setMinimumHeight(40);
    UiStyleTokens::applyPrimaryButtonStyle(_submit);
    connect(_submit, &QPushButton::clicked, this, &WarehouseTransferScreen::submitTransfer);
    footer->addWidget(_submit);
    root->addLayout(footer);
    // Called last, when all widgets of the page exist. The submit button was created above without
    // a caption.
    _applySaving();
    return page;
}

QWidget* WarehouseTransferScreen::_buildHistory() {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* page = new QWidget;
    auto* root = new QVBoxLayout(page);
    root->setContentsMargins(14, 10, 14, 12);
    _historyList = new QListWidget(page);
    _historyList->setObjectName(QStringLiteral("transferHistoryList"));
    _historyList->setFrameShape(QFrame::NoFrame);
    _historyList->setSpacing(3);
    _historyList->setStyleSheet(QStringLiteral("QListWidget::item { background: %1; border: 1px solid %2; border-radius: 12px; padding: 10px; }")
                                    .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard)));
    connect(_historyList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int i = item->data(Qt::UserRole).toInt();
        // The index was stored when the list was drawn, so it is checked against the present size
        // of _history before use.
        if (i >= 0 && i < static_cast<int>(_history.size())) {
            showTransferDetail(_history[static_cast<size_t>(i)]);
        }
    });
    root->addWidget(_historyList);
    return page;
}
