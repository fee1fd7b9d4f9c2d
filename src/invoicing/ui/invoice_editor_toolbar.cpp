/*
 * Turns the toolbar model's list of controls into a row of chips whose taps leave as signals.
 * rebuild() asks the model which controls apply; for each one makeControl() builds the visible
 * widget and foldEntries() the menu entries that stand in for it once it is folded away. Both read
 * the same Content, which is not kept, so a changed label or mode needs another rebuild. The
 * drafts chip can also be updated in place through setDraftsIndicator(). The constructor makes
 * just the band and an empty layout, so no chip exists before the first rebuild.
 */
#include "invoicing/ui/invoice_editor_toolbar.h"

#include "invoicing/ui/editor_top_action_chip.h"
#include "invoicing/ui/invoice_editor_styles.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/module_toolbar_chip.h"

#include <QHBoxLayout>
#include <functional>
#include <optional>

using L = AppLocalizations;
using ToolbarModel = InvoiceEditorToolbarModel;

// The band's colours are read once here and fixed into its style sheet, while the chips read
// theirs again at each rebuild. The layout made here is the one rebuild() adds its row to and
// setDense() adjusts.
InvoiceEditorToolbar::InvoiceEditorToolbar(QWidget* parent) : QFrame(parent) {
    InvoiceEditorStyles::paintBand(this, QStringLiteral("invoiceEditorToolbar"),
                                   QStringLiteral("background:%1;border-bottom:1px solid %2;")
                                       .arg(AppDesign::css(AppTheme::instance().colors().surfaceCard),
                                            AppDesign::css(AppTheme::instance().colors().chipLine)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(0);
}

// The current draft's label goes on a line of its own above the plain text. When it equals the
// fresh invoice's label it would tell the user nothing, so the plain text stands alone.
QString InvoiceEditorToolbar::draftsTooltip(const QString& label, const QString& newInvoiceLabel,
                                            DocumentSide side) {
    const QString plain =
        side == DocumentSide::Sale ? L::txEditorDraftsTooltipSale() : L::txEditorDraftsTooltipPurchase();
    return label == newInvoiceLabel ? plain : label + QStringLiteral("\n") + plain;
}

// Builds the widget for one control, with the toolbar as its parent, and tags it with a
// "toolbarControl" property so it can be found by control name. The handlers capture this and emit
// a signal; no state changes here. Content is read while building and not captured, so it need not
// outlive the call.
QWidget* InvoiceEditorToolbar::makeControl(InvoiceEditorToolbarModel::Control control, const Content& content) {
    using C = ToolbarModel::Control;
    const ToolbarModel::Inputs& in = content.in;
    const QColor chrome = ModuleScreenChrome::invoiceAccent(in.side);
    // Shared by the controls that need no state of their own: warehouse, price list, archive,
    // returns and settlement. Without a maxWidth the option stays empty; the warehouse and price
    // list pass 96, as their labels come from the caller and can be of any length.
    auto chip = [this, chrome](const QString& icon, const QString& label, std::function<void()> tap,
                               const QString& tip, std::optional<int> maxWidth = std::nullopt) {
        ModuleToolbarChip::Options o;
        o.labelFontSize = 12;
        o.labelMaxWidth = maxWidth;
        o.onTap = std::move(tap);
        o.tooltip = tip;
        return moduleScreenToolbarChip(icon, chrome, label, o, this);
    };
    switch (control) {
    case C::date: {
        EditorTopActionChip::Style st;
        st.foreground = AppTheme::instance().colors().dateChipText;
        st.background = AppTheme::instance().colors().dateChipFill;
        st.border = AppTheme::instance().colors().dateChipLine;
        st.tooltip = ToolbarModel::dateChipTooltip(in.allowEditSaleDate);
        // The day keeps its left-to-right order inside the Arabic words.
        const QString day = content.invoiceDate.toString(QStringLiteral("yyyy-MM-dd"));
        // The replace works only if the model's label holds the day in the same yyyy-MM-dd form;
        // in another form it would find nothing and the day would go unwrapped. Where the date may
        // not be edited the chip gets an empty handler, so it shows the day but never emits
        // dateRequested().
        auto* w = new EditorTopActionChip(QStringLiteral("calendar"),
                                          ToolbarModel::dateChipLabel(in.allowEditSaleDate, content.invoiceDate)
                                              .replace(day, BidiText::leftToRight(day)),
                                          in.allowEditSaleDate
                                              ? std::function<void()>([this] { Q_EMIT dateRequested(); })
                                              : std::function<void()>(),
                                          st, this);
        w->setProperty("toolbarControl", QStringLiteral("date"));
        return w;
    }
    case C::warehouse: {
        auto* w = chip(QStringLiteral("warehouse"), content.warehouseLabel, [this] { Q_EMIT warehouseRequested(); },
                       L::txEditorWarehouseWord(), 96);
        w->setProperty("toolbarControl", QStringLiteral("warehouse"));
        return w;
    }
    case C::drafts: {
        EditorTopActionChip::Style st;
        st.foreground = chrome;
        // A draft's label comes from the caller, so its width is capped.
        st.maxLabelWidth = 220;
        st.showMenuCaret = true;
        st.badge = content.draftsBadge;
        st.tooltip = draftsTooltip(content.draftsLabel, content.newInvoiceLabel, in.side);
        auto* w = new EditorTopActionChip(QStringLiteral("receipt"), content.draftsLabel,
                                          [this] { Q_EMIT draftsRequested(); }, st, this);
        w->setProperty("toolbarControl", QStringLiteral("drafts"));
        // Kept for setDraftsIndicator(). The QPointer turns null by itself when a rebuild's
        // deferred delete destroys this chip, so it cannot dangle.
        _draftsChip = w;
        return w;
    }
    // Two chips in one holder widget, so the row handles the pair as a single control. The holder
    // carries the property; the chips are told apart by their object names.
    case C::quotePair: {
        auto* pair = new QWidget(this);
        pair->setProperty("toolbarControl", QStringLiteral("quotePair"));
        auto* h = new QHBoxLayout(pair);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        EditorTopActionChip::Style st;
        st.foreground = ModuleScreenChrome::purchasesBase();
        st.border = AppTheme::instance().colors().chipLine;
        // Copied after the shared foreground and border are set, so the sale chip differs from the
        // quote chip only by the active background it gets while the quote mode is off.
        EditorTopActionChip::Style saleStyle = st;
        if (!content.quoteModeOn) {
            saleStyle.background = ModuleScreenChrome::invoiceRibbonActiveBg(DocumentSide::Sale);
        }
        // With the quote mode off the sale chip already shows the current mode, so it gets an
        // empty handler. The quote chip emits quoteDeskRequested() in either mode.
        auto* saleChip = new EditorTopActionChip(
            QStringLiteral("receipt"), L::txSaleInvoice(),
            content.quoteModeOn ? std::function<void()>([this] { Q_EMIT saleModeRequested(); })
                                : std::function<void()>(),
            saleStyle, pair);
        saleChip->setObjectName(QStringLiteral("editorQuotePairSale"));
        auto* quoteChip = new EditorTopActionChip(QStringLiteral("description"), L::txPriceQuoteMode(),
                                                  [this] { Q_EMIT quoteDeskRequested(); }, st, pair);
        quoteChip->setObjectName(QStringLiteral("editorQuotePairQuote"));
        h->addWidget(saleChip);
        h->addWidget(quoteChip);
        return pair;
    }
    // Its label is the list's own name as given in the content, so the tooltip says what kind of
    // thing it is.
    case C::priceList: {
        auto* w = chip(QStringLiteral("sell"), content.priceListLabel, [this] { Q_EMIT priceListRequested(); },
                       L::txPriceListLabel(), 96);
        w->setProperty("toolbarControl", QStringLiteral("priceList"));
        return w;
    }
    case C::archive: {
        auto* w = chip(
            QStringLiteral("books"),
            in.side == DocumentSide::Sale ? L::txSaleInvoiceArchive() : L::txPurchaseInvoiceArchive(),
            [this] { Q_EMIT archiveRequested(); },
            in.side == DocumentSide::Sale ? L::txSaleInvoiceArchiveTooltip()
                                          : L::txPurchaseInvoiceArchiveTooltip());
        w->setProperty("toolbarControl", QStringLiteral("archive"));
        return w;
    }
    // Icon and text name what a tap will do, not the present state: a shown ribbon gets
    // "visibility_off" and a hide label. The present state is seen in the active background and
    // the accent border.
    case C::ribbon: {
        EditorTopActionChip::Style st;
        st.foreground = chrome;
        if (in.ribbonShown) {
            st.background = ModuleScreenChrome::invoiceRibbonActiveBg(in.side);
            st.border = chrome;
        }
        QString label;
        // The side is tested first, so priceQuoteFlow counts only on the sale side. A sale editor
        // in the quote flow with the ribbon hidden gets the label for showing recent price quotes.
        if (in.side == DocumentSide::Purchase) {
            label = in.ribbonShown ? L::txRecentPurchasesRibbonHide() : L::txRecentPurchasesRibbonShow();
        } else if (in.priceQuoteFlow) {
            label = in.ribbonShown ? L::txRecentPriceQuotesRibbonHide() : L::txRecentPriceQuotesRibbonShow();
        } else {
            label = in.ribbonShown ? L::txRecentSalesRibbonHide() : L::txRecentSalesRibbonShow();
        }
        auto* w = new EditorTopActionChip(
            in.ribbonShown ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), label,
            [this] { Q_EMIT ribbonToggleRequested(); }, st, this);
        w->setProperty("toolbarControl", QStringLiteral("ribbon"));
        return w;
    }
    case C::returns: {
        auto* w = chip(
            QStringLiteral("undo"),
            in.side == DocumentSide::Sale ? L::txEditorSaleReturnsCentre()
                                          : L::txEditorPurchaseReturnsCentre(),
            [this] { Q_EMIT returnsRequested(); }, QString());
        w->setProperty("toolbarControl", QStringLiteral("returns"));
        return w;
    }
    // The F8 hint is given on the sale side only; purchases get an empty tooltip. It is plain
    // text, and no key is bound here.
    case C::settlement: {
        auto* w = chip(
            QStringLiteral("payments"),
            in.side == DocumentSide::Sale ? L::txSettleCustomer() : L::txSettleSupplier(),
            [this] { Q_EMIT settlementRequested(); },
            in.side == DocumentSide::Sale ? QStringLiteral("F8") : QString());
        w->setProperty("toolbarControl", QStringLiteral("settlement"));
        return w;
    }
    }
    // Reached only by a value that matches no case; rebuild() skips a null widget.
    return nullptr;
}

// The menu form of makeControl(): each case repeats that control's icon and signal, so a change to
// one method usually needs the same change in the other. A control gives one entry, except the
// quote pair, which gives two.
QList<EditorToolbarFoldRow::Entry> InvoiceEditorToolbar::foldEntries(InvoiceEditorToolbarModel::Control control,
                                                                     const Content& content) {
    using C = ToolbarModel::Control;
    using E = EditorToolbarFoldRow::Entry;
    const ToolbarModel::Inputs& in = content.in;
    switch (control) {
    case C::date: {
        const QString day = content.invoiceDate.toString(QStringLiteral("yyyy-MM-dd"));
        // The handler is always set here, unlike the chip's; the entry's last value carries the
        // condition instead. It is the same condition under which the chip gets a working handler.
        return {E{QStringLiteral("calendar"),
                  ToolbarModel::dateChipLabel(in.allowEditSaleDate, content.invoiceDate)
                      .replace(day, BidiText::leftToRight(day)),
                  [this] { Q_EMIT dateRequested(); }, in.allowEditSaleDate}};
    }
    case C::warehouse:
        return {E{QStringLiteral("warehouse"), content.warehouseLabel, [this] { Q_EMIT warehouseRequested(); }}};
    case C::drafts:
        return {E{QStringLiteral("receipt"), content.draftsLabel, [this] { Q_EMIT draftsRequested(); }}};
    case C::quotePair:
        // The sale entry's last value follows quoteModeOn, matching the sale chip, which reacts
        // only while the quote mode is on.
        return {E{QStringLiteral("receipt"), L::txSaleInvoice(), [this] { Q_EMIT saleModeRequested(); },
                  content.quoteModeOn},
                E{QStringLiteral("description"), L::txPriceQuoteMode(), [this] { Q_EMIT quoteDeskRequested(); }}};
    case C::priceList:
        return {E{QStringLiteral("sell"), content.priceListLabel, [this] { Q_EMIT priceListRequested(); }}};
    case C::archive:
        return {E{QStringLiteral("books"),
                  in.side == DocumentSide::Sale ? L::txSaleInvoiceArchive() : L::txPurchaseInvoiceArchive(),
                  [this] { Q_EMIT archiveRequested(); }}};
    // The text comes from the model's ribbonMenuText(), which the top bar's "more" menu uses too,
    // so the two menus agree.
    case C::ribbon:
        return {E{in.ribbonShown ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                  ToolbarModel::ribbonMenuText(in), [this] { Q_EMIT ribbonToggleRequested(); }}};
    case C::returns:
        return {E{QStringLiteral("undo"),
                  in.side == DocumentSide::Sale ? L::txEditorSaleReturnsCentre()
                                                : L::txEditorPurchaseReturnsCentre(),
                  [this] { Q_EMIT returnsRequested(); }}};
    case C::settlement:
        return {E{QStringLiteral("payments"),
                  in.side == DocumentSide::Sale ? L::txSettleCustomer() : L::txSettleSupplier(),
                  [this] { Q_EMIT settlementRequested(); }}};
    }
    return {};
}

void InvoiceEditorToolbar::rebuild(const Content& content) {
    // Kept for shownControls(), in the order the model gives, which is also the order the chips
    // are added in.
    _shown = ToolbarModel::toolbarControls(content.in);
    // deleteLater() leaves the old row in the layout until control returns to the event loop.
    // Hiding it first takes it out of the layout's space at once, so the old and new rows never
    // stand side by side.
    if (_row) {
        // A chip's own tap may be what rebuilds the bar.
        _row->hide();
        _row->deleteLater();
    }
    _row = new EditorToolbarFoldRow(this);
    for (ToolbarModel::Control c : _shown) {
        if (QWidget* w = makeControl(c, content)) {
            // The chip and its menu entries are handed over together, so the row can swap one for
            // the other as the width changes.
            _row->addControl(w, foldEntries(c, content));
        }
    }
    layout()->addWidget(_row);
}

// Does nothing while there is no drafts chip: before the first rebuild, or when the model does not
// offer that control. The tooltip is worked out again from the new label, as it depends on whether
// that is the fresh invoice's label.
void InvoiceEditorToolbar::setDraftsIndicator(const QString& label, int badge, const QString& newInvoiceLabel,
                                              DocumentSide side) {
    if (!_draftsChip) {
        return;
    }
    _draftsChip->setLabel(label);
    _draftsChip->setBadge(badge);
    _draftsChip->setToolTip(draftsTooltip(label, newInvoiceLabel, side));
}

// The wide values repeat the constructor's, so setDense(false) restores the first look. Dense
// takes the side margins from 12 to 10 and the top and bottom ones from 10 to 6, making the bar 8
// pixels lower.
void InvoiceEditorToolbar::setDense(bool dense) {
    if (layout()) {
        layout()->setContentsMargins(dense ? 10 : 12, dense ? 6 : 10, dense ? 10 : 12, dense ? 6 : 10);
    }
}
