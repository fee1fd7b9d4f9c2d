#pragma once

#include "foundation/document_side.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/invoice_list_row.h"
#include "returns/return_partner_row.h"
#include "returns/return_search_hit.h"
#include "returns/return_voucher.h"
#include "returns/returns_desk_model.h"
#include "returns/ui/returns_desk_actions.h"
#include "returns/ui/returns_desk_partner_search.h"
#include "returns/ui/returns_desk_view.h"

#include <QByteArray>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AccountingService;
class HardwareBarcodeScanHost;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class ReturnsDeskFooter;
class ReturnsDeskHeader;
class ReturnsDeskPartnerOverlay;
class ReturnsDeskSuccessPage;
class ReturnsDeskWorkspace;

// The returns desk: one modal dialog per side (sales returns from
// customers, purchase returns to suppliers) in which the user opens a
// partner, an invoice or a product, or scans, puts quantities in a cart,
// picks a reason and a refund, and saves one return per original invoice.
// The desk's state and rules live in ReturnsDeskModel. The dialog composes
// its parts (ReturnsDeskHeader, ReturnsDeskWorkspace with the products
// and the lines, ReturnsDeskFooter, ReturnsDeskSuccessPage and the
// partner list ReturnsDeskPartnerOverlay), hands what they say to
// ReturnsDeskActions and ReturnsDeskPartnerSearch, and draws the model
// through them after every step; those two see the desk only as its
// ReturnsDeskView. Its texts are Arabic and right to left in both
// interface languages. Every message is a snack bar; every failure of a
// service is caught and shown there.
class ReturnsDeskDialog : public QDialog, private ReturnsDeskView {
    Q_OBJECT
public:
    struct Setup {
        DocumentSide side = DocumentSide::Sale;
        EditorMoneyFormat money;
        // An invoice to open at once.
        std::optional<InvoiceListRow> initialInvoice;
        // After every save that recorded returns.
        std::function<void()> onSaved;
    };
    // Hands a voucher PDF over for viewing; the preview dialog by default.
    using VoucherPresenter = std::function<void(const QByteArray& pdf, const QString& fileName, const QString& title)>;
    // The screens the header opens (the saved returns, the insights).
    using Opener = std::function<void(ReturnsDeskDialog& desk)>;

    ReturnsDeskDialog(AccountingService& service, Setup setup, QWidget* parent);
    ~ReturnsDeskDialog() override;

    // Window less 24 on every side, within 320..1280 × 380..800.
    static QSize deskSizeFor(const QSize& window);
    // Side by side from a window 900 wide; stacked below.
    static bool isWideWindow(int windowWidth) { return windowWidth >= 900; }

    const Setup& setup() const { return _setup; }
    const VoucherPresenter& voucherPresenter() const { return _presenter; }
    void setVoucherPresenter(VoucherPresenter presenter) { _presenter = std::move(presenter); }
    void setSavedReturnsOpener(Opener opener) { _savedReturnsOpener = std::move(opener); }
    void setInsightsOpener(Opener opener) { _insightsOpener = std::move(opener); }

    // ---- What the desk does (its controls call these; ReturnsDeskActions
    // and, for the partner field, ReturnsDeskPartnerSearch do most of it) ----
    ReturnsDeskActions& actions() { return *_actions; }
    ReturnsDeskPartnerSearch& partnerSearch() { return *_search; }
    void openPartner(const QString& id, const QString& name, const QString& focusProductId = {},
                     std::optional<PaymentKind> paymentHint = std::nullopt) {
        _actions->openPartner(id, name, focusProductId, paymentHint);
    }
    void openInvoice(const ReturnSearchHit& hit, const QString& focusProductId = {}) {
        _actions->openInvoice(hit, focusProductId);
    }
    void handleProductHit(const ReturnSearchHit& hit, bool preferAuto) {
        _actions->handleProductHit(hit, preferAuto);
    }
    void onHardwareScan(const QString& code) { _actions->onHardwareScan(code); }
    void runSearch(const QString& text) { _search->runSearch(text); }
    void pickInvoiceInPlace() { _actions->pickInvoiceInPlace(); }
    // Opens one invoice of a listing in the desk.
    void openInvoiceRow(const InvoiceListRow& row) { _actions->openInvoiceRow(row); }
    void showPartnersPicker() { _actions->showPartnersPicker(); }
    void pickPartnerFromOverlay(int row) { _search->pickPartnerFromOverlay(row); }
    void tapProduct(const QString& productId) { _actions->tapProduct(productId); }
    void setLineQuantity(const QString& lineKey, double quantity) {
        _actions->setLineQuantity(lineKey, quantity);
    }
    void removeLine(const QString& lineKey) { _actions->removeLine(lineKey); }
    void fillAllRemaining() { _actions->fillAllRemaining(); }
    void emptyCart() { _actions->emptyCart(); }
    void setReason(const QString& reason) { _actions->setReason(reason); }
    void setRefundToAccount(bool toAccount) { _actions->setRefundToAccount(toAccount); }
    void submit() { _actions->submit(); }
    void loadReturnForEdit(const QString& returnId) { _actions->loadReturnForEdit(returnId); }
    // The voucher of the last save, in the presenter.
    void printVoucher();
    void resetSession(bool keepFocus = false) { _actions->resetSession(keepFocus); }
    void setProductsPanelShown(bool shown);
    void setGridView(bool grid);

    // ---- State, for the opener and the tests ----
    ReturnsDeskModel& model() override { return _model; }
    const ReturnsDeskModel& model() const { return _model; }
    bool isSaving() const { return _actions->isSaving(); }
    bool productsPanelShown() const;
    bool gridView() const;
    bool wideLayout() const { return _wide; }
    bool partnerListOpen() const { return _search->partnerListOpen(); }
    bool overlayShown() const { return _search->overlayShown(); }
    std::vector<ReturnPartnerRow> overlayRows() const { return _search->overlayRows(); }
    const std::vector<ReturnPartnerRow>& partnerHits() const { return _search->partnerHits(); }
    const std::vector<ReturnPartnerRow>& recentPartners() const { return _search->recentPartners(); }
    const ReturnVoucherInput& lastVoucher() const { return _actions->lastVoucher(); }
    QString title() const;
    QString partnerWord() const override;
    QLineEdit* partnerField() const;
    QLineEdit* filterField() const;
    QPushButton* saveButton() const;
    QLabel* footerSummary() const;
    QTableWidget* linesTable() const;
    QListWidget* productList() const;
    QLabel* productsCount() const;
    QWidget* productsPanel() const;
    QLabel* successLine() const;
    HardwareBarcodeScanHost* scanHost() const { return _scanHost; }
    // The reason chips, the fixed six and an edit's own reason after them.
    QList<QPushButton*> reasonChips() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCatalogPage();
    // What the parts say, to the actions and the partner search.
    void connectParts();
    // The view the actions and the partner search see.
    ReturnsDeskHeader& header() override { return *_header; }
    ReturnsDeskPartnerOverlay& partnerOverlay() override { return *_overlay; }
    QWidget& host() override { return *this; }
    void drawAll() override;
    void drawProducts() override;
    void drawCart() override;
    void drawFooter() override;
    void fitToWindow() override;
    void snack(const QString& text, bool error = false) override;
    void playPick() override;
    // Drawing the model.
    void drawHeader();
    void drawLines();
    void drawSuccess();
    void arrangeWorkspace();

    AccountingService& _service;
    Setup _setup;
    ReturnsDeskModel _model;
    VoucherPresenter _presenter;
    Opener _savedReturnsOpener;
    Opener _insightsOpener;

    bool _soundsEnabled = true;
    bool _started = false;
    bool _wide = true;

    QStackedWidget* _pages = nullptr;
    QStackedWidget* _body = nullptr;
    ReturnsDeskHeader* _header = nullptr;
    ReturnsDeskWorkspace* _workspace = nullptr;
    ReturnsDeskFooter* _footer = nullptr;
    ReturnsDeskSuccessPage* _success = nullptr;
    ReturnsDeskPartnerOverlay* _overlay = nullptr;
    HardwareBarcodeScanHost* _scanHost = nullptr;

    // Declared last: they go first, while the desk they work on still stands
    // (the actions before the partner search they write to).
    std::unique_ptr<ReturnsDeskPartnerSearch> _search;
    std::unique_ptr<ReturnsDeskActions> _actions;
};
