#pragma once

#include "banking/finance_account_kind.h"
#include "banking/finance_movement_row.h"

#include <QColor>
#include <QString>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The shared look and text rules of the finance dialogs: the accent of each
// account kind, the colours and words of a movement's direction, the meta
// line of a movement, and which identifiers are never shown.
class FinanceHubUi {
public:
    static QColor kindAccent(FinanceAccountKind kind);
    static QString kindWord(FinanceAccountKind kind);
    static QString kindIcon(FinanceAccountKind kind);
    // The named colours of the finance screens (see AppStyleColors).
    static QColor incomingColor();
    static QColor outgoingColor();
    static QColor focusBlue();
    static QColor headerBlue();
    static QColor pageBackground();
    static QColor lineColor();
    static QColor fieldLineColor();
    static QColor chosenChipColor();
    static QColor strongText();
    static QColor mutedText();
    // Green or red, arrow down-left or up-right, "وارد" or "صادر".
    static QColor directionColor(bool incoming);
    static QString directionIcon(bool incoming);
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

    // A text with an Arabic letter reads right to left, whatever its first
    // letters (a line that starts with a date); one without (an amount in
    // "SAR", an account or phone number with spaces) reads left to right, so
    // its groups keep their order. directed() adds the mark of that
    // direction; plainText() takes the marks off again.
    static Qt::LayoutDirection textDirection(const QString& text);
    // An outlined push button on the finance pages (period and filter buttons).
    static QString outlinedButtonStyle();
    static QString directed(const QString& text);
    static QString plainText(const QString& shown);

    // Columns of a grid of KPI cards at a width: all cards (1 to 5) from
    // 980 pixels, 3 from 640, else 2.
    static int kpiColumns(int width, int cards);

    // A rounded square with the icon centred, in the colour on its ground
    // (the colour at 12 % unless a background is given).
    static QLabel* iconWell(const QColor& color, const QString& icon, int size = 40, int iconSize = 20,
                            QWidget* parent = nullptr, const QColor& background = QColor());
    // Every labelled input of the finance dialogs: the label inside a white
    // outlined box, an optional grey leading icon, a blue border while the
    // field has the focus.
    static void fieldDecoration(QLineEdit* field, const QString& label, const QString& icon = QString());
    // The same box, denser, with a hint and a leading magnifier by default.
    static void searchDecoration(QLineEdit* field, const QString& hint,
                                 const QString& icon = QStringLiteral("search"));
    // A frameless scroll area over a column on the page background, items
    // 8 pixels apart; column receives the column's layout.
    static QScrollArea* pageColumn(QWidget* parent, const QString& name, const QMargins& margins,
                                   QVBoxLayout*& column);
    // The style sheet of the labelled input fields and chips of the dialogs.
    static QString fieldStyle();
    static QString chipStyle(const QColor& accent);
};
