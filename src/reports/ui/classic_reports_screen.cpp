/*
 * Shows the stock, customer, supplier and cash sections on one scrolling page and turns the same
 * rows into a PDF. The constructor builds an empty page, puts the progress view in front and
 * queues the first load. A load takes a ticket, reads on a worker and ends in finishLoad, which
 * turns the answer into display rows, rebuilds the page from them and emits loaded. The page and
 * the PDF both draw on the stored sections, so an export runs no query. The loading flag governs
 * the buttons, the export and the chrome handed to an embedding host, so it has to change before
 * any of these is refreshed.
 */
#include "reports/ui/classic_reports_screen.h"

#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "partners/partner_balance_row.h"
#include "partners/partner_service.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "reports/classic_report_formatters.h"
#include "reports/query_report_formatters.h"
#include "reports/reports_service.h"
#include "reports/ui/report_pdf_share.h"
#include "reports/ui/report_rows_table_source.h"
#include "storage/user_error_text.h"
#include "ui_kit/adaptive_data_table.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/worker_read.h"
#include "platform/process_memory_policy.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Shared by the on-screen tables and the PDF, so a missing value looks alike in both. Only an
// invalid or null value becomes a dash: a number 0 still prints as 0.
QString cellOrDash(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toString() : QStringLiteral("-");
}
} // namespace

// Returns a reference to a single static callable, so assigning to the result replaces the output
// for every screen in the process. The default opens the preview dialog. Sharing does not pass
// through here.
ClassicReportsScreen::PdfOutput& ClassicReportsScreen::pdfOutput() {
    static PdfOutput out = [](QWidget* parent, const QByteArray& pdf, const QString& title) {
        ReportPdfPreviewDialog::previewReport(parent, pdf, title);
    };
    return out;
}

ClassicReportsScreen::ClassicReportsScreen(AccountingService& service, Inputs inputs, QWidget* parent)
    : QWidget(parent), _service(service), _inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("classicReportsScreen"));
    ProcessMemoryPolicy::giveBackWhenDestroyed(this);
    setLayoutDirection(Qt::RightToLeft);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Both flags are needed to leave the header out; hideHeader alone has no effect on a screen
    // that is not embedded. Without a header the print, share and refresh pointers stay null.
    if (!(_inputs.embedded && _inputs.hideHeader)) {
        root->addWidget(buildHeader());
    }
    _stack = new QStackedWidget(this);
    _progress = new QWidget(_stack);
    _progress->setObjectName(QStringLiteral("classicLoading"));
    auto* busyCol = new QVBoxLayout(_progress);
    busyCol->addStretch();
    auto* busyText = new QLabel(L::customersLoadingShort(), _progress);
    busyText->setAlignment(Qt::AlignCenter);
    busyCol->addWidget(busyText);
    auto* busy = new QProgressBar(_progress);
    // Equal minimum and maximum put the bar in its busy state, as the read reports no steps.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumWidth(220);
    busyCol->addWidget(busy, 0, Qt::AlignCenter);
    busyCol->addStretch();
    _stack->addWidget(_progress);
    _scroll = new QScrollArea(_stack);
    _scroll->setObjectName(QStringLiteral("classicPage"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _stack->addWidget(_scroll);
    root->addWidget(_stack, 1);
    // The sections are still empty here, but this gives page() and noteLabel() something to return
    // before the first load ends. It needs _scroll, so it comes after the stack is filled.
    rebuildPage();
    _stack->setCurrentWidget(_progress);
    // _loading starts out true, so the buttons are disabled from the start and not only once the
    // queued load runs.
    syncButtons();
    QPointer<ClassicReportsScreen> self(this);
    // Waits for the event loop, so whoever creates the screen can connect to loaded() first. A
    // load refused at once emits that signal before load() returns, which would be too early
    // inside the constructor.
    QTimer::singleShot(0, this, [self] {
        if (self) {
            self->load();
        }
    });
}

QString ClassicReportsScreen::title() { return L::queriesToolbarClassicShort(); }

QWidget* ClassicReportsScreen::buildHeader() {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("classicBar"));
    bar->setFixedHeight(52);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("#classicBar{background:%1;} QLabel{color:%2;font-weight:700;font-size:15px;}"
                                      "QToolButton{color:%2;border:none;padding:6px;font-weight:700;}"
                                      "QToolButton:disabled{color:%3;}")
                           .arg(AppDesign::css(AppTheme::instance().seedDark()), AppDesign::css(c.onAccent),
                                AppDesign::css(c.onAccentOutline)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 12, 0);
    // The click handler calls onClose unchecked, and calling an empty std::function throws, so the
    // button exists only when a callback was given.
    if (_inputs.embedded && _inputs.onClose) {
        auto* back = new QToolButton(bar);
        back->setObjectName(QStringLiteral("classicBack"));
        DialogTitleBand::makeBack(back, c.onAccent);
        back->setToolTip(L::close());
        connect(back, &QToolButton::clicked, this, [this] { _inputs.onClose(); });
        row->addWidget(back);
    }
    auto* label = new QLabel(title(), bar);
    label->setObjectName(QStringLiteral("classicTitle"));
    label->setAlignment(_inputs.embedded ? (Qt::AlignLeading | Qt::AlignVCenter) : Qt::AlignCenter);
    row->addWidget(label, 1);
    _print = new QToolButton(bar);
    _print->setObjectName(QStringLiteral("classicPrint"));
    _print->setText(QStringLiteral("PDF"));
    _print->setToolTip(L::reportPrintPdfTooltip());
    connect(_print, &QToolButton::clicked, this, &ClassicReportsScreen::exportPdf);
    row->addWidget(_print);
    _share = new QToolButton(bar);
    _share->setObjectName(QStringLiteral("classicShare"));
    _share->setText(L::invShareReport());
    _share->setToolTip(L::reportShareTooltip());
    connect(_share, &QToolButton::clicked, this, &ClassicReportsScreen::sharePdf);
    row->addWidget(_share);
    _refresh = new QToolButton(bar);
    _refresh->setObjectName(QStringLiteral("classicRefresh"));
    _refresh->setText(QStringLiteral("⟳"));
    _refresh->setToolTip(L::classicRefresh());
    connect(_refresh, &QToolButton::clicked, this, &ClassicReportsScreen::load);
    row->addWidget(_refresh);
    return bar;
}

// Each button is checked on its own because none exists when the header is left out. Call this
// after every change of _loading.
void ClassicReportsScreen::syncButtons() {
    if (_print) {
        _print->setEnabled(!_loading);
    }
    if (_refresh) {
        _refresh->setEnabled(!_loading);
    }
    if (_share) {
        _share->setEnabled(!_loading);
    }
}

// A period counts only when both ends are set. With a start date but no end, the note is the
// cumulative one, and load() likewise passes neither date to the reader.
QString ClassicReportsScreen::periodNote() const {
    if (!hasPeriod()) {
        return L::classicNoteCumulative();
    }
    return L::classicNotePeriod(QueryReportFormatters::formatDate(QVariant(*_inputs.from)),
                                QueryReportFormatters::formatDate(QVariant(*_inputs.to)));
}

QString ClassicReportsScreen::cashNote() const {
    return hasPeriod() ? L::classicCashNotePeriod() : L::classicCashNoteLatest();
}

void ClassicReportsScreen::load() {
    QPointer<ClassicReportsScreen> self(this);
    // Taken before anything else, so an answer still on its way from an earlier load is already
    // out of date from this point.
    const qint64 ticket = _loads.begin();
    _loading = true;
    syncButtons();
    _stack->setCurrentWidget(_progress);
    // Tells the host that printing is off while the read runs; finishLoad hands the chrome again
    // with it on.
    handChrome();
    try {
        // The right is checked here; the four lists are read on a worker's
        // own connection while the page shows its progress.
        const ClassicReportsReader::Request request = _service.reports().classicReportsRequest(
            hasPeriod() ? _inputs.from : std::nullopt, hasPeriod() ? _inputs.to : std::nullopt, kCashRows);
        // The request is captured by value because the read goes on after load() has returned and
        // its local variables are gone.
        WorkerRead::start<ClassicReportsReader::Result>(
            this, _service.context().database(),
            [request](QSqlDatabase& on) { return ClassicReportsReader::readOn(on, request); },
            [self, ticket](ClassicReportsReader::Result& read) {
                // If load 2 starts while load 1 is still reading, the answer to load 1 finds
                // ticket 2 as the latest and is dropped. The progress view and _loading then stay
                // as they are until load 2 answers.
                if (self->_loads.isLatest(ticket)) {
                    self->finishLoad(read);
                }
            },
            [self, ticket](const QString& failure) {
                if (self->_loads.isLatest(ticket)) {
                    // A failure travels as a result with only its text set, so success, a failed
                    // read and a refused request all leave the loading state through finishLoad.
                    ClassicReportsReader::Result failed;
                    failed.failure = failure;
                    self->finishLoad(failed);
                }
            });
    } catch (const std::exception& e) {
        ClassicReportsReader::Result failed;
        failed.failure = UserErrorText::of(e);
        finishLoad(failed);
    }
}

// Runs for a failed load too, and then rebuilds the page from the sections already held. An empty
// failure text is what marks success, so a failed result must carry a message.
void ClassicReportsScreen::finishLoad(const ClassicReportsReader::Result& read) {
    if (!read.failure.isEmpty()) {
        // What was shown before stays; the failure is told.
        SnackBar::show(this, L::classicLoadFailed(read.failure));
    } else {
        try {
            _sections.inventory = ClassicReportFormatters::localizeInventory(read.inventory);
            _sections.customers = ClassicReportFormatters::localizeCustomerBalances(read.customers);
            _sections.suppliers = ClassicReportFormatters::localizeSupplierBalances(read.suppliers);
            _sections.cash = ClassicReportFormatters::localizeCashMovements(read.cash);
            // The totals are worked out from the rows as read, not from the localized ones stored
            // above.
            _sections.inventoryTotals = ClassicReportFormatters::inventoryTotals(read.inventory);
        } catch (const std::exception& e) {
            SnackBar::show(this, L::classicLoadFailed(UserErrorText::of(e)));
        }
    }
    // Cleared before the calls below, since syncButtons and handChrome both read it. The signal
    // goes last, so a listener finds the new page in place and can export straight away.
    _loading = false;
    rebuildPage();
    _stack->setCurrentWidget(_scroll);
    syncButtons();
    handChrome();
    Q_EMIT loaded();
}

// Replaces the whole page instead of updating it. Pointers taken earlier from page() or
// noteLabel() belong to the old page and must be fetched again after each load.
void ClassicReportsScreen::rebuildPage() {
    const AppStyleColors& c = AppTheme::instance().colors();
    // Built inside the frame it is shown in, so each section's table takes
    // the form that suits this window from the start (a table built in a
    // loose widget judges the loose widget's size).
    auto* page = new QWidget(_scroll->viewport());
    page->setObjectName(QStringLiteral("classicPageBody"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(14, 12, 14, 14);
    col->setSpacing(12);
    // The label shows the note passed through BidiText::dateUnits, while buildPdf hands over the
    // plain text.
    _note = new QLabel(BidiText::dateUnits(periodNote()), page);
    _note->setObjectName(QStringLiteral("classicNote"));
    _note->setWordWrap(true);
    _note->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border:1px solid %3;border-radius:10px;padding:10px 12px;"
                                        "font-weight:600;}")
                             .arg(AppDesign::css(c.financeChipChosen), AppDesign::css(c.financeHeader),
                                  AppDesign::css(c.financeLine)));
    col->addWidget(_note);
    // The only section given totals, and so the only one with chips; it has no note under its
    // title.
    col->addWidget(section(page, L::reportsInventory(), {}, QStringLiteral("▦"), _sections.inventory,
                           _sections.inventoryTotals));
    col->addWidget(section(page, L::reportsCustomers(), L::classicCustomersNote(), QStringLiteral("☺"),
                           _sections.customers, {}));
    col->addWidget(section(page, L::reportsSuppliers(), L::classicSuppliersNote(), QStringLiteral("⛟"),
                           _sections.suppliers, {}));
    col->addWidget(section(page, L::reportsCash(), cashNote(), QStringLiteral("⇄"), _sections.cash, {}));
    col->addStretch(1);
    // Taken out first because setWidget would delete the current page on the spot. After
    // takeWidget the old page belongs to this code, and deleteLater lets any of its events still
    // being handled finish. On the first call, from the constructor, there is none.
    QWidget* old = _scroll->takeWidget();
    _scroll->setWidget(page);
    _page = page;
    if (old) {
        old->deleteLater();
    }
}

// Builds the card from top to bottom: heading, optional note, optional chips, then a table or the
// empty text. An empty note or an empty chips row adds no widget at all.
QWidget* ClassicReportsScreen::section(QWidget* page, const QString& titleText, const QString& note,
                                       const QString& icon, const QList<ReportRow>& rows, const ReportRow& chips) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* card = new QWidget(page);
    card->setObjectName(QStringLiteral("classicSection"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(QStringLiteral("#classicSection{background:%1;border:1px solid %2;border-radius:14px;}")
                            .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard)));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* badge = new QLabel(icon, card);
    badge->setFixedSize(34, 34);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:17px;font-size:17px;}")
                             .arg(AppDesign::css(theme.scheme.primary, 0.12), AppDesign::css(theme.scheme.primary)));
    head->addWidget(badge);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* heading = new QLabel(titleText, card);
    heading->setObjectName(QStringLiteral("classicSectionTitle"));
    heading->setStyleSheet(QStringLiteral("font-size:15px;font-weight:800;color:%1;").arg(AppDesign::css(c.textStrong)));
    titles->addWidget(heading);
    if (!note.isEmpty()) {
        auto* sub = new QLabel(note, card);
        sub->setObjectName(QStringLiteral("classicSectionNote"));
        sub->setWordWrap(true);
        sub->setStyleSheet(QStringLiteral("font-size:11px;color:%1;").arg(AppDesign::css(theme.mutedText())));
        titles->addWidget(sub);
    }
    head->addLayout(titles, 1);
    col->addLayout(head);
    if (!chips.isEmpty()) {
        auto* chipHost = new QWidget(card);
        auto* flow = new KitFlowLayout(8, Qt::AlignLeading, chipHost);
        for (const auto& [label, value] : chips) {
            // A total labelled Items with the value 12 reads "Items: 12".
            auto* chip = new QLabel(label + QStringLiteral(": ") + value.toString(), chipHost);
            chip->setObjectName(QStringLiteral("classicTotalChip"));
            chip->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:10px;padding:4px 10px;font-weight:700;}")
                                    .arg(AppDesign::css(theme.scheme.surfaceContainerHigh), AppDesign::css(theme.scheme.onSurface)));
            flow->addWidget(chip);
        }
        col->addWidget(chipHost);
    }
    // Returning here also protects the code below, which takes the first row and may do so only
    // when there is one.
    if (rows.isEmpty()) {
        auto* empty = new QLabel(L::emptyData(), card);
        empty->setObjectName(QStringLiteral("classicSectionEmpty"));
        empty->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(theme.mutedText())));
        col->addWidget(empty);
        return card;
    }
    QList<AdaptiveTableColumn> columns;
    // The first row decides the columns and their order, and each key serves as both identifier
    // and heading. A key that appears only in a later row gets no column.
    for (const auto& [key, value] : rows.first()) {
        columns.append({key, key});
    }
    AdaptiveDataTable::Options options;
    options.formatter = &cellOrDash;
    // Relies on the first row holding at least one cell.
    options.titleKey = columns.first().key;
    options.ownScroll = true;
    auto* table = new AdaptiveDataTable(columns, std::make_shared<ReportRowsTableSource>(rows), options, card);
    table->setObjectName(QStringLiteral("classicSectionTable"));
    // The height grows with the rows up to ten: 3 rows ask for 3 row heights plus 56, while 50
    // cash rows ask for 10 row heights plus 56. This keeps a long section from pushing the others
    // far down the page.
    table->setMinimumHeight(int(qMin<qsizetype>(rows.size(), 10) * AdaptiveDataTable::kRowHeight + 56));
    col->addWidget(table);
    return card;
}

// Takes the rows as last loaded, already localized. A section without rows is still listed, and
// the inventory totals shown as chips are not passed on.
QList<ReportExportHelper::PdfSection> ClassicReportsScreen::pdfSections() const {
    return {{L::reportsInventory(), _sections.inventory},
            {L::reportsCustomers(), _sections.customers},
            {L::reportsSuppliers(), _sections.suppliers},
            {L::reportsCash(), _sections.cash}};
}

// The argument only sets the flag passed to the helper, in inverted form. The titles, the note and
// the empty text follow the current interface language whatever is passed, so callers should pass
// L::isEnglish() as deliverPdf does.
QByteArray ClassicReportsScreen::buildPdf(bool english) const {
    return ReportExportHelper::buildSectionedPdfBytes(L::emptyData(), &cellOrDash, pdfSections(), !english, title(),
                                                      periodNote());
}

void ClassicReportsScreen::exportPdf() { deliverPdf(false); }

void ClassicReportsScreen::sharePdf() { deliverPdf(true); }

void ClassicReportsScreen::deliverPdf(bool share) {
    // The disabled buttons do not cover every way in: the host's print callback and direct calls
    // arrive here too. During a load the request is dropped without a message.
    if (_loading) {
        return;
    }
    QPointer<ClassicReportsScreen> self(this);
    try {
        const QByteArray pdf = buildPdf(L::isEnglish());
        if (self) {
            if (share) {
                ReportPdfShare::saveAndShare(this, pdf, title());
            } else {
                pdfOutput()(this, pdf, title());
            }
        }
    } catch (const std::exception& e) {
        // The screen may be gone by the time delivery throws, so the message is shown only if it
        // still exists.
        if (self) {
            SnackBar::show(self, L::classicExportFailed(UserErrorText::of(e)));
        }
    }
}

// The title and canPrint are copies of the present state, so the host needs a new chrome whenever
// _loading changes.
QueriesEmbeddedChrome ClassicReportsScreen::chrome() const {
    QueriesEmbeddedChrome chrome;
    chrome.title = title();
    chrome.canPrint = !_loading;
    // The callback is kept outside this object, so it holds a guarded pointer and does nothing
    // once the screen is destroyed. The cast is needed because exportPdf is not const.
    QPointer<ClassicReportsScreen> self(const_cast<ClassicReportsScreen*>(this));
    chrome.onPrintPdf = [self] {
        if (self) {
            self->exportPdf();
        }
    };
    return chrome;
}

// Stays silent until showEvent has set _chromeHanded, so a load on a screen that was never shown
// does not touch the host's bar.
void ClassicReportsScreen::handChrome() {
    if (_inputs.embedded && _inputs.hideHeader && _inputs.onEmbeddedChrome && _chromeHanded) {
        _inputs.onEmbeddedChrome(chrome());
    }
}

void ClassicReportsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_inputs.embedded && _inputs.hideHeader && _inputs.onEmbeddedChrome && !_chromeHanded) {
        // Set before the timer fires, so hiding and showing the screen again queues no second
        // first handing.
        _chromeHanded = true;
        QPointer<ClassicReportsScreen> self(this);
        // Calls the host after the show event is over, not in the middle of it. The chrome is
        // built when the timer fires, so canPrint matches the loading state of that moment, and a
        // screen hidden meanwhile sends nothing.
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible()) {
                self->_inputs.onEmbeddedChrome(self->chrome());
            }
        });
    }
}
