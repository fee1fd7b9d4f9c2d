#pragma once

#include <QColor>

// Colours of the invoice editor and the returns desk in a sales and a
// purchases variant, and a few neutral list colours, all derived from the
// seed colour in force when they are read. The flag methods take true for
// the sales side and false for the purchases side.
class ModuleScreenChrome {
public:
    // mix(a, b, t): each of alpha, red, green and blue moved t of the way.
    static QColor mix(const QColor& a, const QColor& b, double t);
    // Lightness (HSL) reduced by 0.28, clamped to 0..1.
    static QColor darken(const QColor& c);

    static QColor seed();
    static QColor purchasesBase(); // mix(S, black, 0.22)

    static QColor invoiceAccent(bool sales);
    static QColor invoiceSoftTint(bool sales);
    static QColor invoiceTableHeaderBg(bool sales);
    static QColor invoiceActionSoft(bool sales);
    static QColor invoiceRibbonFg(bool sales);
    static QColor invoiceRibbonActiveBg(bool sales);
    static QColor invoiceFooterChipBorder(bool sales);
    static QColor invoiceFooterBg(bool sales);
    static QColor invoiceFieldShell(bool sales);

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
