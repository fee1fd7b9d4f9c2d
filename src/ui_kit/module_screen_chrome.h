#pragma once

#include "foundation/document_side.h"

#include <QColor>

// Colours of the invoice editor and the returns desk in a sales and a
// purchases variant, and a few neutral list colours, all derived from the
// seed colour in force when they are read. The invoice methods take the
// document's side.
class ModuleScreenChrome {
public:
    // mix(a, b, t): each of alpha, red, green and blue moved t of the way.
    static QColor mix(const QColor& a, const QColor& b, double t);
    // Lightness (HSL) reduced by 0.28, clamped to 0..1.
    static QColor darken(const QColor& c);

    static QColor seed();
    static QColor purchasesBase(); // mix(S, black, 0.22)

    static QColor invoiceAccent(DocumentSide side);
    static QColor invoiceSoftTint(DocumentSide side);
    static QColor invoiceTableHeaderBg(DocumentSide side);
    static QColor invoiceActionSoft(DocumentSide side);
    static QColor invoiceRibbonFg(DocumentSide side);
    static QColor invoiceRibbonActiveBg(DocumentSide side);
    static QColor invoiceFooterChipBorder(DocumentSide side);
    static QColor invoiceFooterBg(DocumentSide side);
    static QColor invoiceFieldShell(DocumentSide side);

    static QColor neutralBody() { return salesSoftTint(); }
    static QColor salesSoftTint();
    static QColor purchasesSoftTint();
    static QColor salesTableHeader();
    static QColor purchasesTableHeader();
    static QColor salesActionSoft();
    static QColor purchasesActionSoft();
    static QColor salesFooterChipBorder();
    static QColor purchasesFooterChipBorder();
    static QColor salesFooterBar();
    static QColor purchasesFooterBar();

    static QColor neutralList();
    static QColor customersTableSelectedBg() { return neutralList(); }
    static QColor purchasesTopActionIcon();
};
