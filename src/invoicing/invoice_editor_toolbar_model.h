#pragma once

#include "catalog/price_list_row.h"
#include "foundation/document_side.h"
#include "inventory/warehouse_row.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// Which document-wide controls the invoice editor offers, by mode, store
// setting and permission: the action bar of a wide window, and the "more"
// menu of the compact top bar; with the labels that depend on the state
// (date, warehouse, price list, ribbon) and the limits of the date picker.
class InvoiceEditorToolbarModel {
public:
    // The bar's controls, in reading order.
    enum class Control { date, warehouse, drafts, quotePair, priceList, archive, ribbon, returns, settlement };
    // The menu's entries, in order.
    enum class MenuEntry { draft, ribbon, archive, quoteMode, edit, returnPick, settle, addProduct };

    struct Inputs {
        DocumentSide side = DocumentSide::Sale;
        bool allowPriceQuotes = false;
        bool allowEditSaleDate = false;
        bool allowAddBalanceFromTransaction = false;
        bool canCreateReturns = false;
        bool canModifyInvoices = false;
        int warehouseCount = 0;
        int priceListCount = 0;
        bool priceQuoteFlow = false;
        bool ribbonShown = true;
    };

    // The word the price-list picker answers for "no list".
    static inline const QString kBasePriceChoice = QStringLiteral("__base__");

    static std::vector<Control> toolbarControls(const Inputs& in);
    static std::vector<MenuEntry> menuEntries(const Inputs& in);
    // "draft", "ribbon", "archive", "quote_mode", "edit", "return_pick",
    // "settle", "add_product"; and back (none for any other word).
    static QString menuValue(MenuEntry entry);
    static std::optional<MenuEntry> menuEntryOf(const QString& value);
    // The menu's ribbon entry: hide or show, for purchases, quotes or sales.
    static QString ribbonMenuText(const Inputs& in);

    // ---- Date ----
    static QDate firstPickableDate() { return QDate(2020, 1, 1); }
    static QDate lastPickableDate() { return QDate(2100, 1, 1); }
    // "تاريخ yyyy-MM-dd" when the date may change, else "اليوم yyyy-MM-dd";
    // Western digits, Arabic words in both languages.
    static QString dateChipLabel(bool allowEditDate, const QDate& date);
    static QString dateChipTooltip(bool allowEditDate);

    // ---- Warehouse ----
    // The chosen warehouse's trimmed name, else "المخزن".
    static QString selectedWarehouseLabel(const std::vector<WarehouseRow>& warehouses,
                                          const std::optional<QString>& selected);
    // The picker's answer as a change: the new id, or none when it is
    // empty, dismissed or the warehouse already chosen.
    static std::optional<QString> warehouseChange(const std::optional<QString>& answer,
                                                  const std::optional<QString>& selected);

    // ---- Price list ----
    // "Base price" without a list, else the list's name, else "Price list".
    static QString selectedPriceListLabel(const std::vector<PriceListRow>& lists,
                                          const std::optional<QString>& selected);
    // The picker's answer as a change: none when dismissed or the same as
    // the current choice; otherwise the new choice (an empty optional inside
    // for the base price).
    static std::optional<std::optional<QString>> priceListChange(const std::optional<QString>& answer,
                                                                 const std::optional<QString>& selected);

    // ---- Compact drafts button ----
    // The badge: with fewer than two drafts the active invoice's line count
    // (0 hides it), else the active draft's position from 1.
    static int compactDraftsBadge(int openDrafts, int activeIndex, int activeLineCount);
};
