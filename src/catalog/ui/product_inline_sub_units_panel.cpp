/*
 * Edits the smaller units of a product, one card per unit, together with the outer unit's price,
 * cost and quantity. The values live in _cascade; the widgets only mirror it. A user's edit goes
 * to a cascade setter, and if that returns true, syncFromState() usually writes the derived texts
 * back into the fields and report() emits the whole result. When the list of rows changes, the
 * cards are built anew, followed by retranslate() and syncFromState(), in that order, because
 * fresh cards start without texts or values.
 */
#include "catalog/ui/product_inline_sub_units_panel.h"

#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/select_all_numeric_text_field.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
const AppStyleColors& colors() { return AppTheme::instance().colors(); }

// The form field look with a tighter inset, so a card stays low.
QString fieldStyle() {
    // Works on the exact text of the shared style: if its paddings change, replace() finds nothing
    // and the cards silently get the taller inset. The two values go from 12 to 7 and from 11 to
    // 6, so they still differ by one pixel.
    QString s = UiStyleTokens::formFieldStyle();
    s.replace(QStringLiteral("padding: 12px"), QStringLiteral("padding: 7px"));
    s.replace(QStringLiteral("padding: 11px"), QStringLiteral("padding: 6px"));
    return s;
}

QString comboStyle() {
    // The first arg() call fills %1 to %4 by number, whatever their order in the text, so the seed
    // lands in the focus rule; the second fills %5. Border plus padding is 1 + 6 = 2 + 5 = 7
    // pixels vertically, so focus does not move the text.
    return QStringLiteral("QComboBox { background: %2; color: %3; border: 1px solid %4;"
                          " border-radius: %5px; padding: 6px 10px; }"
                          " QComboBox:focus { border: 2px solid %1; padding: 5px 9px; }")
        .arg(AppDesign::rgba(ModuleScreenChrome::seed()), AppDesign::css(colors().fieldBackground),
             AppDesign::css(colors().textStrong), AppDesign::css(colors().fieldLine))
        .arg(AppDesign::borderRadiusControl);
}

// Shapes are drawn on a 24-unit grid at double resolution. For size 18 the pixmap has 36 pixels,
// the scale is 36 / 24 = 1.5 and the pen of 2 units becomes 3 pixels, seen as 1.5 on screen. A
// shape name other than "plus" gives the bin.
QIcon lineIcon(const QString& shape, const QColor& color, int size = 18) {
    QPixmap pm(size * 2, size * 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2.0 * size / 24.0, 2.0 * size / 24.0);
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    if (shape == QLatin1String("plus")) {
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
    } else { // a waste bin
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawLine(QPointF(9, 7), QPointF(10, 4));
        p.drawLine(QPointF(10, 4), QPointF(14, 4));
        p.drawLine(QPointF(14, 4), QPointF(15, 7));
        QPainterPath bin;
        bin.moveTo(6, 7);
        bin.lineTo(7, 20);
        bin.lineTo(17, 20);
        bin.lineTo(18, 7);
        p.drawPath(bin);
        p.drawLine(QPointF(10, 11), QPointF(10, 16));
        p.drawLine(QPointF(14, 11), QPointF(14, 16));
    }
    p.end();
    // Set only after painting: a painter started on a pixmap with ratio 2 would scale its
    // coordinates by 2 once more.
    pm.setDevicePixelRatio(2.0);
    return QIcon(pm);
}

QLabel* smallLabel(QWidget* parent, bool bold = false) {
    auto* l = new QLabel(parent);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    f.setBold(bold);
    l->setFont(f);
    // The bold flag also picks the colour: bold captions get the body colour, the others the muted
    // one used for notes.
    l->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppDesign::css(bold ? colors().textBody : colors().editorTextMuted)));
    return l;
}

// A label above its field, the pair stretching with the row.
QWidget* labelled(QLabel* label, QWidget* field, QWidget* parent, QLabel* note = nullptr) {
    // The box's layout takes over the widgets passed in, so they end up as children of the box
    // whatever parent they were made with.
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    v->addWidget(label);
    v->addWidget(field);
    if (note) {
        v->addWidget(note);
    }
    return box;
}

QLineEdit* rowNumberField(QWidget* parent, const QString& objectName) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(objectName);
    f->setAlignment(Qt::AlignCenter);
    f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Checks only which characters are typed, so an empty field and texts such as "1.2.3" get
    // through; making sense of the text is left to the cascade.
    f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), f));
    f->setStyleSheet(fieldStyle());
    return f;
}

void setTextIfDifferent(QLineEdit* field, const QString& text) {
    // setText() moves the cursor to the end and drops the selection, so writing an unchanged text
    // would disturb the field the user is typing in.
    if (field->text() != text) {
        field->setText(text);
    }
}
} // namespace

ProductInlineSubUnitsPanel::ProductInlineSubUnitsPanel(const ProductInlineSubUnitsConfig& config, QWidget* parent)
    : QWidget(parent), _config(config), _cascade(sourceOf(config)) {
    // Registers the result type so that changed() can also carry it through queued connections;
    // the static runs this for the first panel only.
    static const int registered = qRegisterMetaType<ProductUnitsInlineResult>();
    Q_UNUSED(registered);
    setObjectName(QStringLiteral("productInlineSubUnitsPanel"));
    // The order matters: buildLayout() creates the row layout that rebuildRows() fills, and the
    // last two calls write into widgets made by the first two. No report is sent, so building a
    // panel does not emit changed().
    buildLayout();
    rebuildRows();
    retranslate();
    syncFromState();
    // syncFromState() has to follow, because the default unit names offered in the drop-downs and
    // the notes under the counts are translated there and not in retranslate().
    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this, [this] {
        retranslate();
        syncFromState();
    });
}

InlineSubUnitsSource ProductInlineSubUnitsPanel::sourceOf(const ProductInlineSubUnitsConfig& config) {
    // Filled by position, so the order has to match the fields of InlineSubUnitsSource. The
    // compact flag and the catalogue's unit names stay out; the panel reads those from _config
    // itself.
    return {config.tree, config.stockBarcode, config.stockSalePrice, config.stockCostPrice, config.stockQty};
}

QStringList ProductInlineSubUnitsPanel::defaultUnitNames() {
    // Looked up at each call, so the names follow the current language.
    return {L::invSubUnitsNameSmallCarton(), L::invSubUnitsNameBox(), L::invSubUnitsNameGrain(),
            L::invSubUnitsNamePiece(), L::invSubUnitsNameDozen()};
}

void ProductInlineSubUnitsPanel::buildLayout() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(8);

    auto* header = new QHBoxLayout();
    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("subUnitsTitle"));
    QFont tf = _title->font();
    tf.setBold(true);
    _title->setFont(tf);
    header->addWidget(_title, 1);
    _addButton = new QPushButton(this);
    _addButton->setObjectName(QStringLiteral("subUnitsAdd"));
    _addButton->setCursor(Qt::PointingHandCursor);
    _addButton->setIcon(lineIcon(QStringLiteral("plus"), ModuleScreenChrome::seed()));
    _addButton->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 4px 8px;"
                       " font-weight: 700; } QPushButton:hover { background: %2; border-radius: 8px; }")
            .arg(AppDesign::rgba(ModuleScreenChrome::seed()),
                 AppDesign::rgba(AppDesign::withOpacity(ModuleScreenChrome::seed(), 0.08))));
    header->addWidget(_addButton);
    root->addLayout(header);

    auto* outer = new QHBoxLayout();
    outer->setSpacing(8);
    // Returns the field and hands its label back through the reference, so one call sets two
    // members.
    auto makeOuter = [this](const QString& name, QLabel*& label) {
        auto* field = new SelectAllNumericTextField(this);
        field->setObjectName(name);
        field->setStyleSheet(fieldStyle());
        label = smallLabel(this, true);
        label->setObjectName(name + QStringLiteral("Label"));
        return field;
    };
    _outerPrice = makeOuter(QStringLiteral("subUnitsOuterPrice"), _outerPriceLabel);
    _outerCost = makeOuter(QStringLiteral("subUnitsOuterCost"), _outerCostLabel);
    _outerQty = makeOuter(QStringLiteral("subUnitsOuterQty"), _outerQtyLabel);
    outer->addWidget(labelled(_outerPriceLabel, _outerPrice, this), 1);
    outer->addWidget(labelled(_outerCostLabel, _outerCost, this), 1);
    outer->addWidget(labelled(_outerQtyLabel, _outerQty, this), 1);
    root->addLayout(outer);

    // The price can affect what other fields show, so the panel is synced before the result goes
    // out. If the setter returns false, nothing is refreshed or sent.
    connect(_outerPrice, &SelectAllNumericTextField::changed, this, [this](const QString& text) {
        if (_cascade.setOuterPriceText(text)) {
            syncFromState();
            report();
        }
    });
    connect(_outerCost, &SelectAllNumericTextField::changed, this, [this](const QString& text) {
        if (_cascade.setOuterCostText(text)) {
            syncFromState();
            report();
        }
    });
    // Unlike price and cost, a new quantity is reported without a sync, so the other fields are
    // left as they are.
    connect(_outerQty, &SelectAllNumericTextField::changed, this, [this](const QString& text) {
        if (_cascade.setOuterQtyText(text)) {
            report();
        }
    });

    _hint = smallLabel(this);
    _hint->setObjectName(QStringLiteral("subUnitsHint"));
    _hint->setWordWrap(true);
    root->addWidget(_hint);
    _example = smallLabel(this);
    _example->setObjectName(QStringLiteral("subUnitsExample"));
    _example->setWordWrap(true);
    root->addWidget(_example);

    // Holds only the cards, so rebuildRows() can append to it without disturbing the fields above
    // or the stretch below.
    _rowsLayout = new QVBoxLayout();
    _rowsLayout->setSpacing(8);
    root->addLayout(_rowsLayout);
    root->addStretch(1); // a taller panel keeps its content at the top

    connect(_addButton, &QPushButton::clicked, this, [this] {
        // The return value decides only about the report; the cards are rebuilt in either case.
        const bool tell = _cascade.addRow();
        rebuildRows();
        retranslate();
        syncFromState();
        if (tell) {
            report();
        }
    });
}

// Builds one card whose handlers capture the index by value. The index is right only while the
// rows keep their order and number, which is why adding or removing a row rebuilds the whole set:
// once row 0 is gone, the old card 1 would still edit row 1 instead of row 0. Texts and values
// stay empty until retranslate() and syncFromState() run.
ProductInlineSubUnitsPanel::RowWidgets ProductInlineSubUnitsPanel::makeRow(int index) {
    RowWidgets w;
    const QString n = QString::number(index);
    w.card = new QFrame(this);
    w.card->setObjectName(QStringLiteral("subUnitRow_") + n);
    // Selecting by object name keeps the card's border off the labels inside it, which are frames
    // as well.
    w.card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3;"
                                         " border-radius: 12px; }")
                              .arg(w.card->objectName(), AppDesign::css(colors().surfaceCard),
                                   AppDesign::css(colors().lineCard)));
    auto* v = new QVBoxLayout(w.card);
    v->setContentsMargins(10, 8, 10, 10);
    v->setSpacing(6);

    auto* first = new QHBoxLayout();
    first->setSpacing(8);
    w.name = new QComboBox(w.card);
    w.name->setObjectName(QStringLiteral("subUnitName_") + n);
    w.name->setStyleSheet(comboStyle());
    // Sizes the drop-down for six characters instead of its longest entry, so a long unit name
    // cannot force the card wider.
    w.name->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    w.name->setMinimumContentsLength(6);
    auto* nameLabel = smallLabel(w.card, true);
    nameLabel->setObjectName(QStringLiteral("subUnitNameLabel_") + n);
    auto* nameBox = labelled(nameLabel, w.name, w.card);
    // Keeps the dropdown level with the count field above the note.
    auto* notePad = smallLabel(w.card);
    // A single space is enough to give the label the height of one line of text; an empty row of
    // the same kind sits under the count field.
    notePad->setText(QStringLiteral(" "));
    // The cast relies on labelled() giving its box a QVBoxLayout; another layout type there would
    // break this line.
    static_cast<QVBoxLayout*>(nameBox->layout())->addWidget(notePad);
    first->addWidget(nameBox, 1);

    w.count = rowNumberField(w.card, QStringLiteral("subUnitCount_") + n);
    w.countLabel = smallLabel(w.card, true);
    w.countNote = smallLabel(w.card);
    w.countNote->setObjectName(QStringLiteral("subUnitCountNote_") + n);
    w.countNote->setAlignment(Qt::AlignCenter);
    auto* countBox = labelled(w.countLabel, w.count, w.card, w.countNote);
    countBox->setObjectName(QStringLiteral("subUnitCountBox_") + n);
    first->addWidget(countBox);

    w.remove = new QToolButton(w.card);
    w.remove->setObjectName(QStringLiteral("subUnitRemove_") + n);
    w.remove->setIcon(lineIcon(QStringLiteral("bin"), colors().errorStrong));
    w.remove->setIconSize(QSize(20, 20));
    w.remove->setAutoRaise(true);
    w.remove->setCursor(Qt::PointingHandCursor);
    first->addWidget(w.remove, 0, Qt::AlignVCenter);
    v->addLayout(first);

    auto* second = new QHBoxLayout();
    second->setSpacing(8);
    w.price = rowNumberField(w.card, QStringLiteral("subUnitPrice_") + n);
    w.cost = rowNumberField(w.card, QStringLiteral("subUnitCost_") + n);
    w.priceLabel = smallLabel(w.card, true);
    w.costLabel = smallLabel(w.card, true);
    second->addWidget(labelled(w.priceLabel, w.price, w.card), 1);
    second->addWidget(labelled(w.costLabel, w.cost, w.card), 1);
    v->addLayout(second);

    // textActivated, like textEdited below, fires for the user's actions only. The values that
    // syncFromState() writes therefore do not come back as edits, and no guard flag is needed.
    connect(w.name, &QComboBox::textActivated, this, [this, index](const QString& text) {
        if (_cascade.setRowName(index, text)) {
            syncFromState();
            report();
        }
    });
    // The edited field is synced too, but setTextIfDifferent() leaves it alone as long as the
    // cascade holds the same text, so the cursor stays where the user types.
    connect(w.count, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        if (_cascade.setRowQtyText(index, text)) {
            syncFromState();
            report();
        }
    });
    connect(w.price, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        if (_cascade.setRowPriceText(index, text)) {
            syncFromState();
            report();
        }
    });
    connect(w.cost, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        if (_cascade.setRowCostText(index, text)) {
            syncFromState();
            report();
        }
    });
    connect(w.remove, &QToolButton::clicked, this, [this, index] {
        // The remaining rows may have moved up, so the cards are rebuilt to give their handlers
        // fresh indices. If the cascade refuses the removal, the card stays.
        if (_cascade.removeRow(index)) {
            rebuildRows();
            retranslate();
            syncFromState();
            report();
        }
    });
    return w;
}

// Restores the rule the other methods rely on: _rowWidgets[i] shows _cascade.rows()[i]. It fills
// in neither texts nor values, so callers follow it with retranslate() and syncFromState().
void ProductInlineSubUnitsPanel::rebuildRows() {
    for (RowWidgets& w : _rowWidgets) {
        // Out of the panel at once (its fields must not be found again), but
        // deleted later: it may hold the button whose click is being handled.
        w.card->hide();
        // Losing its parent also takes the card out of _rowsLayout.
        w.card->setParent(nullptr);
        w.card->deleteLater();
    }
    // The entries are bare pointers into cards that are about to be deleted, so they have to go
    // before new ones are added.
    _rowWidgets.clear();
    for (int i = 0; i < int(_cascade.rows().size()); ++i) {
        RowWidgets w = makeRow(i);
        _rowsLayout->addWidget(w.card);
        _rowWidgets.push_back(w);
    }
    // New count fields have no fixed width yet; this gives them the one for the current form.
    applyCompact();
}

void ProductInlineSubUnitsPanel::applyCompact() {
    const int countWidth = _config.compact ? 76 : 120;
    for (RowWidgets& w : _rowWidgets) {
        // The note gets the same fixed width as the field, so a long container name cannot push
        // the box wider; with wrapping off it also stays on one line, level with the blank line
        // under the name.
        w.count->setFixedWidth(countWidth);
        w.countNote->setFixedWidth(countWidth);
        w.countNote->setWordWrap(false);
    }
    // Changes the gap between the panel's main parts only; the space between the cards belongs to
    // _rowsLayout and stays at 8.
    layout()->setSpacing(_config.compact ? 6 : 8);
}

// Writes the fixed captions, some of which contain the outer unit's name. Texts that depend on a
// row's values are left to syncFromState().
void ProductInlineSubUnitsPanel::retranslate() {
    const QString outer = _cascade.outerName();
    _title->setText(L::invSubUnitsTitle());
    _addButton->setText(L::invSubUnitsAdd());
    _outerPriceLabel->setText(L::invSubUnitsOuterSale(outer));
    _outerCostLabel->setText(L::invSubUnitsOuterCost(outer));
    _outerQtyLabel->setText(L::invSubUnitsOuterQty(outer));
    _hint->setText(L::invSubUnitsAutoHint());
    _example->setText(L::invSubUnitsExample());
    for (std::size_t i = 0; i < _rowWidgets.size(); ++i) {
        RowWidgets& w = _rowWidgets[i];
        // RowWidgets has no member for this label, so it is looked up by the object name makeRow()
        // gave it; both places have to build the name from the same prefix and index.
        if (auto* nameLabel = w.card->findChild<QLabel*>(QStringLiteral("subUnitNameLabel_") + QString::number(i))) {
            nameLabel->setText(L::invSubUnitsRowUnit());
        }
        w.countLabel->setText(L::invSubUnitsRowCount());
        w.priceLabel->setText(L::invSalePrice());
        w.costLabel->setText(L::invCostPrice());
        w.remove->setToolTip(L::invSubUnitsRowRemove());
        w.remove->setAccessibleName(L::invSubUnitsRowRemove());
    }
}

// Copies from the cascade to the widgets, not the other way, and touches only fields whose text
// differs. It does not create or remove cards, so after a change in the number of rows
// rebuildRows() has to run first.
void ProductInlineSubUnitsPanel::syncFromState() {
    setTextIfDifferent(_outerPrice, _cascade.outerPriceText());
    setTextIfDifferent(_outerCost, _cascade.outerCostText());
    setTextIfDifferent(_outerQty, _cascade.outerQtyText());
    // The example is a help for an empty panel and disappears with the first row.
    _example->setVisible(_cascade.rows().empty());

    // Worked out once for the whole panel; each row then derives its own choices from this list
    // and its current name.
    const QStringList offered =
        InlineSubUnitsCascade::offeredNames(defaultUnitNames(), _config.catalogUnitNames, _cascade.outerName());
    const auto& rows = _cascade.rows();
    // Bounded by both lists, so a call made while the cards and rows differ in number stays within
    // each of them.
    for (std::size_t i = 0; i < rows.size() && i < _rowWidgets.size(); ++i) {
        const InlineSubDraft& row = rows[i];
        RowWidgets& w = _rowWidgets[i];
        const QStringList choices = InlineSubUnitsCascade::rowNameChoices(row.name, offered);
        QStringList current;
        for (int k = 0; k < w.name->count(); ++k) {
            current << w.name->itemText(k);
        }
        const QString shown = row.name.trimmed();
        // Looks for the trimmed name, ignoring case: with choices "Carton" and "Box", a row named
        // " box " gives index 1. An empty name skips the search and leaves -1, which shows no
        // selection.
        int wanted = -1;
        for (int k = 0; k < choices.size() && !shown.isEmpty(); ++k) {
            if (choices[k].compare(shown, Qt::CaseInsensitive) == 0) {
                wanted = k;
                break;
            }
        }
        // Refills the list only when its entries changed, so a plain change of selection leaves
        // the items alone.
        if (current != choices || w.name->currentIndex() != wanted) {
            // Clearing and refilling move the current index several times; the blocker keeps these
            // steps from being signalled as changes.
            const QSignalBlocker block(w.name);
            if (current != choices) {
                w.name->clear();
                w.name->addItems(choices);
            }
            // Has to come after addItems(), since filling an empty drop-down selects its first
            // entry, which would show a unit for a row without a name.
            w.name->setCurrentIndex(wanted);
        }
        setTextIfDifferent(w.count, row.qtyText);
        setTextIfDifferent(w.price, row.priceText);
        setTextIfDifferent(w.cost, row.costText);
        // Set here and not in retranslate(), because renaming a row runs only syncFromState() and
        // the note has to follow.
        w.countNote->setText(L::invSubUnitsRowIn(_cascade.containerNameOfRow(int(i))));
    }
}

// Sends the complete result each time and not just the part that changed, so a listener can
// replace what it holds.
void ProductInlineSubUnitsPanel::report() { emit changed(_cascade.result()); }

void ProductInlineSubUnitsPanel::setConfiguration(const ProductInlineSubUnitsConfig& config) {
    // Compared before _config is overwritten; afterwards both sides would be equal.
    const bool compactChanged = config.compact != _config.compact;
    // Stored before the calls below, because applyCompact() and syncFromState() read the compact
    // flag and the catalogue names from it.
    _config = config;
    const InlineSubUnitsCascade::ConfigurationChange change = _cascade.setSource(sourceOf(config));
    if (change.rebuilt) {
        // This already ends in applyCompact(), so a change of form needs its own call only when
        // the rows were kept.
        rebuildRows();
        retranslate();
    } else if (compactChanged) {
        applyCompact();
    }
    // Runs even if nothing was rebuilt, because the catalogue's unit names may have changed and
    // the drop-downs have to offer them.
    syncFromState();
    // Sent only when the cascade asks for it. A report on each call could loop with an owner that
    // answers changed() by setting the configuration again.
    if (change.report) {
        report();
    }
}
