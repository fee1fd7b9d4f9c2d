/*
 * Works out which controls and menu entries an invoice editor offers, and the texts and badge that
 * go with its state. The two list builders read the same Inputs and append in display order, so
 * moving a push_back moves the control on screen. Menu entries travel as words: menuValue writes
 * one and menuEntryOf reads it back. The two change methods take a picker's answer and the current
 * choice and report only a real difference. Nothing is stored between calls.
 */
#include "invoicing/invoice_editor_toolbar_model.h"
#include "l10n/built_in_name_text.h"

#include "l10n/app_localizations.h"

using L = AppLocalizations;

// A purchase with one warehouse and no permissions gets date, drafts, archive and ribbon; the
// other controls each need their own condition.
std::vector<InvoiceEditorToolbarModel::Control> InvoiceEditorToolbarModel::toolbarControls(const Inputs& in) {
    std::vector<Control> c{Control::date};
    if (in.warehouseCount >= 2) {
        c.push_back(Control::warehouse);
    }
    c.push_back(Control::drafts);
    if (in.side == DocumentSide::Sale && in.allowPriceQuotes) {
        c.push_back(Control::quotePair);
    }
    // One list is enough here, while warehouses need two, because the base price is already a
    // second choice beside it.
    if (in.side == DocumentSide::Sale && in.priceListCount >= 1) {
        c.push_back(Control::priceList);
    }
    c.push_back(Control::archive);
    c.push_back(Control::ribbon);
    if (in.canCreateReturns) {
        c.push_back(Control::returns);
    }
    if (in.allowAddBalanceFromTransaction) {
        c.push_back(Control::settlement);
    }
    return c;
}

// Unlike the bar, the menu offers edit, which depends on canModifyInvoices alone and so appears
// for sales and purchases alike.
std::vector<InvoiceEditorToolbarModel::MenuEntry> InvoiceEditorToolbarModel::menuEntries(const Inputs& in) {
    std::vector<MenuEntry> e{MenuEntry::draft, MenuEntry::ribbon, MenuEntry::archive};
    if (in.side == DocumentSide::Sale && in.allowPriceQuotes) {
        e.push_back(MenuEntry::quoteMode);
    }
    if (in.canModifyInvoices) {
        e.push_back(MenuEntry::edit);
    }
    if (in.canCreateReturns) {
        e.push_back(MenuEntry::returnPick);
    }
    if (in.allowAddBalanceFromTransaction) {
        e.push_back(MenuEntry::settle);
    }
    e.push_back(MenuEntry::addProduct);
    return e;
}

QString InvoiceEditorToolbarModel::menuValue(MenuEntry entry) {
    switch (entry) {
    case MenuEntry::draft:
        return QStringLiteral("draft");
    case MenuEntry::ribbon:
        return QStringLiteral("ribbon");
    case MenuEntry::archive:
        return QStringLiteral("archive");
    case MenuEntry::quoteMode:
        return QStringLiteral("quote_mode");
    case MenuEntry::edit:
        return QStringLiteral("edit");
    case MenuEntry::returnPick:
        return QStringLiteral("return_pick");
    case MenuEntry::settle:
        return QStringLiteral("settle");
    case MenuEntry::addProduct:
        return QStringLiteral("add_product");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // checks enum switches can point out a new entry that lacks a word.
    return QString();
}

std::optional<InvoiceEditorToolbarModel::MenuEntry> InvoiceEditorToolbarModel::menuEntryOf(const QString& value) {
    // A new entry has to be added to this list too, or its word would be written by menuValue but
    // never read back.
    for (MenuEntry e : {MenuEntry::draft, MenuEntry::ribbon, MenuEntry::archive, MenuEntry::quoteMode, MenuEntry::edit,
                        MenuEntry::returnPick, MenuEntry::settle, MenuEntry::addProduct}) {
        if (menuValue(e) == value) {
            return e;
        }
    }
    return std::nullopt;
}

QString InvoiceEditorToolbarModel::ribbonMenuText(const Inputs& in) {
    // The side is tested before the quote flow, so a purchase keeps the purchase wording even with
    // priceQuoteFlow set.
    if (in.side == DocumentSide::Purchase) {
        return in.ribbonShown ? L::txEditorMenuHidePurchaseRibbon() : L::txEditorMenuShowPurchaseRibbon();
    }
    if (in.priceQuoteFlow) {
        return in.ribbonShown ? L::txEditorMenuHideQuotesRibbon() : L::txEditorMenuShowQuotesRibbon();
    }
    return in.ribbonShown ? L::txEditorMenuHideSalesRibbon() : L::txEditorMenuShowSalesRibbon();
}

QString InvoiceEditorToolbarModel::dateChipLabel(bool allowEditDate, const QDate& date) {
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    return allowEditDate ? L::txEditorDateChipEditable(day) : L::txEditorDateChipFixed(day);
}

QString InvoiceEditorToolbarModel::dateChipTooltip(bool allowEditDate) {
    return allowEditDate ? L::txEditorDateChipEditableTooltip() : L::txEditorDateChipFixedTooltip();
}

QString InvoiceEditorToolbarModel::selectedWarehouseLabel(const std::vector<WarehouseRow>& warehouses,
                                                          const std::optional<QString>& selected) {
    const QString id = selected.value_or(QString());
    for (const WarehouseRow& w : warehouses) {
        if (w.id == id) {
            const QString name = BuiltInNameText::display(w.name.trimmed());
            return name.isEmpty() ? L::txEditorWarehouseWord() : name;
        }
    }
    return L::txEditorWarehouseWord();
}

std::optional<QString> InvoiceEditorToolbarModel::warehouseChange(const std::optional<QString>& answer,
                                                                  const std::optional<QString>& selected) {
    // With nothing selected, a non-empty answer differs from the empty optional and so counts as a
    // change.
    if (!answer || answer->isEmpty() || answer == selected) {
        return std::nullopt;
    }
    return answer;
}

QString InvoiceEditorToolbarModel::selectedPriceListLabel(const std::vector<PriceListRow>& lists,
                                                          const std::optional<QString>& selected) {
    if (!selected) {
        return L::txPriceListBaseOption();
    }
    for (const PriceListRow& p : lists) {
        if (p.id == *selected) {
            return p.name.isEmpty() ? L::txEditorPriceListUnnamed() : p.name;
        }
    }
    // A selected id without a row reads as an unnamed list, not as the base price, because a list
    // is still selected.
    return L::txEditorPriceListUnnamed();
}

// The outer optional says whether anything changes, the inner one which list applies. With "A"
// selected, the answer "__base__" gives a set outer optional holding an empty one; with no list
// selected the same answer gives an empty outer one. Callers have to test the outer level first.
std::optional<std::optional<QString>> InvoiceEditorToolbarModel::priceListChange(
    const std::optional<QString>& answer, const std::optional<QString>& selected) {
    if (!answer) {
        return std::nullopt;
    }
    const std::optional<QString> choice =
        *answer == kBasePriceChoice ? std::nullopt : std::optional<QString>(*answer);
    if (choice == selected) {
        return std::nullopt;
    }
    return std::optional<std::optional<QString>>(choice);
}

// The index counts from 0: with three drafts open and index 2 the badge reads 3. With one draft
// and five lines it reads 5, and a negative count is shown as 0.
int InvoiceEditorToolbarModel::compactDraftsBadge(int openDrafts, int activeIndex, int activeLineCount) {
    if (openDrafts < 2) {
        return activeLineCount > 0 ? activeLineCount : 0;
    }
    return activeIndex + 1;
}
