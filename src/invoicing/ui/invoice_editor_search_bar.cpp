/*
 * Lays out one band with the product search field, the add-product and browse-panel buttons, the
 * partner picker and a chip naming the invoice being edited. The band makes no decisions of its
 * own: the scan icon and both buttons are passed on as signals, and the owner sets the browse
 * button and the chip through the methods at the end. The partner picker works on the state passed
 * in by reference, so that state must outlive the band.
 */
#include "invoicing/ui/invoice_editor_search_bar.h"

#include "invoicing/ui/invoice_editor_styles.h"
#include "invoicing/ui/partner_picker_block.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/ui_style_tokens.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using L = AppLocalizations;

// Builds the children once, with colours read from the current theme and written into fixed style
// sheets. The side chooses the accent used for the scan icon and the focused field's border.
InvoiceEditorSearchBar::InvoiceEditorSearchBar(PartnerPickerState& partners, DocumentSide side,
                                               bool readOnlyPartner, QWidget* overlayHost, QWidget* parent)
    : QFrame(parent) {
    const QColor accent = ModuleScreenChrome::invoiceAccent(side);
    const AppStyleColors& colors = AppTheme::instance().colors();
    InvoiceEditorStyles::paintBand(
        this, QStringLiteral("invoiceEditorSearchBar"),
        QStringLiteral("background:%1;").arg(AppDesign::css(colors.invoiceSearchBand)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("editorProductSearch"));
    _field->setPlaceholderText(L::txSearchProductBarcodeHint());
    _field->setClearButtonEnabled(true);
    _field->setMinimumHeight(38);
    _field->setStyleSheet(
        QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:10px;"
                       "padding:4px 10px;font-size:14px;}QLineEdit:focus{border:1.6px solid %3;}")
            .arg(AppDesign::css(colors.fieldBackground), AppDesign::css(colors.lineControl),
                 AppDesign::css(accent)));
    // The scanner icon at the field's start runs the quick add; the search
    // icon at its end only marks the field.
    QAction* scanAction =
        _field->addAction(KitIcons::icon(QStringLiteral("barcode"), accent, 20), QLineEdit::LeadingPosition);
    scanAction->setObjectName(QStringLiteral("editorSearchScanAction"));
    scanAction->setToolTip(QStringLiteral("F3 — ") + L::txSearchProductField());
    _field->addAction(KitIcons::icon(QStringLiteral("search"), colors.textFaint, 20),
                      QLineEdit::TrailingPosition);
    _addProductButton = new QPushButton(KitIcons::icon(QStringLiteral("add"), colors.onAccent, 18),
                                        L::txEditorAddProductButton(), this);
    _addProductButton->setObjectName(QStringLiteral("editorAddProductButton"));
    UiStyleTokens::applyPrimaryButtonStyle(_addProductButton);
    // Without this, Enter inside a dialog could trigger the button, as Qt makes push buttons there
    // auto-default.
    _addProductButton->setAutoDefault(false);
    // Clicking the button leaves the keyboard focus where it was, so typing in the search field
    // can go on; the browse button below does the same.
    _addProductButton->setFocusPolicy(Qt::NoFocus);
    _showPanelButton = new QPushButton(L::txShowProductBrowsePanel(), this);
    _showPanelButton->setObjectName(QStringLiteral("editorShowBrowsePanel"));
    UiStyleTokens::applyOutlinedButtonStyle(_showPanelButton);
    _showPanelButton->setAutoDefault(false);
    _showPanelButton->setFocusPolicy(Qt::NoFocus);
    auto* divider = new QFrame(this);
    divider->setFixedSize(1, 30);
    divider->setStyleSheet(QStringLiteral("background:%1;").arg(AppDesign::css(colors.lineControl)));
    _partnerBlock = new PartnerPickerBlock(partners, side, readOnlyPartner, overlayHost, this);
    _editingChip = new QLabel(this);
    _editingChip->setObjectName(QStringLiteral("editorEditingChip"));
    _editingChip->setStyleSheet(
        QStringLiteral("background:%1;color:%2;border-radius:10px;padding:4px 10px;"
                       "font-weight:700;")
            .arg(AppDesign::css(colors.editingChipFill), AppDesign::css(colors.editingChipText)));
    // Hidden until showEditingChip is called, so a new invoice shows no chip.
    _editingChip->hide();
    // The field and the partner block share the spare width 6 to 5: with 1100 pixels between them
    // and no size limit in the way, they get 600 and 500. The other widgets keep their natural
    // width.
    row->addWidget(_field, 6);
    row->addWidget(_addProductButton);
    row->addWidget(_showPanelButton);
    row->addWidget(divider);
    row->addWidget(_partnerBlock, 5);
    row->addWidget(_editingChip);
    connect(scanAction, &QAction::triggered, this, [this] { Q_EMIT scanActionTriggered(); });
    connect(_addProductButton, &QPushButton::clicked, this, [this] { Q_EMIT addProductRequested(); });
    connect(_showPanelButton, &QPushButton::clicked, this, [this] { Q_EMIT browseToggleRequested(); });
}

// The two flags are independent: the caption follows panelShown even while the button is hidden,
// so it is right when the button appears.
void InvoiceEditorSearchBar::setBrowseToggle(bool visible, bool panelShown) {
    _showPanelButton->setVisible(visible);
    _showPanelButton->setText(panelShown ? L::txEditorHideProductsPanel() : L::txShowProductBrowsePanel());
}

void InvoiceEditorSearchBar::showEditingChip(const QString& text) {
    // The text is set before the chip is shown, so an older number does not appear first.
    _editingChip->setText(text);
    _editingChip->show();
}

void InvoiceEditorSearchBar::hideEditingChip() { _editingChip->hide(); }
