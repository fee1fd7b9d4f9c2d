/*
 * Holds the returns desk's working state and moves it between opening, picking lines, saving and
 * editing. A partner or invoice is opened by a begin step that takes a load number, then a finish
 * or fail step that acts only while that number is still the latest. The lines so loaded feed the
 * filter, the product groups, the scanner and the cart, and cart keys are built with the open
 * invoice as fallback, so the same line is found again everywhere. Saving hands the cart's groups
 * to the service and empties the cart only after the service has returned. Time comes from the
 * injected clock, and the search pause is polled rather than run by a timer here.
 */
#include "returns/returns_desk_model.h"

#include "foundation/payment_kind.h"
#include "l10n/app_localizations.h"
#include "printing/invoice_display_number.h"
#include "returns/returns_service.h"
#include "storage/user_error_text.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>

namespace {
// Milliseconds since the first call, not a time of day: the static timer starts once and keeps
// running. Only differences between two readings mean anything, which is all the search pause
// needs.
qint64 deskSteadyNow() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// A code also hits when it is the tail of the barcode, so "345" hits "12345". The comparison is
// case-sensitive. An empty code would hit every line that has a barcode; scan() returns before
// that can happen.
bool deskBarcodeHit(const QString& barcode, const QString& code) {
    return !barcode.isEmpty() && (barcode == code || barcode.endsWith(code));
}
} // namespace

// An empty clock or money function is replaced here, so the other methods call both without
// checking. The default money text has two decimals and no currency, as in "12.50".
ReturnsDeskModel::ReturnsDeskModel(DocumentSide side, Clock clock, MoneyText money)
    : _side(side), _clock(clock ? std::move(clock) : Clock(&deskSteadyNow)),
      _money(money ? std::move(money) : MoneyText([](double v) { return QString::number(v, 'f', 2); })),
      _reason(defaultReason()) {}

QString ReturnsDeskModel::partnerPlaceholder() const {
    return _side == DocumentSide::Sale ? AppLocalizations::rdPlaceholderSale()
                                       : AppLocalizations::rdPlaceholderPurchase();
}

// The filter must come in already trimmed and lowered, since only the line's own texts are lowered
// here. A line without an invoice number is matched as "-", so typing "-" finds it.
bool ReturnsDeskModel::passesFilter(const ReturnableLine& l, const QString& q) const {
    if (q.isEmpty()) {
        return true;
    }
    const QString number =
        l.invoiceNumber ? InvoiceDisplayNumber::format(QVariant(*l.invoiceNumber)) : QStringLiteral("-");
    return l.productName.value_or(QString()).toLower().contains(q) || l.barcode.toLower().contains(q) ||
           number.toLower().contains(q);
}

// Returns copies, so the result stays valid when the open lines are replaced; productGroups()
// hands out pointers instead.
std::vector<ReturnableLine> ReturnsDeskModel::filteredLines() const {
    const QString q = _filter.trimmed().toLower();
    if (q.isEmpty()) {
        return _lines;
    }
    std::vector<ReturnableLine> out;
    for (const ReturnableLine& l : _lines) {
        if (passesFilter(l, q)) {
            out.push_back(l);
        }
    }
    return out;
}

// The groups point into the open lines and do not own them: they must be dropped before a load, a
// reset or a dropped partner changes those lines. The in-cart sums are a snapshot too and need a
// new call after a cart change.
std::vector<ReturnsDeskProductGroup> ReturnsDeskModel::productGroups() const {
    std::vector<ReturnsDeskProductGroup> groups;
    // Maps a product to its index in the groups. An index stays right when the vector grows and
    // moves its elements, where a pointer or reference would not.
    QHash<QString, size_t> at;
    const QString q = _filter.trimmed().toLower();
    for (const ReturnableLine& l : _lines) {
        if (!passesFilter(l, q)) {
            continue;
        }
        const auto it = at.constFind(l.productId);
        if (it == at.constEnd()) {
            at.insert(l.productId, groups.size());
            groups.push_back({l.productId, {}, 0, 0});
        }
        ReturnsDeskProductGroup& group = groups[at.value(l.productId)];
        group.lines.push_back(&l);
        group.remaining += l.remainingQty;
        // The key needs the same invoice fallback that setQuantity() passes to the cart; with
        // another one the sum would miss lines that are in it.
        group.inCart += _cart.quantityOf(ReturnsDeskCart::keyOf(l, _invoiceId));
    }
    return groups;
}

void ReturnsDeskModel::reset() {
    _loads.invalidate(); // whatever was loading is no longer wanted
    // The invalidated load will be turned away by finishLoad() and failLoad(), which then leave
    // this flag alone, so it has to be lowered here.
    _loading = false;
    _success = false;
    _lines.clear();
    _partnerId.clear();
    _partnerName.clear();
    _invoiceId.clear();
    _invoiceNumber.clear();
    _paymentKind.reset();
    _editedReturnId.clear();
    _editedReturnNumber.clear();
    _filter.clear();
    _cart.clear();
    _reason = defaultReason();
    _refundToAccount = false;
    _pendingSearch.reset();
}

// A pending search is left waiting on purpose of order: with partner and invoice gone hasContext()
// is false, so takeDueSearch() can let the typed text through.
void ReturnsDeskModel::dropPartner() {
    _loads.invalidate();
    _loading = false;
    _partnerId.clear();
    _partnerName.clear();
    _invoiceId.clear();
    _invoiceNumber.clear();
    _paymentKind.reset();
    _lines.clear();
    _filter.clear();
    _cart.clear();
}

void ReturnsDeskModel::setQuantity(const ReturnableLine& row, double quantity) {
    _cart.setQuantity(row, quantity, _invoiceId, _invoiceNumber);
}

void ReturnsDeskModel::bump(const ReturnableLine& row) { _cart.bump(row, _invoiceId, _invoiceNumber); }

// The pointer goes into the open lines and lasts only until they are next replaced or cleared.
const ReturnableLine* ReturnsDeskModel::lineByKey(const QString& lineKey) const {
    for (const ReturnableLine& l : _lines) {
        if (ReturnsDeskCart::keyOf(l, _invoiceId) == lineKey) {
            return &l;
        }
    }
    return nullptr;
}

// Works from the open line if there is one, else from the cart line itself. The key alone decides,
// so the caller needs no row at hand.
void ReturnsDeskModel::setLineQuantity(const QString& lineKey, double quantity) {
    const auto inCart = std::find_if(_cart.lines().begin(), _cart.lines().end(),
                                     [&lineKey](const ReturnsDeskCartLine& l) { return l.lineKey == lineKey; });
    if (const ReturnableLine* row = lineByKey(lineKey)) {
        ReturnableLine capped = *row;
        if (inCart != _cart.lines().end()) {
            // The larger cap wins. If the open line has 2 left and the return under edit holds 3,
            // the cart line was loaded with a maximum of 5, and max(2, 5) lets the user go up to 5
            // instead of being cut to 2. The change is made on a copy, so the open line keeps its
            // 2.
            capped.remainingQty = std::max(capped.remainingQty, inCart->maxQuantity);
        }
        setQuantity(capped, quantity);
        return;
    }
    if (inCart == _cart.lines().end()) {
        return;
    }
    // Copied because the cart is about to change: a quantity of nothing takes the line out, and a
    // reference into the cart would then dangle while its fields are still in use.
    const ReturnsDeskCartLine l = *inCart;
    ReturnableLine own;
    own.invoiceId = l.invoiceId;
    own.productId = l.productId;
    own.productName = l.productName;
    own.unitLabel = l.unitLabel;
    own.unitPrice = l.unitPrice;
    // The line's own maximum stands in for what remains, so the cart clamps to the same limit as
    // before.
    own.remainingQty = l.maxQuantity;
    _cart.setQuantity(own, quantity, l.invoiceId, l.invoiceNumber);
}

// Sets quantities rather than adding to them, so a second call changes nothing.
void ReturnsDeskModel::fillAllRemaining() {
    for (const ReturnableLine& l : _lines) {
        if (l.remainingQty > 0) {
            setQuantity(l, l.remainingQty);
        }
    }
}

ReturnVoucherInput ReturnsDeskModel::voucherInput() const {
    ReturnVoucherInput in;
    in.side = _side;
    for (const ReturnsDeskCartLine& l : _cart.lines()) {
        InvoiceLineInput line;
        line.productId = l.productId;
        line.quantity = l.quantity;
        line.unitPrice = l.unitPrice;
        in.lines.push_back(line);
        // Added once per line, in step with the lines, so both lists share their indexes. The
        // invoice ids below are kept without duplicates and do not line up with them: three lines
        // of two invoices give three labels and two ids.
        in.lineInvoiceLabels << l.invoiceNumber;
        in.productNames.insert(l.productId, l.productName);
        if (!l.invoiceId.isEmpty() && !in.originalInvoiceIds.contains(l.invoiceId)) {
            in.originalInvoiceIds << l.invoiceId;
        }
    }
    // The first invoice in cart order; empty when no cart line names one.
    in.originalInvoiceId = in.originalInvoiceIds.isEmpty() ? QString() : in.originalInvoiceIds.front();
    in.partnerName = _partnerName;
    in.reason = _reason.trimmed();
    in.refundToAccount = _refundToAccount;
    return in;
}

// The partner is set before its lines arrive, so hasContext() holds during the load. Clearing the
// invoice matters beyond display: finishLoad() reads an empty invoice as a partner load and
// presets the refund accordingly.
qint64 ReturnsDeskModel::beginOpenPartner(const QString& partnerId, const QString& partnerName,
                                          std::optional<PaymentKind> paymentHint) {
    _loading = true;
    _success = false;
    _partnerId = partnerId.trimmed();
    _partnerName = partnerName.trimmed();
    _invoiceId.clear();
    _invoiceNumber.clear();
    _paymentKind = paymentHint;
    _cart.clear();
    // Text typed before the choice must not start a search once the desk is open.
    _pendingSearch.reset();
    return _loads.begin();
}

// Takes the invoice and its partner from the search hit, so the desk can show both before the
// lines are there. The caller must pass the returned number on to finishLoad() or failLoad(),
// which lower the loading flag.
qint64 ReturnsDeskModel::beginOpenInvoice(const ReturnSearchHit& hit) {
    _loading = true;
    _success = false;
    // Hits without a separate invoice id are taken to carry it as their own id; openInvoice()
    // makes the same choice when it checks for a blank one.
    _invoiceId = hit.invoiceId.isEmpty() ? hit.id : hit.invoiceId;
    const std::optional<QString>& own = _side == DocumentSide::Sale ? hit.customerId : hit.supplierId;
    // The id for the desk's side comes first, and a missing or blank one falls back to the hit's
    // general partner id.
    _partnerId = own && !own->trimmed().isEmpty() ? own->trimmed() : hit.partnerId.trimmed();
    _partnerName = hit.partnerName.value_or(hit.subtitle).trimmed();
    if (hit.invoiceNumber) {
        _invoiceNumber = InvoiceDisplayNumber::format(QVariant(*hit.invoiceNumber));
    } else {
        _invoiceNumber = InvoiceDisplayNumber::format(QVariant());
    }
    _paymentKind = hit.paymentKind;
    // A deferred invoice presets the refund to the account. An unknown payment kind compares
    // unequal and gives cash. finishLoad() leaves this preset alone for an invoice.
    _refundToAccount = hit.paymentKind == PaymentKind::Deferred;
    _cart.clear();
    _pendingSearch.reset();
    return _loads.begin();
}

// Checks the number before touching anything, so a late answer to an older load cannot overwrite
// the newer one's lines or lower its loading flag.
bool ReturnsDeskModel::finishLoad(qint64 load, const std::vector<ReturnableLine>& lines,
                                  const QString& focusProductId) {
    if (!_loads.isLatest(load)) {
        return false;
    }
    _loading = false;
    _lines = lines;
    if (!_invoiceId.isEmpty()) {
        // An invoice's lines may come without their invoice.
        for (ReturnableLine& l : _lines) {
            if (l.invoiceId.isEmpty()) {
                l.invoiceId = _invoiceId;
            }
        }
    } else {
        // The hint given at opening wins; without one the first line's payment kind decides for
        // the whole partner. With no lines either, the kind stays unknown and the refund is cash.
        if (!_paymentKind && !_lines.empty()) {
            _paymentKind = _lines.front().paymentKind;
        }
        _refundToAccount = _paymentKind == PaymentKind::Deferred;
    }
    // Cleared before the focus is handled, because several lines of the focus product set it again
    // just below.
    _filter.clear();
    const QString focus = focusProductId.trimmed();
    if (!focus.isEmpty()) {
        std::vector<const ReturnableLine*> ofProduct;
        for (const ReturnableLine& l : _lines) {
            if (l.productId == focus) {
                ofProduct.push_back(&l);
            }
        }
        if (ofProduct.size() == 1) {
            // The line is read from the desk's own copy, where a missing invoice has been filled
            // in by now.
            setQuantity(*ofProduct.front(), ofProduct.front()->remainingQty);
        } else if (ofProduct.size() > 1) {
            _filter = ofProduct.front()->productName.value_or(QString());
        }
    }
    return true;
}

// The partner or invoice stays set, so the desk still has a context after a failure, only with no
// lines.
bool ReturnsDeskModel::failLoad(qint64 load) {
    if (!_loads.isLatest(load)) {
        return false;
    }
    _loading = false;
    _lines.clear();
    _cart.clear();
    return true;
}

// A blank id returns empty text without starting a load, so empty means "no error", not "something
// was opened".
QString ReturnsDeskModel::openPartner(ReturnsService& service, const QString& partnerId,
                                      const QString& partnerName, std::optional<PaymentKind> paymentHint,
                                      const QString& focusProductId) {
    if (partnerId.trimmed().isEmpty()) {
        return {};
    }
    const qint64 load = beginOpenPartner(partnerId, partnerName, paymentHint);
    try {
        finishLoad(load, service.listReturnableLinesForPartner(_side, _partnerId), focusProductId);
    } catch (const std::exception& e) {
        // Lowers the loading flag, which would otherwise stay up and make save() return without
        // saving.
        failLoad(load);
        return UserErrorText::printable(e);
    }
    return {};
}

QString ReturnsDeskModel::openInvoice(ReturnsService& service, const ReturnSearchHit& hit,
                                      const QString& focusProductId) {
    if ((hit.invoiceId.isEmpty() ? hit.id : hit.invoiceId).trimmed().isEmpty()) {
        return {};
    }
    const qint64 load = beginOpenInvoice(hit);
    try {
        finishLoad(load, service.returnableItemsForInvoice(_invoiceId, _side), focusProductId);
    } catch (const std::exception& e) {
        failLoad(load);
        return UserErrorText::printable(e);
    }
    return {};
}

// With a 260 ms pause, an edit at 1000 is due at 1260; another at 1100 moves that to 1360, so
// asking at 1200 gives 160 ms left.
void ReturnsDeskModel::partnerTextEdited(const QString& text) {
    _pendingSearch = text.trimmed();
    _searchDue = _clock() + kSearchPauseMs;
}

std::optional<qint64> ReturnsDeskModel::msecsUntilSearch() const {
    if (!_pendingSearch) {
        return std::nullopt;
    }
    // An overdue search gives 0, never a negative wait, so the result can go straight into a
    // timer.
    return std::max<qint64>(0, _searchDue - _clock());
}

std::optional<ReturnsDeskSearchPlan> ReturnsDeskModel::takeDueSearch() {
    if (!_pendingSearch || _clock() < _searchDue) {
        return std::nullopt;
    }
    const QString text = *_pendingSearch;
    // Taken before the context is checked: a search that comes due while something is open is
    // dropped, not kept for later.
    _pendingSearch.reset();
    if (hasContext()) {
        return std::nullopt;
    }
    return searchPlanFor(text);
}

// "7" searches partners and runs the unified search, since it starts with a digit; "ab" searches
// partners only; "abc" is long enough for both. Length is counted after trimming.
ReturnsDeskSearchPlan ReturnsDeskModel::searchPlanFor(const QString& text) {
    ReturnsDeskSearchPlan plan;
    plan.text = text.trimmed();
    if (plan.text.isEmpty()) {
        plan.showRecentPartners = true;
        return plan;
    }
    plan.searchPartners = true;
    const QChar first = plan.text.front();
    plan.unifiedSearch = (first >= QLatin1Char('0') && first <= QLatin1Char('9')) || plan.text.size() >= 3;
    return plan;
}

// Hits of other types are ignored. One invoice next to one product with a barcode takes the
// product path, because the invoice case demands that there be no product at all.
ReturnsDeskAutoOpen ReturnsDeskModel::autoOpenFor(const std::vector<ReturnSearchHit>& hits) {
    std::vector<const ReturnSearchHit*> invoices;
    std::vector<const ReturnSearchHit*> products;
    for (const ReturnSearchHit& h : hits) {
        if (h.hitType == QLatin1String("invoice")) {
            invoices.push_back(&h);
        } else if (h.hitType == QLatin1String("product")) {
            products.push_back(&h);
        }
    }
    ReturnsDeskAutoOpen open;
    if (invoices.size() == 1 && products.empty()) {
        open.kind = ReturnsDeskAutoOpen::Kind::Invoice;
        open.hit = *invoices.front();
    } else if (products.size() == 1 && !products.front()->barcode.isEmpty()) {
        open.kind = ReturnsDeskAutoOpen::Kind::ProductPath;
        open.hit = *products.front();
    }
    return open;
}

// Tries barcodes first and looser matches only when no barcode hit. The code stays behind as the
// filter, so the list shows what the scan was matched against.
ReturnsDeskScanResult ReturnsDeskModel::scan(const QString& rawCode) {
    ReturnsDeskScanResult result;
    const QString code = rawCode.trimmed();
    if (code.isEmpty()) {
        return result;
    }
    // After a save the old partner may still be set, so the success flag is checked as well; the
    // filter is left untouched in this case.
    if (_success || !hasContext()) {
        result.kind = ReturnsDeskScanResult::Kind::SearchStore;
        return result;
    }
    _filter = code;
    // The pointers gathered below go into this copy, so it has to live until the method returns.
    const std::vector<ReturnableLine> shown = filteredLines();
    std::vector<const ReturnableLine*> byBarcode;
    for (const ReturnableLine& l : shown) {
        if (deskBarcodeHit(l.barcode, code)) {
            byBarcode.push_back(&l);
        }
    }
    if (byBarcode.size() == 1) {
        bump(*byBarcode.front());
        result.kind = ReturnsDeskScanResult::Kind::AddedToCart;
        result.lineKey = ReturnsDeskCart::keyOf(*byBarcode.front(), _invoiceId);
        result.message = AppLocalizations::rdAddedToCart();
        return result;
    }
    if (byBarcode.size() > 1) {
        result.kind = ReturnsDeskScanResult::Kind::SeveralMatches;
        return result;
    }
    const QString lower = code.toLower();
    std::vector<const ReturnableLine*> loose;
    for (const ReturnableLine& l : shown) {
        // Product names match in either case, while the barcode must contain the code exactly as
        // scanned. Only a single match is acted on.
        if (l.productName.value_or(QString()).toLower().contains(lower) || l.barcode.contains(code)) {
            loose.push_back(&l);
        }
    }
    if (loose.size() == 1) {
        bump(*loose.front());
        result.kind = ReturnsDeskScanResult::Kind::AddedToCart;
        result.lineKey = ReturnsDeskCart::keyOf(*loose.front(), _invoiceId);
        return result;
    }
    result.kind = ReturnsDeskScanResult::Kind::NotFound;
    result.message = AppLocalizations::rdNotInPartnerList(_side == DocumentSide::Sale
                                                              ? AppLocalizations::rdPartnerWordSale()
                                                              : AppLocalizations::rdPartnerWordPurchase());
    return result;
}

QString ReturnsDeskModel::firstCartProductId() const {
    return _cart.isEmpty() ? QString() : _cart.lines().front().productId;
}

// Looks at the first row alone and applies no threshold: the rows must already be narrowed to what
// is worth asking about.
std::optional<QString> ReturnsDeskModel::repeatedReturnQuestion(const std::vector<ReturnAnomalyRow>& rows) {
    if (rows.empty()) {
        return std::nullopt;
    }
    return AppLocalizations::rdRepeatedReturns(int(rows.front().returnsCount));
}

// An empty cart is reported before a missing reason. A reason of blanks counts as missing.
QString ReturnsDeskModel::saveRefusal() const {
    if (_cart.isEmpty()) {
        return AppLocalizations::rdNoLinesToSave();
    }
    if (_reason.trimmed().isEmpty()) {
        return AppLocalizations::rdChooseReason();
    }
    return {};
}

ReturnsDeskSaveResult ReturnsDeskModel::save(ReturnsService& service) {
    ReturnsDeskSaveResult result;
    result.message = saveRefusal();
    // While a load runs the save is turned down without a message, so callers must look at the
    // saved flag and not at the text alone.
    if (!result.message.isEmpty() || _loading) {
        return result;
    }
    // Grouped before the service is called; an edit and a new return send the same groups and
    // differ only in the call that receives them.
    const std::vector<ReturnSaveGroup> groups = _cart.groups();
    const std::optional<QString> partner =
        _partnerId.isEmpty() ? std::nullopt : std::optional<QString>(_partnerId);
    try {
        result.returnIds =
            isEditing() ? service.replaceReturn(_side, _editedReturnId, partner, groups, refundKind(),
                                                _reason.trimmed())
                        : service.createReturnGroups(_side, partner, groups, refundKind(), _reason.trimmed());
    } catch (const std::exception& e) {
        // Nothing was recorded: the cart, the reason, the refund and the
        // edit stay for another try.
        result.message = UserErrorText::printable(e);
        return result;
    }
    result.saved = true;
    // The summary figures must be read before the cart is cleared, or successLine() would show
    // zeros.
    _savedTotal = _cart.total();
    _savedProducts = _cart.productCount();
    _savedVouchers = static_cast<int>(result.returnIds.size());
    _cart.clear();
    // Forgetting the edit keeps the next save from replacing the same return again.
    _editedReturnId.clear();
    _editedReturnNumber.clear();
    _success = true;
    return result;
}

QString ReturnsDeskModel::successLine() const {
    return AppLocalizations::rdSavedLine(int(_savedProducts), int(_savedVouchers), _money(_savedTotal));
}

// Builds the cart and the lines in locals and moves them to the desk only when all checks have
// passed, so a refusal or failure leaves the open partner and cart as they were. Taking a load
// number also supersedes a load already running.
QString ReturnsDeskModel::loadReturnForEdit(ReturnsService& service, const QString& returnId) {
    const QString id = returnId.trimmed();
    if (id.isEmpty()) {
        return {};
    }
    const qint64 load = _loads.begin();
    _loading = true;
    try {
        const ReturnDocument doc = service.getReturnDocumentForEdit(_side, id);
        // A newer load owns the desk now, so neither its state nor its loading flag is touched.
        if (!_loads.isLatest(load)) {
            return {};
        }
        if (doc.returnStatus == QLatin1String("voided")) {
            _loading = false;
            return AppLocalizations::rdCannotEditVoided();
        }
        const QString invoiceId = doc.originalInvoiceId.trimmed();
        if (invoiceId.isEmpty()) {
            _loading = false;
            return AppLocalizations::rdCannotEditWithoutInvoice();
        }
        const QString partnerId = doc.partnerId.trimmed();
        const QString invoiceNumber = doc.originalInvoiceNumber
                                          ? InvoiceDisplayNumber::format(QVariant(*doc.originalInvoiceNumber))
                                          : QStringLiteral("-");
        // With a partner known, all of that partner's lines are opened, so lines of other invoices
        // can be added during the edit; without one, only the invoice's own.
        std::vector<ReturnableLine> lines = partnerId.isEmpty()
                                                ? service.returnableItemsForInvoice(invoiceId, _side)
                                                : service.listReturnableLinesForPartner(_side, partnerId);
        for (ReturnableLine& l : lines) {
            if (l.invoiceId.isEmpty()) {
                l.invoiceId = invoiceId;
                l.invoiceNumber = doc.originalInvoiceNumber;
            }
        }
        ReturnsDeskCart loaded;
        for (const ReturnDocumentLine& item : doc.items) {
            // The negated test also skips a quantity that is not a number.
            if (item.productId.isEmpty() || !(item.quantity > 0)) {
                continue;
            }
            ReturnsDeskCartLine line;
            // Must have the form ReturnsDeskCart::keyOf() gives, or the open line and the loaded
            // line would not be recognised as the same.
            line.lineKey = invoiceId + QLatin1Char('|') + item.productId;
            line.invoiceId = invoiceId;
            line.invoiceNumber = invoiceNumber;
            line.productId = item.productId;
            line.productName = item.productName.value_or(item.productId);
            line.unitPrice = item.unitPrice;
            line.quantity = item.quantity;
            // The starting cap, which stays if no open line matches: a product no longer listed
            // can be reduced but not raised.
            line.maxQuantity = item.quantity;
            for (const ReturnableLine& l : lines) {
                if (l.productId == item.productId && (l.invoiceId == invoiceId || l.invoiceId.isEmpty())) {
                    // The saved return still counts as returned.
                    line.maxQuantity = std::max(item.quantity, l.remainingQty + item.quantity);
                    break;
                }
            }
            const QString unit = item.unitLabel.trimmed();
            line.unitLabel = unit.isEmpty() ? AppLocalizations::rdUnitFallback() : unit;
            loaded.putLoaded(line);
        }
        _loading = false;
        if (loaded.isEmpty()) {
            return AppLocalizations::rdNothingToLoad();
        }
        _success = false;
        _editedReturnId = id;
        _editedReturnNumber = QStringLiteral("-");
        _partnerId = partnerId;
        _partnerName = doc.partnerName.value_or(QString()).trimmed();
        _invoiceId = invoiceId;
        _invoiceNumber = invoiceNumber;
        _lines = lines;
        _refundToAccount = RefundKinds::fromStored(doc.refundPaymentType) == RefundKind::Credit;
        QString reason = doc.returnReason.trimmed();
        if (reason.isEmpty()) {
            const int at = doc.notes.indexOf(QStringLiteral("سبب:"));
            if (at >= 0) {
                // Skips the four characters of the label and keeps the rest of that line only, so
                // further notes below it do not end up in the reason.
                reason = doc.notes.mid(at + 4).section(QLatin1Char('\n'), 0, 0).trimmed();
            }
        }
        _reason = reason.isEmpty() ? defaultReason() : reason;
        _filter.clear();
        _cart = loaded;
        return {};
    } catch (const std::exception& e) {
        // A failure of a superseded load must not lower the flag of the load that replaced it.
        if (_loads.isLatest(load)) {
            _loading = false;
        }
        return UserErrorText::printable(e);
    }
}

QString ReturnsDeskModel::loadedForEditMessage() const {
    return AppLocalizations::rdLoadedForEdit(_editedReturnNumber);
}
