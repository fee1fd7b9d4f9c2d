#pragma once

#include "foundation/document_side.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/recent_invoices_kind.h"
#include "invoicing/ui/invoice_editor_toolbar.h"

#include <QObject>
#include <QPointer>
#include <QString>

class AccountingService;
class InvoiceEditorTopBar;
class RecentInvoicesRibbon;
class QWidget;
struct InvoiceEditorConfig;
struct InvoiceListRow;

// The bands over the invoice editor's lines: the title band (back arrow,
// title and, on a compact window, the date, drafts and "more" buttons),
// the toolbar of the wide layout, and the strip of recent documents with
// the sheet a tap on one opens. It shows what the editor hands it and
// reports what the user asks for, each as its own signal; the strip and
// the sheet it runs itself.
class InvoiceEditorCommandBar : public QObject {
    Q_OBJECT
public:
    // The screens of other areas a control or menu entry opens.
    enum class Destination { archive, quoteDesk, returns, editList };

    InvoiceEditorCommandBar(AccountingService& service, const InvoiceEditorConfig& config, EditorMoneyFormat money,
                            RecentInvoicesKind ribbonKind, const QString& title, QWidget* page);

    InvoiceEditorTopBar* topBar() const { return _topBar; }
    InvoiceEditorToolbar* toolbar() const { return _toolbar; }
    RecentInvoicesRibbon* ribbon() const { return _ribbon; }

    void setTitle(const QString& title);
    // Compact: the toolbar and the strip hide, the title band takes the
    // buttons; the strip is hidden for good the first time. Dense: the
    // toolbar's tighter look.
    void applyLayout(bool compact, bool dense);
    bool ribbonShown() const { return _ribbonShown; }
    void setRibbonShown(bool on);

    // The toolbar's chips afresh, for the content given.
    void rebuildToolbar(const InvoiceEditorToolbar::Content& content);
    // The drafts chip and button: label, badge and tooltips.
    void setDraftsIndicator(const QString& label, int badge, const QString& newInvoiceLabel);
    // The "more" menu; its first entry is the drafts label.
    void setMenu(const InvoiceEditorToolbarModel::Inputs& inputs, const QString& draftsLabel);
    void setDateEditable(bool editable);
    // Runs the "more" menu entry of that value; any other value does nothing.
    void runMenuEntry(const QString& value);

    // The strip shows documents of this kind; read again at once when asked.
    void setRibbonKind(RecentInvoicesKind kind, bool readNow);
    // Reads the strip's rows again; failures are logged and leave the rows
    // as they were.
    void refreshRecentInvoices();
    void loadRecentInvoicesDeferred();
    // The sheet of one recent document (nothing for a row without an id).
    void showInvoiceSheet(const InvoiceListRow& row, DocumentSide side);

Q_SIGNALS:
    void backRequested();
    void dateRequested();
    void warehouseRequested();
    void priceListRequested();
    void draftsRequested();
    // The pair's sale chip, while the quote mode is on.
    void saleModeRequested();
    void ribbonToggleRequested();
    void settlementRequested();
    void addProductRequested();
    void destinationRequested(InvoiceEditorCommandBar::Destination destination);

private:
    void connectBands();

    AccountingService& _service;
    const InvoiceEditorConfig& _config;
    EditorMoneyFormat _money;
    QPointer<QWidget> _page;
    bool _ribbonShown = true;
    bool _compact = false;
    bool _compactDefaultsApplied = false;
    InvoiceEditorTopBar* _topBar = nullptr;
    InvoiceEditorToolbar* _toolbar = nullptr;
    RecentInvoicesRibbon* _ribbon = nullptr;
};
