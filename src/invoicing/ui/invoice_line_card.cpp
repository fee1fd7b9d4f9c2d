#include "invoicing/ui/invoice_line_card.h"

#include "invoicing/line_field_text.h"
#include "l10n/app_localizations.h"
#include "ui_kit/select_all_numeric_text_field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Hands the field's text over when it differs from what was written.
void commitOnFinish(QLineEdit* field, const std::function<void(const QString&)>& commit) {
    field->setProperty("lastWrittenText", field->text());
    QObject::connect(field, &QLineEdit::editingFinished, field, [field, commit] {
        const QString text = field->text();
        if (!LineFieldText::userChanged(text, field->property("lastWrittenText").toString())) {
            return;
        }
        field->setProperty("lastWrittenText", text);
        commit(text);
    });
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;"));
    l->setAlignment(Qt::AlignCenter);
    return l;
}
}  // namespace

InvoiceLineCard::InvoiceLineCard(const Values& v, QWidget* parent) : QFrame(parent), _index(v.index) {
    setObjectName(QStringLiteral("invoiceLineCard"));
    setStyleSheet(QStringLiteral("#invoiceLineCard{background:white;border:1px solid #D0D7E2;border-radius:12px;}"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 8, 10, 8);
    root->setSpacing(6);

    auto* top = new QHBoxLayout;
    auto* del = new QToolButton(this);
    del->setObjectName(QStringLiteral("lineCardDelete"));
    del->setText(QStringLiteral("✕"));
    del->setToolTip(L::txLineDeleteTooltip());
    del->setAutoRaise(true);
    del->setStyleSheet(QStringLiteral("color:#DC2626;font-weight:700;"));
    auto* nameBox = new QVBoxLayout;
    auto* name = new QLabel(v.productName, this);
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-weight:700;"));
    nameBox->addWidget(name);
    if (v.canChangeUnit) {
        auto* chip = new QToolButton(this);
        chip->setObjectName(QStringLiteral("lineCardUnitChip"));
        chip->setText(v.unit + QStringLiteral(" ▾"));
        chip->setToolTip(L::txLineUnitChipTooltip());
        chip->setStyleSheet(QStringLiteral("QToolButton{color:#0F766E;background:#E0F2F1;border:1px solid #99D5CF;"
                                           "border-radius:11px;padding:2px 10px;}"));
        connect(chip, &QToolButton::clicked, this, [this] { Q_EMIT unitRequested(_index); });
        nameBox->addWidget(chip, 0, Qt::AlignLeading);
    } else if (!v.unit.isEmpty()) {
        auto* unit = new QLabel(v.unit, this);
        unit->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;"));
        nameBox->addWidget(unit);
    }
    auto* number = new QLabel(QString::number(v.index + 1), this);
    number->setFixedSize(26, 26);
    number->setAlignment(Qt::AlignCenter);
    number->setStyleSheet(QStringLiteral("background:#1E40AF;color:white;border-radius:13px;font-weight:700;"));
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
    total->setStyleSheet(QStringLiteral("color:#DC2626;font-weight:700;"));
    grid->addWidget(total, 1, 2);
    root->addLayout(grid);
    connect(del, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(_index); });
}
