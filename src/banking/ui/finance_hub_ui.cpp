#include "banking/ui/finance_hub_ui.h"

#include "l10n/app_localizations.h"
#include "ui_kit/kit_icons.h"

#include <QLabel>
#include <QRegularExpression>
#include <algorithm>

using L = AppLocalizations;

QColor FinanceHubUi::kindAccent(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return QColor(0x0F, 0x76, 0x6E);
    case FinanceAccountKind::Card:
        return QColor(0x4C, 0x6A, 0x9A);
    case FinanceAccountKind::Bank:
        break;
    }
    return QColor(0x2F, 0x6F, 0xED);
}

QString FinanceHubUi::kindWord(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return L::finKindWallet();
    case FinanceAccountKind::Card:
        return L::finKindCard();
    case FinanceAccountKind::Bank:
        break;
    }
    return L::finKindBank();
}

QString FinanceHubUi::kindIcon(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return QStringLiteral("sell");
    case FinanceAccountKind::Card:
        return QStringLiteral("point_of_sale");
    case FinanceAccountKind::Bank:
        break;
    }
    return QStringLiteral("store");
}

QString FinanceHubUi::directionWord(bool incoming) { return incoming ? L::finIncoming() : L::finOutgoing(); }

QString FinanceHubUi::amountPrefix(bool incoming) {
    return incoming ? QStringLiteral("+ ") : QString(QChar(0x2212)) + QLatin1Char(' ');
}

bool FinanceHubUi::isOpaqueId(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return true;
    }
    static const QRegularExpression idLike(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    if (idLike.match(t).hasMatch()) {
        return true;
    }
    if (t.size() < 28) {
        return false;
    }
    return !t.contains(QLatin1Char(' '));
}

QString FinanceHubUi::referenceLabelAr(const QString& code) {
    const QString c = code.trimmed();
    if (c == QLatin1String("sale")) return L::finRefSale();
    if (c == QLatin1String("purchase")) return L::finRefPurchase();
    if (c == QLatin1String("sale_void")) return L::finRefSaleVoid();
    if (c == QLatin1String("purchase_void")) return L::finRefPurchaseVoid();
    if (c == QLatin1String("cheque")) return L::finRefCheque();
    if (c == QLatin1String("expense")) return L::finRefExpense();
    if (c == QLatin1String("adjustment")) return L::finRefAdjustment();
    return c;
}

QString FinanceHubUi::partnerKindLabelAr(const QString& code) {
    const QString c = code.trimmed();
    if (c == QLatin1String("customer")) return L::finPartnerCustomer();
    if (c == QLatin1String("supplier")) return L::finPartnerSupplier();
    return c;
}

QString FinanceHubUi::prettyMeta(const FinanceMovementRow& row) {
    auto t = [](const std::optional<QString>& v) { return v ? v->trimmed() : QString(); };
    const QString type = row.referenceType.value_or(QString());
    const QString referenceId = t(row.referenceId);
    const QString referenceNumber = t(row.referenceNumber);
    const QString partner = t(row.partnerName);
    const QString drawer = t(row.drawerName);
    const QString cheque = t(row.chequeNumber);
    const QString notes = t(row.notes);
    QStringList parts;
    if (!type.isEmpty()) parts << referenceLabelAr(type);
    if (!drawer.isEmpty()) {
        parts << drawer;
    } else if (!partner.isEmpty()) {
        parts << partner;
    }
    if (!cheque.isEmpty() && !isOpaqueId(cheque)) parts << L::finMetaNumber(cheque);
    if (!referenceNumber.isEmpty() && !isOpaqueId(referenceNumber) && referenceNumber != cheque) {
        parts << L::finMetaReference(referenceNumber);
    }
    if (!referenceId.isEmpty() && !isOpaqueId(referenceId)) parts << L::finMetaNumber(referenceId);
    if (!notes.isEmpty()) parts << notes;
    return parts.join(QStringLiteral(" · "));
}

int FinanceHubUi::kpiColumns(int width, int cards) {
    if (width >= 980) {
        return std::clamp(cards, 1, 5);
    }
    return width >= 640 ? 3 : 2;
}

QLabel* FinanceHubUi::iconWell(const QColor& color, const QString& icon, int size, int iconSize, QWidget* parent) {
    auto* well = new QLabel(parent);
    well->setFixedSize(size, size);
    well->setAlignment(Qt::AlignCenter);
    QColor ground = color;
    ground.setAlphaF(0.12);
    well->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); border-radius: 12px;")
                            .arg(ground.red())
                            .arg(ground.green())
                            .arg(ground.blue())
                            .arg(ground.alphaF()));
    well->setPixmap(KitIcons::pixmap(icon, color, iconSize, well->devicePixelRatioF()));
    return well;
}

QString FinanceHubUi::fieldStyle() {
    return QStringLiteral("QLineEdit, QDateEdit { background: white; border: 1px solid #D7DEE8; border-radius: 10px;"
                          " padding: 8px 10px; min-height: 20px; }"
                          "QLineEdit:focus, QDateEdit:focus { border: 2px solid #2563EB; }");
}

QString FinanceHubUi::chipStyle(const QColor& accent) {
    return QStringLiteral("QPushButton { background: white; color: #1F2937; border: 1px solid #D7DEE8;"
                          " border-radius: 14px; padding: 6px 14px; }"
                          "QPushButton:checked { background: %1; color: white; border: 1px solid %1; }")
        .arg(accent.name());
}
