#pragma once

#include "banking/finance_account_kind.h"
#include "banking/finance_movement_row.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// The shared look and text rules of the finance dialogs: the accent of each
// account kind, the colours and words of a movement's direction, the meta
// line of a movement, and which identifiers are never shown.
class FinanceHubUi {
public:
    static QColor kindAccent(FinanceAccountKind kind);
    static QString kindWord(FinanceAccountKind kind);
    static QString kindIcon(FinanceAccountKind kind);
    static QColor incomingColor() { return QColor(0x15, 0x80, 0x3D); }
    static QColor outgoingColor() { return QColor(0xB9, 0x1C, 0x1C); }
    static QColor focusBlue() { return QColor(0x25, 0x63, 0xEB); }
    static QColor pageBackground() { return QColor(0xF6, 0xF8, 0xFC); }
    static QString directionWord(bool incoming);
    // "+ " or "− " (U+2212).
    static QString amountPrefix(bool incoming);

    // Reference type, drawer or partner, visible cheque number, visible
    // reference number, visible reference id and notes, joined by " · ".
    static QString prettyMeta(const FinanceMovementRow& row);
    // Blank, a UUID, or 28 characters or more without a space.
    static bool isOpaqueId(const QString& text);
    static QString referenceLabelAr(const QString& code);
    static QString partnerKindLabelAr(const QString& code);

    // Columns of a grid of KPI cards at a width: all cards (1 to 5) from
    // 980 pixels, 3 from 640, else 2.
    static int kpiColumns(int width, int cards);

    // A rounded square with the icon centred, in the colour on a pale ground.
    static QLabel* iconWell(const QColor& color, const QString& icon, int size = 40, int iconSize = 20,
                            QWidget* parent = nullptr);
    // The style sheet of the labelled input fields and chips of the dialogs.
    static QString fieldStyle();
    static QString chipStyle(const QColor& accent);
};
