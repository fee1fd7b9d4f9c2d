/*
 * Builds a card from one set of values and reports what the user does with it as signals carrying
 * the line's index. The card changes no invoice data itself: an edited field passes on its raw
 * text, and the receiver has to parse it. Quantity and price go through commitOnFinish, which
 * filters out edits that changed nothing, while a tap on the name is recognised in eventFilter and
 * asks for the same unit choice as the chip.
 */
#include "invoicing/ui/invoice_line_card.h"

#include "invoicing/line_field_text.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/select_all_numeric_text_field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Hands the field's text over when it differs from what was written.
void commitOnFinish(QLineEdit* field, const std::function<void(const QString&)>& commit) {
    // The text already in the field is the starting point for the comparison, so the field must be
    // filled before this is called; otherwise the first time it loses the focus would look like an
    // edit. The value lives on the field as a property and goes with it.
    field->setProperty("lastWrittenText", field->text());
    QObject::connect(field, &QLineEdit::editingFinished, field, [field, commit] {
        const QString text = field->text();
        if (!LineFieldText::userChanged(text, field->property("lastWrittenText").toString())) {
            return;
        }
        // Stored before `commit` runs, because editingFinished can come twice for one edit, on
        // Enter and again when the focus leaves. If "2" becomes "3", Enter commits "3"; the later
        // signal then compares "3" with "3" instead of with "2".
        field->setProperty("lastWrittenText", text);
        commit(text);
    });
}

QLabel* caption(const QString& text, QWidget* parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color:%1;font-size:11px;")
                         .arg(AppDesign::css(colors.textMuted)));
    l->setAlignment(Qt::AlignCenter);
    return l;
}
}  // namespace

// The index is fixed for the card's lifetime. When lines are removed or reordered, the cards have
// to be built again, or their signals would point at the wrong line.
InvoiceLineCard::InvoiceLineCard(const Values& v, QWidget* parent) : QFrame(parent), _index(v.index) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("invoiceLineCard"));
    setStyleSheet(QStringLiteral("#invoiceLineCard{background:%1;border:1px solid %2;border-radius:12px;}")
                      .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.chipLine)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 8, 10, 8);
    root->setSpacing(6);

    auto* top = new QHBoxLayout;
    auto* del = new QToolButton(this);
    del->setObjectName(QStringLiteral("lineCardDelete"));
    del->setText(QStringLiteral("✕"));
    del->setToolTip(L::txLineDeleteTooltip());
    del->setAutoRaise(true);
    del->setStyleSheet(QStringLiteral("color:%1;font-weight:700;")
                           .arg(AppDesign::css(colors.deleteAction)));
    auto* nameBox = new QVBoxLayout;
    _name = new QLabel(v.productName, this);
    _name->setObjectName(QStringLiteral("lineCardName"));
    _name->setWordWrap(true);
    _name->setStyleSheet(QStringLiteral("font-weight:700;"));
    nameBox->addWidget(_name);
    // There are three cases: a changeable unit gets a chip and a name that can be tapped, a fixed
    // unit gets a plain label, and an empty fixed unit gets nothing.
    if (v.canChangeUnit) {
        _name->setCursor(Qt::PointingHandCursor);
        // QLabel has no clicked signal, so taps on the name are picked up by this card's event
        // filter. A card with a fixed unit installs none.
        _name->installEventFilter(this);
        auto* chip = new QToolButton(this);
        chip->setObjectName(QStringLiteral("lineCardUnitChip"));
        chip->setText(v.unit + QStringLiteral(" ▾"));
        chip->setToolTip(L::txLineUnitChipTooltip());
        chip->setStyleSheet(QStringLiteral("QToolButton{color:%1;background:%2;border:1px solid %3;"
                                           "border-radius:11px;padding:2px 10px;}")
                                .arg(AppDesign::css(colors.unitChipText), AppDesign::css(colors.unitChipFill),
                                     AppDesign::css(colors.unitChipLine)));
        connect(chip, &QToolButton::clicked, this, [this] { Q_EMIT unitRequested(_index); });
        // The alignment keeps the chip at its own width on the leading side, instead of stretching
        // across the name column.
        nameBox->addWidget(chip, 0, Qt::AlignLeading);
    } else if (!v.unit.isEmpty()) {
        auto* unit = new QLabel(v.unit, this);
        unit->setStyleSheet(QStringLiteral("color:%1;font-size:11px;")
                                .arg(AppDesign::css(colors.textMuted)));
        nameBox->addWidget(unit);
    }
    // People count from one, the signals from zero: the card with index 0 shows 1 but reports 0.
    auto* number = new QLabel(QString::number(v.index + 1), this);
    // A square of 26 with a corner radius of 13 comes out as a circle, so the two numbers have to
    // change together.
    number->setFixedSize(26, 26);
    number->setAlignment(Qt::AlignCenter);
    number->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:13px;font-weight:700;")
                              .arg(AppDesign::css(colors.lineNumberBadge), AppDesign::css(colors.onAccent)));
    top->addWidget(del);
    top->addLayout(nameBox, 1);
    top->addWidget(number);
    root->addLayout(top);

    auto* grid = new QGridLayout;
    grid->addWidget(caption(L::txLinesColQty(), this), 0, 0);
    grid->addWidget(caption(L::txLinesColPrice(), this), 0, 1);
    grid->addWidget(caption(L::txLinesColTotal(), this), 0, 2);
    _qty = new SelectAllNumericTextField(this);
    _qty->setObjectName(QStringLiteral("lineCardQty"));
    _qty->setFixedWidth(120);
    _qty->setText(v.quantityText);
    grid->addWidget(_qty, 1, 0, Qt::AlignCenter);
    commitOnFinish(_qty, [this](const QString& t) { Q_EMIT quantityCommitted(_index, t); });
    // Without an editable price there is only a label, `_price` stays null and priceField()
    // returns null, so callers must check it.
    if (v.priceEditable) {
        _price = new SelectAllNumericTextField(this);
        _price->setObjectName(QStringLiteral("lineCardPrice"));
        _price->setFixedWidth(100);
        _price->setText(v.priceText);
        grid->addWidget(_price, 1, 1, Qt::AlignCenter);
        commitOnFinish(_price, [this](const QString& t) { Q_EMIT priceCommitted(_index, t); });
    } else {
        auto* price = new QLabel(v.priceText, this);
        price->setAlignment(Qt::AlignCenter);
        grid->addWidget(price, 1, 1);
    }
    auto* total = new QLabel(v.totalText, this);
    total->setAlignment(Qt::AlignCenter);
    total->setStyleSheet(QStringLiteral("color:%1;font-weight:700;")
                             .arg(AppDesign::css(colors.lineCardTotal)));
    grid->addWidget(total, 1, 2);
    root->addLayout(grid);
    // The receiver runs while this button's click is still being handled, so a card removed in
    // response has to go through deleteLater and not be deleted at once.
    connect(del, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(_index); });
}

bool InvoiceLineCard::eventFilter(QObject* watched, QEvent* event) {
    // A press on the name and its release there make a tap; the press is
    // taken so that the release comes back to the name.
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (watched == _name && (press || event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the left button makes a tap; the others get the frame's normal handling.
        if (mouse->button() != Qt::LeftButton) {
            return QFrame::eventFilter(watched, event);
        }
        if (press) {
            return true;
        }
        // The position is relative to the name, so its own rectangle is the test. On a name 200
        // wide, a release at x = 210 falls outside: no unit choice is requested, which lets the
        // user back out by dragging away, yet the event is still consumed.
        if (_name->rect().contains(mouse->position().toPoint())) {
            Q_EMIT unitRequested(_index);
        }
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
