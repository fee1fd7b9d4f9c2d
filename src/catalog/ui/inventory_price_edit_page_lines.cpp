/*
 * Builds the widgets that show one line of the working list, either as a table row under a shared
 * header or as a card. Both forms fill their fields from the texts in the Line and write each edit
 * straight back, so a view can be deleted and rebuilt without losing input. The builders also
 * store the position label and the quantity field in the Line, while the caller stores the
 * returned widget as its view. Callbacks hold the Line weakly, so a widget does not keep a removed
 * line alive.
 */
#include "catalog/ui/inventory_price_edit_page.h"

#include "catalog/ui/price_edit_labels.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Shared by header and rows: both columns have a fixed width, so the stretching columns between
// them line up.
constexpr int kPriceEditRemoveColumnWidth = 44;
constexpr int kPriceEditPositionColumnWidth = 36;

// Digits and the point only: no sign, no comma.
QValidator* priceEditNumericFilter(QObject* parent) {
    // Limits the characters, not the form: an empty text, "." or "1.2.3" all pass here. Whether
    // the text is a usable number is decided when the line is read for saving.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), parent);
}
} // namespace

// ---------------------------------------------------------- line views --

QWidget* InventoryPriceEditPage::_buildTableHeader() {
    // Margins, spacing and the stretch factors 3, 2, 2 and 2 repeat those of _buildTableRow.
    // Change them in both places, or the titles drift away from their columns.
    auto* header = new QFrame(_linesHost);
    header->setObjectName(QStringLiteral("priceEditTableHeader"));
    header->setStyleSheet(QStringLiteral("#priceEditTableHeader { background: %1; border-radius: 8px; }")
                              .arg(AppDesign::css(AppTheme::instance().colors().catalogTableHeader)));
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(8, 8, 8, 8);
    h->setSpacing(8);
    auto* number = PriceEditLabels::bold(L::priceEditColNumber(), header);
    number->setFixedWidth(kPriceEditPositionColumnWidth);
    h->addWidget(number);
    h->addWidget(PriceEditLabels::bold(L::priceEditColProduct(), header), 3);
    h->addWidget(PriceEditLabels::bold(L::invSalePrice(), header), 2);
    h->addWidget(PriceEditLabels::bold(L::invCostPrice(), header), 2);
    // The rows make the same permission check, so header and rows have the same number of columns.
    if (_showQuantity()) {
        auto* qty = PriceEditLabels::bold(L::priceEditQuantityLabel(), header);
        qty->setObjectName(QStringLiteral("priceEditQuantityHeader"));
        h->addWidget(qty, 2);
    }
    // Stands in for the remove button, which has no title.
    auto* spacer = new QWidget(header);
    spacer->setFixedWidth(kPriceEditRemoveColumnWidth);
    h->addWidget(spacer);
    return header;
}

// Makes a number field that reports each new text to onEdit. The field has no parent yet, so the
// caller must put it into a row or box that will own it.
QLineEdit* InventoryPriceEditPage::_numField(const QString& text, const QString& objectName,
                                             std::function<void(const QString&)> onEdit) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* field = new QLineEdit(text);
    field->setObjectName(objectName);
    field->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    field->setValidator(priceEditNumericFilter(field));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setMinimumHeight(34);
    field->setMinimumWidth(70);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 0 6px; "
                                        "background: %2; } QLineEdit:focus { border: 1.4px solid %3; }")
                             .arg(AppDesign::css(colors.fieldLine), AppDesign::css(colors.fieldBackground),
                                  AppDesign::css(colors.catalogAccent)));
    // Connected after the starting text is set, so building a field reports nothing. textChanged,
    // unlike textEdited, also fires when code sets the text, which keeps the Line in step in that
    // case too.
    connect(field, &QLineEdit::textChanged, field, [onEdit](const QString& t) { onEdit(t); });
    return field;
}

// Like the number fields, the button is returned without a parent and the caller gives it one.
QPushButton* InventoryPriceEditPage::_removeButton(const LinePtr& line) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* remove = new QPushButton;
    remove->setObjectName(QStringLiteral("lineRemove"));
    remove->setIcon(KitIcons::icon(QStringLiteral("delete_outline"), colors.errorText, 20));
    remove->setToolTip(L::priceEditRemoveTooltip());
    remove->setFlat(true);
    // Four pixels narrower than its column: 40 of 44.
    remove->setFixedSize(kPriceEditRemoveColumnWidth - 4, 34);
    std::weak_ptr<Line> weak = line;
    connect(remove, &QPushButton::clicked, this, [this, weak]() {
        // The locked pointer keeps the Line alive while _removeLine erases the list's own
        // reference. If the Line is already gone, the click does nothing.
        if (LinePtr l = weak.lock()) {
            _removeLine(l);
        }
    });
    return remove;
}

// Sets line->position, and line->quantityField when there is one, but leaves line->view and the
// insertion into the list to the caller. Columns must come in the same order as in
// _buildTableHeader.
QWidget* InventoryPriceEditPage::_buildTableRow(const LinePtr& line, int position) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* row = new QFrame(_linesHost);
    row->setObjectName(QStringLiteral("priceEditRow"));
    row->setStyleSheet(
        QStringLiteral("#priceEditRow { border-bottom: 1px solid %1; }").arg(AppDesign::css(colors.lineSoft)));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 6, 8, 6);
    h->setSpacing(8);
    line->position = new QLabel(QString::number(position), row);
    line->position->setObjectName(QStringLiteral("linePosition"));
    PriceEditLabels::alignStart(line->position);
    line->position->setFixedWidth(kPriceEditPositionColumnWidth);
    h->addWidget(line->position);

    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    auto* name = PriceEditLabels::bold(line->data.name, row);
    name->setObjectName(QStringLiteral("lineName"));
    name->setToolTip(line->data.name);
    name->setMinimumWidth(40);
    // With the Ignored policy a long name does not widen its column; the width follows from the
    // stretch factor, with a minimum of 40 pixels. The tooltip carries the full name.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(name);
    if (!line->data.barcode.isEmpty()) {
        auto* barcode = PriceEditLabels::smallGrey(line->data.barcode, row);
        barcode->setObjectName(QStringLiteral("lineBarcode"));
        barcode->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        names->addWidget(barcode);
    }
    h->addLayout(names, 3);

    std::weak_ptr<Line> weak = line;
    // Keeps the text exactly as typed, even when it is not yet a number, so "12." survives a
    // layout change.
    auto* sale = _numField(line->saleText, QStringLiteral("lineSale"), [weak](const QString& t) {
        if (auto l = weak.lock()) l->saleText = t;
    });
    auto* cost = _numField(line->costText, QStringLiteral("lineCost"), [weak](const QString& t) {
        if (auto l = weak.lock()) l->costText = t;
    });
    sale->setParent(row);
    cost->setParent(row);
    h->addWidget(sale, 2);
    h->addWidget(cost, 2);
    if (_showQuantity()) {
        // A service has no quantity to edit. The note takes the same stretch of 2 as the field
        // would, so the columns stay aligned, and quantityField stays null.
        if (line->data.isService) {
            auto* note = PriceEditLabels::smallGrey(L::invQtyDisabledService(), row);
            note->setObjectName(QStringLiteral("lineServiceNoQty"));
            note->setWordWrap(true);
            note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            h->addWidget(note, 2);
        } else {
            line->quantityField = _numField(line->quantityText, QStringLiteral("lineQty"), [weak](const QString& t) {
                if (auto l = weak.lock()) l->quantityText = t;
            });
            line->quantityField->setParent(row);
            h->addWidget(line->quantityField, 2);
        }
    }
    QPushButton* remove = _removeButton(line);
    remove->setParent(row);
    h->addWidget(remove);
    return row;
}

// Puts a small label above the field and takes ownership of the field by making it a child of the
// box. The box itself has no parent until the caller adds it to a layout.
QWidget* InventoryPriceEditPage::_labelledField(const QString& label, QLineEdit* field) {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(PriceEditLabels::smallGrey(label, box));
    field->setParent(box);
    v->addWidget(field);
    return box;
}

// Builds the narrow form of a line. The returned widget is a holder around the card, not the card,
// so hiding or deleting line->view also takes away the gap below it.
QWidget* InventoryPriceEditPage::_buildLineCard(const LinePtr& line, int position) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* card = new QFrame(_linesHost);
    card->setObjectName(QStringLiteral("priceEditCard"));
    card->setStyleSheet(QStringLiteral("#priceEditCard { border: 1px solid %1; border-radius: 12px; "
                                       "background: %2; }")
                            .arg(AppDesign::css(colors.lineCard), AppDesign::css(colors.surfaceCard)));
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(10, 8, 10, 10);
    outer->setSpacing(6);

    auto* top = new QHBoxLayout;
    QPushButton* remove = _removeButton(line);
    remove->setParent(card);
    top->addWidget(remove, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    auto* name = PriceEditLabels::bold(line->data.name, card);
    name->setObjectName(QStringLiteral("lineName"));
    name->setWordWrap(true);
    // Caps the wrapped name at two text lines plus 2 pixels: with a line spacing of 17 that is 36
    // pixels.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(name);
    if (!line->data.barcode.isEmpty()) {
        auto* barcode = PriceEditLabels::smallGrey(line->data.barcode, card);
        barcode->setObjectName(QStringLiteral("lineBarcode"));
        names->addWidget(barcode);
    }
    top->addLayout(names, 1);
    line->position = new QLabel(QString::number(position), card);
    line->position->setObjectName(QStringLiteral("linePosition"));
    line->position->setAlignment(Qt::AlignCenter);
    // A square of 28 with a corner radius of 14, half its side, is drawn as a circle; change both
    // together.
    line->position->setFixedSize(28, 28);
    line->position->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: 14px; font-weight: 600;")
            .arg(AppDesign::css(colors.catalogAccent), AppDesign::css(colors.onAccent)));
    top->addWidget(line->position, 0, Qt::AlignTop);
    outer->addLayout(top);

    std::weak_ptr<Line> weak = line;
    auto* prices = new QHBoxLayout;
    prices->setSpacing(8);
    // The fields carry the same object names as in the table row, so a lookup by name works in
    // both layouts.
    prices->addWidget(_labelledField(L::invSalePrice(), _numField(line->saleText, QStringLiteral("lineSale"),
                                                                   [weak](const QString& t) {
                                                                       if (auto l = weak.lock()) l->saleText = t;
                                                                   })),
                      1);
    prices->addWidget(_labelledField(L::invCostPrice(), _numField(line->costText, QStringLiteral("lineCost"),
                                                                   [weak](const QString& t) {
                                                                       if (auto l = weak.lock()) l->costText = t;
                                                                   })),
                      1);
    outer->addLayout(prices);
    // For a service the card leaves the quantity out without a note, since no columns have to line
    // up here.
    if (_showQuantity() && !line->data.isService) {
        line->quantityField = _numField(line->quantityText, QStringLiteral("lineQty"), [weak](const QString& t) {
            if (auto l = weak.lock()) l->quantityText = t;
        });
        outer->addWidget(_labelledField(L::priceEditQuantityLabel(), line->quantityField));
    }
    // Cards stand apart from each other.
    auto* holder = new QWidget(_linesHost);
    holder->setObjectName(QStringLiteral("priceEditCardHolder"));
    auto* hv = new QVBoxLayout(holder);
    // The list layout has a spacing of 0, so this bottom margin of 8 makes the gap between cards.
    hv->setContentsMargins(0, 0, 0, 8);
    // The card was created as a child of the list host and moves into the holder here, which then
    // owns it.
    card->setParent(holder);
    hv->addWidget(card);
    return holder;
}
