/*
 * Shows one stored invoice in a modal sheet, as its PDF pages when they can be built and as a
 * summary card otherwise. The document state decides what is shown: it starts as pending, or as
 * none when there is no builder, and ensureDocument moves it once to ready or failed, after which
 * showBody picks the matching page. Sharing and printing both go through withDocument, which
 * builds the document first if the timer has not done so yet. Starting a return hides the sheet
 * and keeps it until the return has ended and finishReturn closes it.
 */
#include "invoicing/ui/invoice_sheet_dialog.h"

#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "invoicing/invoice_pdf_request.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/invoice_editor_config.h"
#include "invoicing/ui/recent_invoice_card.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "platform/desktop_url_opener.h"
#include "printing/desktop_pdf_share.h"
#include "printing/invoice_display_number.h"
#include "printing/invoice_pdf_paper.h"
#include "printing/preferred_printer_printing.h"
#include "printing/ui/pdf_pages_view.h"
#include "printing/ui/qt_pdf_print_service.h"
#include "returns/ui/returns_desk_opener.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"
#include "settings/held_store_settings.h"
#include "ui_kit/dialog_fit.h"
#include "printing/ui/report_file_export.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <memory>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using L = AppLocalizations;
using HL = AppLocalizationsHome;

namespace {

QToolButton* topButton(QWidget* parent, const QString& icon, const QString& tip, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIcon(KitIcons::icon(icon, AppTheme::instance().colors().textBody, 22, parent->layoutDirection()));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}

// arg fills the lowest marker first, so size, weight and colour land in %1, %2 and %3 although the
// colour comes first in the text.
QLabel* whiteLabel(QWidget* parent, const QString& text, int pixelSize, int weight, const QString& name) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color:%3;background:transparent;font-size:%1px;font-weight:%2;")
                             .arg(pixelSize)
                             .arg(weight)
                             .arg(AppDesign::css(colors.onAccent)));
    return label;
}

// Settings are read on each call, so a build for printing uses those in force at that moment and
// not those of the preview.
QByteArray savedInvoicePdf(AccountingService& service, const QString& id, DocumentSide side,
                           InvoicePaperFormat paper) {
    const StoreSettingsBundle settings = service.context().storeSettings().bundle();
    return InvoicePdfRequest::buildSavedInvoicePdf(service.invoicing(), settings, id, side, paper);
}

} // namespace

// Settles the options first, then builds the widgets, and only then calls showBody, which needs
// the stack and the summary layout to exist.
InvoiceSheetDialog::InvoiceSheetDialog(AccountingService& service, QWidget* parent, InvoiceListRow row,
                                       DocumentSide side, Options options)
    : QDialog(parent), _service(service), _row(std::move(row)), _side(side), _options(std::move(options)) {
    setObjectName(QStringLiteral("invoiceSheetDialog"));
    setModal(true);
    setWindowTitle(HL::invoicePreviewAppBarTitle());
    // The caller's money format wins. Otherwise the store's currency code and digits are used;
    // sale mode is passed for purchases too, as nothing else of the config is read.
    if (_options.money) {
        _money = *_options.money;
    } else {
        const InvoiceEditorConfig store = InvoiceEditorConfig::fromStoreSettings(
            _service.context().storeSettings(), InvoiceEditorMode::sale);
        _money = EditorMoneyFormat(store.currencyCode, store.currencyDigits);
    }
    // An explicit option overrides the permission in both directions; the result governs both
    // return buttons and the check in startReturn.
    _showReturn = _options.showReturnAction.value_or(_service.context().permissions().canCreateReturns());
    // With noDocument set and no builder given, buildPdf stays empty, which further down turns the
    // state to none. A builder from the caller is used even if noDocument is set.
    if (!_options.buildPdf && !_options.noDocument) {
        AccountingService* svc = &_service;
        _options.buildPdf = [svc](const QString& id, DocumentSide side, InvoicePaperFormat paper) {
            return savedInvoicePdf(*svc, id, side, paper);
        };
    }
    if (!_options.printer) {
        _options.printer = std::make_shared<QtPdfPrintService>(this);
    }
    if (!_options.share) {
        _options.share = std::make_shared<DesktopPdfShare>(DesktopUrlOpener::instance());
    }
    // An invoice without a number passes a null variant, leaving the wording to the formatter. The
    // result goes into the summary, the file name and the share message.
    _number = InvoiceDisplayNumber::format(_row.invoiceNumber ? QVariant(*_row.invoiceNumber) : QVariant());
    _partner = RecentInvoiceCard::partnerText(_row, _side);

    const AppThemeData theme = AppTheme::instance().themeData();
    setStyleSheet(QStringLiteral("#invoiceSheetDialog{background:%1;}").arg(AppDesign::css(theme.scheme.surface)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 10, 14, 12);
    root->setSpacing(8);

    auto* top = new QHBoxLayout;
    auto* title = new QLabel(HL::invoicePreviewAppBarTitle(), this);
    title->setObjectName(QStringLiteral("sheetTitle"));
    title->setStyleSheet(QStringLiteral("font-size:17px;font-weight:700;color:%1;")
                             .arg(AppDesign::css(AppTheme::instance().colors().textStrong)));
    top->addWidget(title, 1);
    _shareButton = topButton(this, QStringLiteral("share"), AppLocalizations::txInvoiceShareSocialTooltip(), QStringLiteral("sheetShare"));
    _fullscreenButton = topButton(this, QStringLiteral("fullscreen"), HL::reportPreviewFullscreen(),
                                  QStringLiteral("sheetFullscreen"));
    QToolButton* close = topButton(this, QStringLiteral("close"), L::close(), QStringLiteral("sheetClose"));
    top->addWidget(_shareButton);
    top->addWidget(_fullscreenButton);
    top->addWidget(close);
    root->addLayout(top);

    // showBody selects pages by index, so the order in which they are added below is fixed: 0
    // waiting, 1 preview, 2 summary.
    _body = new QStackedWidget(this);
    root->addWidget(_body, 1);

    // While the document is being built.
    auto* waiting = new QWidget(_body);
    auto* waitingColumn = new QVBoxLayout(waiting);
    auto* ring = new ProgressRing(waiting, 40, 4);
    ring->setColor(theme.scheme.primary);
    waitingColumn->addStretch(1);
    waitingColumn->addWidget(ring, 0, Qt::AlignCenter);
    waitingColumn->addStretch(1);
    _body->addWidget(waiting);

    // The document with its action bar.
    auto* preview = new QWidget(_body);
    auto* previewColumn = new QVBoxLayout(preview);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->setSpacing(0);
    auto* bar = new QFrame(preview);
    bar->setObjectName(QStringLiteral("sheetActionBar"));
    bar->setFixedHeight(40);
    bar->setStyleSheet(QStringLiteral("#sheetActionBar{background:%1;border-top-left-radius:10px;"
                                      "border-top-right-radius:10px;}"
                                      "#sheetActionBar QPushButton{color:%2;background:transparent;border:none;"
                                      "font-weight:600;padding:0 12px;}"
                                      "#sheetActionBar QPushButton:hover{background:%3;}")
                           .arg(AppDesign::css(theme.scheme.primaryContainer),
                                AppDesign::css(theme.scheme.onPrimaryContainer))
                           .arg(AppDesign::css(AppTheme::instance().colors().scrim, 0.06)));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(6, 0, 6, 0);
    barRow->setSpacing(4);
    _printButton = new QPushButton(KitIcons::icon(QStringLiteral("print"), theme.scheme.onPrimaryContainer, 18),
                                   L::txInvoiceSavedPrint(), bar);
    _printButton->setObjectName(QStringLiteral("sheetPrint"));
    _printButton->setFixedHeight(36);
    barRow->addWidget(_printButton);
    _returnButton = new QPushButton(KitIcons::icon(QStringLiteral("undo"), theme.scheme.onPrimaryContainer, 18,
                                                   layoutDirection()),
                                    L::txRecentInvoiceReturn(), bar);
    _returnButton->setObjectName(QStringLiteral("sheetReturn"));
    _returnButton->setFixedHeight(36);
    _returnButton->setVisible(_showReturn);
    barRow->addWidget(_returnButton);
    barRow->addStretch(1);
    previewColumn->addWidget(bar);
    _pages = new PdfPagesView(preview);
    previewColumn->addWidget(_pages, 1);
    _body->addWidget(preview);

    // The summary alone, or with the note that the document is missing.
    auto* summaryScroll = new QScrollArea(_body);
    summaryScroll->setFrameShape(QFrame::NoFrame);
    summaryScroll->setWidgetResizable(true);
    _summaryPage = new QWidget(summaryScroll);
    _summaryLayout = new QVBoxLayout(_summaryPage);
    _summaryLayout->setContentsMargins(0, 4, 0, 4);
    _summaryLayout->setSpacing(14);
    // Made once and parented to the summary page, but put into its layout only by showBody and
    // only after a failure.
    _failure = new QLabel(L::txRecentInvoicePreviewFailed(), _summaryPage);
    _failure->setObjectName(QStringLiteral("sheetPreviewFailed"));
    _failure->setAlignment(Qt::AlignCenter);
    _failure->setWordWrap(true);
    _failure->setStyleSheet(QStringLiteral("color:%1;font-size:13px;")
                                .arg(AppDesign::css(AppTheme::instance().colors().textSecondary)));
    summaryScroll->setWidget(_summaryPage);
    _body->addWidget(summaryScroll);

    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(_fullscreenButton, &QToolButton::clicked, this, &InvoiceSheetDialog::toggleFullscreen);
    connect(_shareButton, &QToolButton::clicked, this, &InvoiceSheetDialog::shareDocument);
    connect(_printButton, &QPushButton::clicked, this, &InvoiceSheetDialog::printDocument);
    connect(_returnButton, &QPushButton::clicked, this, &InvoiceSheetDialog::startReturn);

    if (!_options.buildPdf) {
        _state = DocumentState::none;
    }
    showBody();
    placeOverParent();
    // The zero timer fires once control is back in the event loop. With the sheet as its receiver,
    // it is dropped if the sheet is deleted before that.
    if (_state == DocumentState::pending) {
        // The sheet shows first; the document follows.
        QTimer::singleShot(0, this, &InvoiceSheetDialog::ensureDocument);
    }
}

InvoiceSheetDialog::~InvoiceSheetDialog() = default;

// Loads the row by its id and goes on to the overload that takes a row. Returns null for a blank
// id, for an unknown one and for a failed read; just the failed read is logged and, given a
// parent, shown to the user.
InvoiceSheetDialog* InvoiceSheetDialog::open(AccountingService& service, QWidget* parent,
                                             const QString& invoiceId, DocumentSide side, Options options) {
    if (invoiceId.trimmed().isEmpty()) {
        return nullptr;
    }
    std::optional<InvoiceListRow> row;
    try {
        row = service.invoicing().invoiceListRowById(invoiceId, side);
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceSheetDialog:" << QString::fromUtf8(e.what());
        if (parent) {
            SnackBar::show(parent, UserErrorText::of(e), SnackBar::Kind::Error);
        }
        return nullptr;
    }
    if (!row) {
        return nullptr;
    }
    return open(service, parent, *row, side, std::move(options));
}

// The sheet deletes itself on closing, so a caller that keeps the returned pointer should hold it
// in a QPointer. A row with a blank id gives null.
InvoiceSheetDialog* InvoiceSheetDialog::open(AccountingService& service, QWidget* parent,
                                             const InvoiceListRow& row, DocumentSide side, Options options) {
    if (row.id.trimmed().isEmpty()) {
        return nullptr;
    }
    auto* sheet = new InvoiceSheetDialog(service, parent, row, side, std::move(options));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Written with the base class name because the static open overloads hide QDialog::open, which
    // shows the dialog and returns at once.
    sheet->QDialog::open();
    return sheet;
}

// The width follows the window up to kMaxWidth; the height is 92 % of the window's, so 800 gives
// 736.
QSize InvoiceSheetDialog::sheetSizeFor(const QSize& window) {
    return QSize(std::min(kMaxWidth, window.width()), qRound(window.height() * 0.92));
}

QString InvoiceSheetDialog::fileName() const {
    return QStringLiteral("invoice_") + _number + QStringLiteral(".pdf");
}

QString InvoiceSheetDialog::shareMessage() const {
    return L::txInvoiceShareWhatsAppMessage(_number, _money.format(_row.total));
}

// Builds the A4 document at most once. The timer and the share and print clicks all come here;
// whoever is first does the work, and later calls return at the state check. A thrown error, empty
// bytes and a PDF without pages all end as failed.
void InvoiceSheetDialog::ensureDocument() {
    if (_state != DocumentState::pending) {
        return;
    }
    QPointer<InvoiceSheetDialog> self(this);
    QByteArray bytes;
    bool failed = false;
    try {
        bytes = _options.buildPdf(_row.id, _side, InvoicePaperFormat::a4);
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceSheetDialog document:" << QString::fromUtf8(e.what());
        failed = true;
    }
    // The builder is a replaceable function that may let events run. The sheet may then be gone,
    // or a nested call may have settled the state, and in both cases this result is dropped.
    if (!self || _state != DocumentState::pending) {
        return;
    }
    if (!failed && !bytes.isEmpty()) {
        _pdf = bytes;
        // 28 is the sum of the root layout's left and right margins of 14. A sheet 500 wide gives
        // pages 472 wide unless kMaxWidth is less, and one of 210 gives 200 instead of 182.
        _pages->showPdf(_pdf, std::min(kMaxWidth, std::max(200, width() - 28)));
        failed = _pages->pageCount() == 0;
    }
    if (failed || _pdf.isEmpty()) {
        // withDocument takes empty bytes as the sign of a missing document, so bytes that showed
        // no page must not remain.
        _pdf.clear();
        _state = DocumentState::failed;
    } else {
        _state = DocumentState::ready;
    }
    showBody();
}

int InvoiceSheetDialog::previewPageCount() const { return _pages->pageCount(); }

void InvoiceSheetDialog::showBody() {
    switch (_state) {
    case DocumentState::pending:
        _body->setCurrentIndex(0);
        return;
    case DocumentState::ready:
        _body->setCurrentIndex(1);
        return;
    case DocumentState::failed:
    case DocumentState::none:
        break;
    }
    if (_summary) {
        _summary->deleteLater();
    }
    // takeAt hands over the layout item, and deleting it leaves the widget alone, so _failure
    // survives and can be added again.
    while (QLayoutItem* item = _summaryLayout->takeAt(0)) {
        delete item;
    }
    const bool failed = _state == DocumentState::failed;
    // After a failure the card leaves out its sale or purchase title, and the failure text goes
    // below the card.
    _summary = buildSummary(!failed);
    _summaryLayout->addWidget(_summary);
    _failure->setVisible(failed);
    if (failed) {
        _summaryLayout->addWidget(_failure);
    }
    if (_showReturn) {
        // Without a preview the return still has its way in.
        auto* again = new QHBoxLayout;
        auto* back = new QPushButton(L::txRecentInvoiceReturn(), _summaryPage);
        back->setObjectName(QStringLiteral("sheetSummaryReturn"));
        connect(back, &QPushButton::clicked, this, &InvoiceSheetDialog::startReturn);
        again->addStretch(1);
        again->addWidget(back);
        again->addStretch(1);
        _summaryLayout->addLayout(again);
    }
    _summaryLayout->addStretch(1);
    _body->setCurrentIndex(2);
}

QFrame* InvoiceSheetDialog::buildSummary(bool withKindTitle) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const AppThemeData theme = AppTheme::instance().themeData();
    // A scheme may come without a valid tertiary colour; the secondary then takes its place in the
    // gradient.
    const QColor toward = theme.scheme.tertiary.isValid() ? theme.scheme.tertiary : theme.scheme.secondary;
    const QColor from = ModuleScreenChrome::mix(theme.scheme.primary, toward, 0.15);
    auto* card = new QFrame(_summaryPage);
    card->setObjectName(QStringLiteral("sheetSummary"));
    card->setStyleSheet(QStringLiteral("#sheetSummary{border-radius:18px;background:qlineargradient(x1:0,y1:0,x2:1,"
                                       "y2:1,stop:0 %1,stop:1 %2);}")
                            .arg(AppDesign::rgba(from), AppDesign::rgba(AppDesign::withOpacity(theme.scheme.primaryContainer, 0.95))));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(6);
    if (withKindTitle) {
        column->addWidget(whiteLabel(
            card, _side == DocumentSide::Sale ? L::txRecentSaleSheetTitle() : L::txRecentPurchaseSheetTitle(),
            13, 600, QStringLiteral("sheetKindTitle")));
    }
    column->addWidget(whiteLabel(card, QStringLiteral("#") + _number, 26, 900, QStringLiteral("sheetNumber")));
    column->addWidget(whiteLabel(card, _money.format(_row.total), 30, 700, QStringLiteral("sheetTotal")));
    auto* partnerRow = new QHBoxLayout;
    partnerRow->setSpacing(8);
    QLabel* partner = whiteLabel(card, BidiText::paragraphs(_partner, layoutDirection()), 14, 600,
                                 QStringLiteral("sheetPartner"));
    partner->setWordWrap(true);
    // Caps the height at twice the line spacing plus 6, so a spacing of 18 allows 42; text beyond
    // that is cut off.
    partner->setMaximumHeight(partner->fontMetrics().lineSpacing() * 2 + 6);
    partnerRow->addWidget(partner, 1);
    QLabel* pill = whiteLabel(card, L::invoicePaymentMethodLabel(_row.paymentKind), 12, 600,
                              QStringLiteral("sheetPayment"));
    // setStyleSheet replaces the whole sheet, so the text style is repeated in front; the later
    // background wins over the transparent one.
    pill->setStyleSheet(pill->styleSheet() +
                        QStringLiteral("background:%1;border-radius:10px;padding:2px 10px;")
                            .arg(AppDesign::css(colors.onAccent, 0.22)));
    partnerRow->addWidget(pill, 0, Qt::AlignVCenter);
    column->addLayout(partnerRow);
    auto* when = new QHBoxLayout;
    when->setSpacing(6);
    auto* clock = new QLabel(card);
    clock->setStyleSheet(QStringLiteral("background:transparent;"));
    clock->setPixmap(KitIcons::pixmap(QStringLiteral("schedule"), colors.onAccent, 16, devicePixelRatioF()));
    when->addWidget(clock);
    when->addWidget(whiteLabel(card, BidiText::leftToRight(RecentInvoiceCard::dateText(_row.invoiceDate)), 13, 500,
                               QStringLiteral("sheetDate")),
                    1);
    column->addLayout(when);
    return card;
}

void InvoiceSheetDialog::notice(const QString& text, bool error) {
    _lastNotice = text;
    SnackBar::show(this, text, error ? SnackBar::Kind::Error : SnackBar::Kind::Info);
}

// Common path of share and print: it makes sure the document exists, runs the use on it and turns
// an exception into a notice. A click before the timer has fired builds the document here. A sheet
// in state none has no bytes and ends at the same notice as a failed build.
void InvoiceSheetDialog::withDocument(const std::function<void(const QByteArray&)>& use) {
    QPointer<InvoiceSheetDialog> self(this);
    ensureDocument();
    if (!self) {
        return;
    }
    // A document that failed to build, however it failed, cannot be sent
    // or printed: the sheet says so instead of doing nothing.
    if (_pdf.isEmpty()) {
        notice(L::txRecentInvoicePreviewFailed(), true);
        return;
    }
    // A copy of its own, so the bytes stay valid if the sheet is deleted while the use runs; the
    // pointer check below guards the notice for the same reason.
    const QByteArray bytes = _pdf;
    try {
        use(bytes);
    } catch (const std::exception& e) {
        if (self) {
            notice(UserErrorText::of(e), true);
        }
    }
}

void InvoiceSheetDialog::shareDocument() {
    withDocument([this](const QByteArray& bytes) {
        const auto shared = _options.share->share(bytes, QStringLiteral("application/pdf"), fileName(), shareMessage());
        // Quiet when the share opened or when no file was written; a file that was saved but not
        // opened needs its place told.
        if (!shared.savedPath.isEmpty() && !shared.opened) {
            // Without a file manager the file is still written: say where.
            notice(ReportFileExport::sharedNotice(shared), false);
        }
    });
}

void InvoiceSheetDialog::printDocument() {
    withDocument([this](const QByteArray& shown) {
        // Printed on the store's chosen paper, like a freshly saved invoice;
        // the sheet shows the A4 document.
        const StoreUiPreferences prefs = _service.context().storeSettings().bundle().uiPrefs;
        const InvoicePaperFormat paper = prefs.invoicePaperFormat();
        // For A4 the shown bytes are printed as they are; another paper needs a build of its own.
        // buildPdf is set here, since withDocument only gets this far with a document made by it.
        const QByteArray bytes =
            paper == InvoicePaperFormat::a4 ? shown : _options.buildPdf(_row.id, _side, paper);
        if (bytes.isEmpty()) {
            throw ServiceException(L::txRecentInvoicePreviewFailed());
        }
        PreferredPrinterPrinting::print(*_options.printer, prefs, paper == InvoicePaperFormat::a4,
                                        InvoicePdfPaper::pageFormat(paper),
                                        [bytes](const PdfPageSpec&) { return bytes; });
    });
}

void InvoiceSheetDialog::startReturn() {
    if (!_showReturn) {
        return;
    }
    // The values needed later are copied into locals, since the sheet may be deleted while the
    // return runs. The parent is tracked as well: the return opens over it, and a deleted parent
    // reads as null.
    QPointer<InvoiceSheetDialog> self(this);
    QPointer<QWidget> host = parentWidget();
    const InvoiceListRow row = _row;
    const DocumentSide side = _side;
    auto run = _options.startReturn;
    AccountingService& service = _service;
    // Hiding does not trigger delete on close, so the sheet is still there to emit returnFinished.
    hide();
    // Shared by the callbacks, which may run after this method's locals are gone. It stays false
    // unless a save is reported.
    auto saved = std::make_shared<bool>(false);
    // Once the return is over; the sheet may have gone meanwhile.
    const auto finish = [self, saved] {
        if (self) {
            self->finishReturn(*saved);
        }
    };
    if (run) {
        run(host.data(), row, side, [saved, finish](bool done) {
            *saved = done;
            finish();
        });
    } else {
        // The returns desk opened on this invoice, with its own checks and
        // its question about repeated returns; it runs in the program's own
        // loop and tells when it has closed.
        ReturnsDeskOpener::Options options;
        // The desk reports in two steps: a save sets the flag, and closing passes it on. Closing
        // without a save therefore finishes with false.
        options.onSaved = [saved] { *saved = true; };
        options.closed = finish;
        ReturnsDeskOpener::openForInvoice(service, host.data(), row, side, options);
    }
}

// A listener of the signal may delete the sheet, so nothing is touched afterwards without the
// pointer check. The dialog result is Accepted with or without a save; only the signal's argument
// tells the two apart.
void InvoiceSheetDialog::finishReturn(bool saved) {
    QPointer<InvoiceSheetDialog> self(this);
    Q_EMIT returnFinished(saved);
    if (self) {
        done(QDialog::Accepted);
        // The sheet is hidden already, so its deletion is asked for outright and not left to
        // closing; Qt deletes once even if deleteLater is called twice.
        if (testAttribute(Qt::WA_DeleteOnClose)) {
            deleteLater();
        }
    }
}

void InvoiceSheetDialog::toggleFullscreen() {
    _fullscreen = !_fullscreen;
    _fullscreenButton->setToolTip(_fullscreen ? HL::reportPreviewExitFullscreen() : HL::reportPreviewFullscreen());
    _fullscreenButton->setAccessibleName(_fullscreenButton->toolTip());
    placeOverParent();
}

// Sets the geometry for the current mode. With a parent, fullscreen covers its window and the
// normal sheet is centred across it near the bottom edge; without one, DialogFit gets a fixed
// wanted size.
void InvoiceSheetDialog::placeOverParent() {
    QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    if (!over) {
        DialogFit::fit(this, _fullscreen ? QSize(900, 800) : QSize(kMaxWidth, 720));
        return;
    }
    const QRect frame = over->geometry();
    if (_fullscreen) {
        setGeometry(frame);
        return;
    }
    const QSize size = sheetSizeFor(frame.size());
    const int x = frame.x() + (frame.width() - size.width()) / 2;
    // For a window at y 50 with height 800 the sheet is 736 high and starts at 50 + 64 = 114, so
    // both end at 850. The gap on top is at least 10: a window 100 high leaves 8, and 10 is used.
    const int y = frame.y() + std::max(10, frame.height() - size.height());
    setGeometry(QRect(QPoint(x, y), size));
}

// The parent may have moved or changed size since the constructor placed the sheet.
void InvoiceSheetDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeOverParent();
}

void InvoiceSheetDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // In the other states the pages are not on show. The width follows the same rule as in
    // ensureDocument.
    if (_state == DocumentState::ready) {
        _pages->fitTo(std::min(kMaxWidth, std::max(200, width() - 28)));
    }
}
