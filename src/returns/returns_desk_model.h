#pragma once

#include "foundation/document_side.h"
#include "foundation/latest_request_gate.h"
#include "foundation/refund_kind.h"
#include "returns/return_anomaly_row.h"
#include "returns/return_search_hit.h"
#include "returns/return_voucher.h"
#include "returns/returnable_line.h"
#include "returns/returns_desk_cart.h"
#include "returns/returns_desk_product_group.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class ReturnsService;

// What a fired partner-field search asks for.
struct ReturnsDeskSearchPlan {
    QString text;
    // An empty text shows the recent partners instead of searching.
    bool showRecentPartners = false;
    bool searchPartners = false;
    bool unifiedSearch = false;
};

// What the desk opens by itself after a one-box search.
struct ReturnsDeskAutoOpen {
    enum class Kind { Nothing, Invoice, ProductPath };
    Kind kind = Kind::Nothing;
    ReturnSearchHit hit;
};

// What a scanned code did.
struct ReturnsDeskScanResult {
    enum class Kind { Ignored, AddedToCart, SeveralMatches, NotFound, SearchStore };
    Kind kind = Kind::Ignored;
    // The line that got one more (AddedToCart).
    QString lineKey;
    // For the snack bar; empty when the desk says nothing.
    QString message;
};

// The outcome of a save.
struct ReturnsDeskSaveResult {
    bool saved = false;
    // The refusal (or the question's answer being needed) for the snack bar.
    QString message;
    std::vector<QString> returnIds;
};

// The returns desk without its widgets: the open partner or invoice, the
// lines that may still be returned, the cart, the partner-field search with
// its 260 ms pause (on an injected clock), the scanner, and the save that
// turns the cart into one return per original invoice. The desk serves one
// side for its life.
//
// Loading a partner's or an invoice's lines is begun, then finished with the
// number begin gave: a result whose number is not the latest is dropped, and
// a failed load clears the lines, so a cart can never hold one partner's
// lines under another partner.
class ReturnsDeskModel {
public:
    using Clock = std::function<qint64()>; // milliseconds, steady
    using MoneyText = std::function<QString(double)>;
    static constexpr qint64 kSearchPauseMs = 260;

    explicit ReturnsDeskModel(DocumentSide side, Clock clock = {}, MoneyText money = {});

    DocumentSide side() const { return _side; }
    static QString defaultReason() { return QStringLiteral("تغيير رأي"); }
    // "اختر العميل" / "اختر المورد".
    QString partnerPlaceholder() const;

    // ---- State ----
    bool hasContext() const { return !_partnerId.isEmpty() || !_invoiceId.isEmpty(); }
    bool isEditing() const { return !_editedReturnId.trimmed().isEmpty(); }
    bool isLoading() const { return _loading; }
    bool showsSuccess() const { return _success; }
    const QString& partnerId() const { return _partnerId; }
    const QString& partnerName() const { return _partnerName; }
    const QString& invoiceId() const { return _invoiceId; }
    const QString& invoiceNumber() const { return _invoiceNumber; }
    const QString& editedReturnId() const { return _editedReturnId; }
    const std::vector<ReturnableLine>& returnableLines() const { return _lines; }
    ReturnsDeskCart& cart() { return _cart; }
    const ReturnsDeskCart& cart() const { return _cart; }
    const QString& reason() const { return _reason; }
    void setReason(const QString& reason) { _reason = reason; }
    bool refundToAccount() const { return _refundToAccount; }
    void setRefundToAccount(bool toAccount) { _refundToAccount = toAccount; }
    RefundKind refundKind() const { return _refundToAccount ? RefundKind::Credit : RefundKind::Cash; }
    const QString& filterText() const { return _filter; }
    void setFilterText(const QString& text) { _filter = text; }
    // The returnable lines the filter keeps: product name, barcode or the
    // invoice's display number contains it, ignoring case.
    std::vector<ReturnableLine> filteredLines() const;
    // The lines the filter keeps, one group per product in the order its
    // first line is listed, each with its remaining and in-cart sums.
    std::vector<ReturnsDeskProductGroup> productGroups() const;

    // The empty desk: no partner, invoice or edit; reason and refund back
    // to their defaults; the cart emptied.
    void reset();
    // The partner field no longer names the chosen partner: the partner,
    // the open invoice, their lines and the cart go at once (the reason,
    // the refund and an edit stay); a load still running is dropped.
    void dropPartner();

    // ---- Cart, through the open lines ----
    void setQuantity(const ReturnableLine& row, double quantity);
    void bump(const ReturnableLine& row);
    // The open line a cart key names; none when the open lines lack it.
    const ReturnableLine* lineByKey(const QString& lineKey) const;
    // A cart line's quantity by its key, capped at what its open line has
    // left; a line of a return under edit may also take back what that
    // return holds (the open lines count it as returned already), and one
    // the open lines do not list keeps its own maximum. Nothing happens for
    // a key neither lists.
    void setLineQuantity(const QString& lineKey, double quantity);
    // Every open line with something left goes whole into the cart, also
    // what the filter hides.
    void fillAllRemaining();
    // The voucher of what the cart holds now: its lines, their invoices,
    // the partner, the reason and the refund.
    ReturnVoucherInput voucherInput() const;

    // ---- Opening, in two halves ----
    // Both empty the cart and return the load's number.
    qint64 beginOpenPartner(const QString& partnerId, const QString& partnerName,
                            std::optional<PaymentKind> paymentHint = std::nullopt);
    qint64 beginOpenInvoice(const ReturnSearchHit& hit);
    // Whether the result was taken (false: a newer load superseded it).
    // With a focus product: its one line goes whole into the cart, several
    // lines set the filter to its name.
    bool finishLoad(qint64 load, const std::vector<ReturnableLine>& lines, const QString& focusProductId = {});
    // A failed load: the lines are cleared. Whether it was the latest.
    bool failLoad(qint64 load);
    // Both halves against the service; a failure's text, else empty.
    QString openPartner(ReturnsService& service, const QString& partnerId, const QString& partnerName,
                        std::optional<PaymentKind> paymentHint = std::nullopt,
                        const QString& focusProductId = {});
    QString openInvoice(ReturnsService& service, const ReturnSearchHit& hit, const QString& focusProductId = {});

    // ---- The partner-field search ----
    // Each edit restarts the pause.
    void partnerTextEdited(const QString& text);
    // Milliseconds until the pending search is due; none when nothing waits.
    std::optional<qint64> msecsUntilSearch() const;
    // The pending search once its pause is over (taken, so it fires once).
    // Nothing is searched while a partner or an invoice is open.
    std::optional<ReturnsDeskSearchPlan> takeDueSearch();
    static ReturnsDeskSearchPlan searchPlanFor(const QString& text);
    // Exactly one invoice and no product opens the invoice; else exactly
    // one product with a barcode runs the product path.
    static ReturnsDeskAutoOpen autoOpenFor(const std::vector<ReturnSearchHit>& hits);

    // ---- Scanner ----
    ReturnsDeskScanResult scan(const QString& code);

    // ---- Saving ----
    // The product of the first cart line, for the repeated-return check.
    QString firstCartProductId() const;
    // The question to ask when the partner returned that product 3 times
    // or more in 30 days; none when nothing needs asking.
    static std::optional<QString> repeatedReturnQuestion(const std::vector<ReturnAnomalyRow>& rows);
    // The refusal that stops a save before the service is asked; empty
    // when it may go on.
    QString saveRefusal() const;
    // One return per original invoice, the edit's void and its
    // replacements in one transaction. On success the cart empties and the
    // desk shows the success summary; a refusal keeps everything.
    ReturnsDeskSaveResult save(ReturnsService& service);
    // "P صنف · N سند · total" of the last save.
    QString successLine() const;
    int savedVoucherCount() const { return _savedVouchers; }
    int savedProductCount() const { return _savedProducts; }
    double savedTotal() const { return _savedTotal; }

    // ---- Editing a saved return ----
    // A failure's or refusal's text, else empty (the snack bar then says
    // the return was loaded).
    QString loadReturnForEdit(ReturnsService& service, const QString& returnId);
    QString loadedForEditMessage() const;

private:
    bool passesFilter(const ReturnableLine& line, const QString& loweredFilter) const;

    DocumentSide _side;
    Clock _clock;
    MoneyText _money;
    QString _partnerId;
    QString _partnerName;
    QString _invoiceId;
    QString _invoiceNumber;
    // The payment kind the refund is preset from; none until known.
    std::optional<PaymentKind> _paymentKind;
    QString _editedReturnId;
    QString _editedReturnNumber;
    std::vector<ReturnableLine> _lines;
    ReturnsDeskCart _cart;
    QString _reason;
    bool _refundToAccount = false;
    QString _filter;
    bool _loading = false;
    bool _success = false;
    LatestRequestGate _loads;
    QString _focusAfterLoad;
    std::optional<QString> _pendingSearch;
    qint64 _searchDue = 0;
    int _savedVouchers = 0;
    int _savedProducts = 0;
    double _savedTotal = 0;
};
