#pragma once

#include "catalog/product_row.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/quote_desk_line_book.h"
#include "invoicing/quote_print.h"
#include "partners/partner_row.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AccountingService;
class HardwareBarcodeScanHost;
class ProductBrowseModel;
class ProductCatalogGrid;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QFrame;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QuoteDeskLinesTable;
class QuoteDeskWorkflow;

// The price-quote desk: a modal dialog in which the cashier prepares a
// non-binding quote for a customer (or none) from the catalogue, saves it
// without moving stock, cash or any account, reopens, prints, deletes or
// turns saved quotes into a cash sale. Its texts are Arabic and right to
// left in both interface languages; only the quote PDF follows the
// interface language. Every message shows as a snack bar.
class QuoteDeskDialog : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        EditorMoneyFormat money;
        double taxPercent = 0;
    };
    // Hands the quote PDF over for viewing; the preview dialog by default.
    using PdfPresenter = std::function<void(const QByteArray& pdf, const QString& fileName)>;

    QuoteDeskDialog(AccountingService& service, Setup setup, QWidget* parent);
    ~QuoteDeskDialog() override;

    // The desk inside a window of that size: margins of 8 % (20..64 wide,
    // 20..56 high), at most 1040 × 640, at least 320 × 380.
    static QSize deskSizeFor(const QSize& window);

    void setPdfPresenter(PdfPresenter presenter) { _pdfPresenter = std::move(presenter); }

    // ---- What the desk does (its buttons and fields call these) ----
    void bootstrap();
    void applyBarcodeOrSearch(const std::optional<QString>& text = std::nullopt);
    void addOrBumpProduct(const ProductRow& row);
    void pickCustomer(const QString& id, const QString& name);
    void clearCustomer();
    void showCustomersDialog();
    void saveQuote();
    void newQuote();
    void printSaved();
    void openSavedQuotes();
    void loadQuoteForEdit(const QString& quoteId, const QString& customerText);
    void reprintSavedQuote(const QString& quoteId, const std::optional<QString>& customerName);
    // Asks first unless confirmed is true; the question opens over the desk
    // and the sale is issued once it was answered.
    void issueSaleFromQuote(const QString& quoteId, bool confirmed = false);
    // After a quote was deleted from the list: a desk editing it starts a
    // new quote on the next save.
    void forgetDeletedQuote(const QString& quoteId);
    void editLineQuantity(int index);
    void editLinePrice(int index);
    void editLineSaleUnit(int index);

    // ---- State, for the window and its tests ----
    QuoteDeskLineBook& lines() { return _lines; }
    bool isLoading() const { return _loading; }
    bool showsSuccess() const { return _showSuccess; }
    bool productPanelShown() const;
    bool customerOverlayOpen() const { return _customerOverlayOpen; }
    std::optional<QString> customerId() const { return _customerId; }
    std::optional<QString> editingQuoteId() const { return _editingQuoteId; }
    std::optional<QString> editingQuoteNumber() const { return _editingQuoteNumber; }
    const QuotePrint& savedQuote() const { return _saved; }
    const std::vector<ProductRow>& products() const { return _products; }
    std::vector<ProductRow> filteredProducts() const;
    QLineEdit* customerField() const { return _customerField; }
    QLineEdit* filterField() const { return _filterField; }
    QPushButton* saveButton() const { return _saveButton; }
    QLabel* footerSummary() const { return _footerSummary; }
    QuoteDeskLinesTable* linesTable() const { return _table; }
    const std::vector<PartnerRow>& customerOverlayRows() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Escape closes the suggestions, never the desk: a half-made quote is
    // left only through "إغلاق".
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEditingPage();
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildProductPanel(QWidget* parent);
    QWidget* buildLinesPanel(QWidget* parent);
    QWidget* buildFooter(QWidget* parent);
    QWidget* buildSuccessPage();
    void fitToWindow();
    void refreshAll();
    void refreshHeader();
    void refreshProducts();
    void refreshLines();
    void refreshFooter();
    void refreshSuccess();
    void onCustomerTextChanged(const QString& text);
    void searchCustomers(const QString& query);
    void placeOverlay();
    void setOverlayOpen(bool open);
    void afterAdd(const QuoteDeskLineBook::AddResult& result);
    void printQuote(const QuotePrint& quote);
    // Issues the sale of a quote once its question was answered.
    void issueConfirmedSale(const QString& quoteId);
    void showMessage(const QString& text, bool error = false);
    const ProductRow* productById(const QString& id) const;
    QString customerPlaceholder() const;

    AccountingService& _service;
    Setup _setup;
    std::unique_ptr<QuoteDeskWorkflow> _workflow;
    PdfPresenter _pdfPresenter;

    bool _loading = true;
    bool _bootstrapStarted = false;
    bool _saving = false;
    bool _soundsEnabled = true;
    bool _customerOverlayOpen = false;
    bool _gridView = false;
    bool _showSuccess = false;
    std::optional<QString> _editingQuoteId;
    std::optional<QString> _editingQuoteNumber;
    std::vector<ProductRow> _products;
    QHash<QString, int> _productIndex;
    std::vector<PartnerRow> _customerHits;
    std::vector<PartnerRow> _recentCustomers;
    std::optional<QString> _customerId;
    std::optional<QString> _customerName;
    QuoteDeskLineBook _lines;
    QuotePrint _saved;
    QString _customerQuery;

    QStackedWidget* _pages = nullptr;
    QStackedWidget* _body = nullptr;
    QWidget* _footer = nullptr;
    QLabel* _editingLine = nullptr;
    QLineEdit* _customerField = nullptr;
    QToolButton* _clearCustomerButton = nullptr;
    QLineEdit* _filterField = nullptr;
    QFrame* _overlay = nullptr;
    QListWidget* _overlayList = nullptr;
    QTimer* _customerDebounce = nullptr;
    QWidget* _productPanel = nullptr;
    QWidget* _divider = nullptr;
    QLabel* _productsHeader = nullptr;
    QToolButton* _viewToggle = nullptr;
    QStackedWidget* _productViews = nullptr;
    ProductBrowseModel* _productModel = nullptr;
    QListView* _productList = nullptr;
    ProductCatalogGrid* _productGrid = nullptr;
    QLabel* _linesBadge = nullptr;
    QStackedWidget* _linesStack = nullptr;
    QuoteDeskLinesTable* _table = nullptr;
    QLabel* _footerSummary = nullptr;
    QLabel* _footerTax = nullptr;
    QPushButton* _saveButton = nullptr;
    QLabel* _successNumber = nullptr;
    QLabel* _successSubtotal = nullptr;
    QLabel* _successTax = nullptr;
    QLabel* _successTotal = nullptr;
    HardwareBarcodeScanHost* _scanHost = nullptr;
};
