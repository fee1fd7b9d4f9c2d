/*
 * Shows a finished report as a summary, a subtitle and a table, and turns its rows into a PDF. The
 * constructor lays out an optional bar and the body from the spec it takes over. Show and resize
 * events then pick, for store movements, between the table and a stack of cards built on first
 * need. The bar's button and the callback handed to an embedding host both end in exportPdf, which
 * relabels the rows, builds the bytes and passes them to one replaceable output. The column and
 * formatter helpers are static, so widths can be measured before a screen exists.
 */
#include "reports/ui/query_report_result_screen.h"

#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "printing/report_export_helper.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "reports/query_report_formatters.h"
#include "reports/report_catalogue.h"
#include "reports/report_sql.h"
#include "reports/ui/report_rows_table_source.h"
#include "ui_kit/reading_direction_style.h"
#include "ui_kit/adaptive_data_table.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/worker_release.h"
#include "platform/process_memory_policy.h"

#include <QDateTime>
#include <QFrame>
#include <QScrollArea>
#include <QStackedWidget>
#include <QHBoxLayout>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {

// Dates inside right-to-left text keep their year-month-day order.
QueryReportResultScreen::PdfOutput resultPreviewOutput() {
    // Each run of characters that file names forbid, or of whitespace, becomes one underscore, and
    // the time is appended: "Sales 1 / 2" gives "Sales_1_2_20240131_090000.pdf". The preview still
    // gets the title as it was.
    return [](QWidget* parent, const QByteArray& pdf, const QString& title) {
        QString clean = title;
        clean.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]+")), QStringLiteral("_"));
        const QString name = clean + QLatin1Char('_') +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                             QStringLiteral(".pdf");
        ReportPdfPreviewDialog::preview(parent, pdf, name, title);
    };
}
} // namespace

// One output shared by all screens, set to the preview on the first call. It is returned by
// reference, so assigning to it redirects every later export.
QueryReportResultScreen::PdfOutput& QueryReportResultScreen::pdfOutput() {
    static PdfOutput out = resultPreviewOutput();
    return out;
}

QueryReportResultScreen::~QueryReportResultScreen() {
    // The table and the rest of the screen drop their shares of the rows as
    // the screen goes; the worker frees the last.
    WorkerRelease::release(std::move(_spec.rows));
}

// The spec and options are moved into members, so everything below must read _spec and _options;
// the parameters are already emptied. Both are in place before buildBody, which depends on them.
QueryReportResultScreen::QueryReportResultScreen(QueryReportSpec spec, AccountingService& service, Options options,
                                                 QWidget* parent)
    : QWidget(parent), _spec(std::move(spec)), _service(service), _options(std::move(options)) {
    setObjectName(QStringLiteral("queryReportResultScreen"));
    ProcessMemoryPolicy::giveBackWhenDestroyed(this);
    setLayoutDirection(Qt::RightToLeft);
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Both flags are needed to drop the bar: a screen that is not embedded keeps it even when
    // embeddedHideAppBar is set. Without the bar _print and _back stay null, and so do their
    // accessors.
    const bool drawBar = !(_options.embedded && _options.embeddedHideAppBar);
    if (drawBar) {
        auto* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("reportResultBar"));
        bar->setFixedHeight(56);
        bar->setAttribute(Qt::WA_StyledBackground, true);
        // The background is tied to the bar's object name so that it does not spread to the
        // children, while the label and button rules are meant to reach them.
        bar->setStyleSheet(QStringLiteral("#reportResultBar{background:%1;} QLabel{color:%2;font-weight:700;}"
                                          "QToolButton{color:%2;border:none;padding:6px;}")
                               .arg(AppDesign::css(AppTheme::instance().seedDark()), AppDesign::css(c.onAccent)));
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(12, 0, 12, 0);
        _print = new QToolButton(bar);
        _print->setObjectName(QStringLiteral("reportResultPrint"));
        _print->setText(QStringLiteral("PDF"));
        _print->setToolTip(L::reportPrintPdfTooltip());
        // Set once, because the rows do not change while the screen lives.
        _print->setEnabled(canPrint());
        connect(_print, &QToolButton::clicked, this, &QueryReportResultScreen::exportPdf);
        row->addWidget(_print);
        auto* title = new QLabel(BidiText::dateUnits(_spec.title), bar);
        title->setObjectName(QStringLiteral("reportResultTitle"));
        title->setAlignment(_options.embedded ? (Qt::AlignLeading | Qt::AlignVCenter) : Qt::AlignCenter);
        row->addWidget(title, 1);
        // The button exists only when there is a callback to run, which is why the click handler
        // calls it without a check.
        if (_options.embedded && _options.onEmbeddedClose) {
            _back = new QToolButton(bar);
            _back->setObjectName(QStringLiteral("reportResultBack"));
            DialogTitleBand::makeBack(_back, c.onAccent);
            _back->setToolTip(L::close());
            connect(_back, &QToolButton::clicked, this, [this]() { _options.onEmbeddedClose(); });
            row->addWidget(_back);
        }
        root->addWidget(bar);
    }
    root->addWidget(buildBody(), 1);
}

// Builds the chips, the subtitle and then either the empty notice or the table. With no rows it
// returns early and leaves _table and _rowsView null; chooseRowsView relies on that null to do
// nothing.
QWidget* QueryReportResultScreen::buildBody() {
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* body = new QWidget(this);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(8);
    if (_spec.summary && !_spec.summary->isEmpty()) {
        auto* chips = new QWidget(body);
        auto* flow = new KitFlowLayout(10, Qt::AlignHCenter, chips);
        for (const auto& [label, value] : *_spec.summary) {
            auto* chip = new QLabel(chips);
            chip->setObjectName(QStringLiteral("reportSummaryChip"));
            chip->setTextFormat(Qt::RichText);
            chip->setAlignment(Qt::AlignCenter);
            // The chip is rich text, so both parts are escaped; otherwise a label such as "A<B"
            // would be read as markup. The two-argument form of arg fills both places in one pass,
            // so a "%2" inside a label is not replaced by the value.
            chip->setText(QStringLiteral("<div style='font-size:11px;font-weight:600'>%1</div>"
                                         "<div style='font-size:17px;font-weight:800'>%2</div>")
                              .arg(label.toHtmlEscaped(), value.toString().toHtmlEscaped()));
            chip->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:10px;padding:8px 14px;}")
                                    .arg(AppDesign::css(theme.scheme.surfaceContainerHigh), AppDesign::css(theme.scheme.onSurface)));
            flow->addWidget(chip);
            _chips.append(chip);
        }
        col->addWidget(chips);
    }
    // The page reads right to left; an Arabic subtitle too, whatever it
    // starts with, and an English one left to right (its period stays after
    // its words); it starts at the page's right edge (a plain right
    // alignment is mirrored to the left in a right-to-left page).
    const Qt::LayoutDirection subtitleDirection =
        ReadingDirectionStyle::paragraphDirection(_spec.subtitle, Qt::RightToLeft);
    _subtitle = new QLabel(BidiText::paragraphs(BidiText::dateUnits(_spec.subtitle), subtitleDirection), body);
    _subtitle->setObjectName(QStringLiteral("reportResultSubtitle"));
    _subtitle->setWordWrap(true);
    _subtitle->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    _subtitle->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(AppDesign::css(theme.mutedText())));
    col->addWidget(_subtitle);
    if (_spec.rows.isEmpty()) {
        // Right-aligned in both languages, as the rest of the view.
        _empty = new QLabel(L::qrsNoDataInPeriod(), body);
        _empty->setObjectName(QStringLiteral("reportResultEmpty"));
        // AlignAbsolute stops Qt from mirroring AlignRight to the left edge in this right-to-left
        // layout.
        _empty->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
        col->addWidget(_empty, 1);
        return body;
    }
    const QList<AdaptiveTableColumn> columns = tableColumns(_spec);
    AdaptiveDataTable::Options options;
    // The columns and the formatter must stay the ones measuredColumns uses. If the cells were
    // written differently here, widths measured beforehand would no longer fit the texts.
    options.formatter = cellFormatter();
    options.measured = _options.measured;
    // first() may not be called on an empty list, so a spec without columns leaves the title key
    // unset.
    if (!columns.isEmpty()) {
        options.titleKey = columns.first().key;
    }
    options.ownScroll = true;
    // A long list builds its table once placed and shown, for the window
    // it shows in.
    options.buildWhenShown = _spec.rows.size() > AdaptiveDataTable::kPlainTableMaxRows;
    // The table reads the report's own rows (the list is shared, not copied).
    _table = new AdaptiveDataTable(columns, std::make_shared<ReportRowsTableSource>(_spec.rows), options, body);
    if (options.buildWhenShown) {
        // Nothing of the screen is painted before its table is whole.
        setUpdatesEnabled(false);
        // This is one of two places that turn painting back on. The other is chooseRowsView, for a
        // narrow window where the cards show and this signal has not come.
        connect(_table, &AdaptiveDataTable::viewBuilt, this, [this] { setUpdatesEnabled(true); });
    }
    // Other reports put the table straight into the column and leave _rowsView null, so they keep
    // the table at any width.
    if (!ReportCatalogue::showsMovementCards(_spec.report)) {
        col->addWidget(_table, 1);
        return body;
    }
    // The store movements: the table on a wide window, cards on a narrow
    // one (made the first time the window is narrow).
    _rowsView = new QStackedWidget(body);
    // The first widget added to a stack becomes its current one, so the table is the view until
    // chooseRowsView decides otherwise.
    _rowsView->addWidget(_table);
    col->addWidget(_rowsView, 1);
    return body;
}

// Makes one card for every row in a single pass, so the cost grows with the report. The new page
// joins the stack, which owns it, but is not made current; the caller switches to it.
QWidget* QueryReportResultScreen::buildMovementCards() {
    auto* scroll = new QScrollArea(_rowsView);
    scroll->setObjectName(QStringLiteral("reportMovementCards"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(8);
    for (const ReportRow& r : _spec.rows) {
        cards->addWidget(compactMovementCard(_spec, r, list));
    }
    // The stretch takes the spare height, so a few cards stay together at the top instead of being
    // spread over the page.
    cards->addStretch(1);
    scroll->setWidget(list);
    _rowsView->addWidget(scroll);
    return scroll;
}

// Before the cards are made _movementCards is null while the stack already shows the table, so the
// comparison is false as it should be.
bool QueryReportResultScreen::showsMovementCards() const {
    return _rowsView && _rowsView->currentWidget() == _movementCards;
}

// Runs on every show and resize and may be repeated freely, since choosing the current page again
// changes nothing. Resizes before the first show are skipped; showEvent makes the choice then.
void QueryReportResultScreen::chooseRowsView() {
    // Chosen for the window it shows in.
    if (!_rowsView || !isVisible()) {
        return;
    }
    if (!LayoutBreakpoints::isCompactLayout(this)) {
        _rowsView->setCurrentWidget(_table);
        return;
    }
    // The cards are kept once made, so going from narrow to wide and back only switches pages.
    if (!_movementCards) {
        _movementCards = buildMovementCards();
    }
    _rowsView->setCurrentWidget(_movementCards);
    // The cards stand in for the table, which is built once it shows.
    setUpdatesEnabled(true);
}

void QueryReportResultScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    chooseRowsView();
}

// Needs no screen, only a spec for the type label and a row for the values. The card belongs to
// the given parent.
QWidget* QueryReportResultScreen::compactMovementCard(const QueryReportSpec& spec, const ReportRow& row,
                                                      QWidget* parent) {
    const AppThemeData theme = AppTheme::instance().themeData();
    // Cells are found by key, not by position, so the order of the report's columns does not
    // matter. The row is captured by reference, which is fine only because the lambda does not
    // outlive this call.
    const auto cell = [&row](const char* key) {
        return BidiText::dateUnits(formatCell(ReportSql::value(row, QString::fromLatin1(key))));
    };
    // The key itself serves as the label when the spec has no such column; otherwise the first
    // matching column gives it.
    QString typeLabel = QStringLiteral("movementType");
    for (const QueryReportColumn& column : spec.columns) {
        if (column.key == typeLabel) {
            typeLabel = column.label;
            break;
        }
    }
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("reportMovementCard"));
    card->setLayoutDirection(Qt::RightToLeft);
    card->setStyleSheet(QStringLiteral("QFrame#reportMovementCard{background:%1;border:1px solid %2;border-radius:10px;}")
                            .arg(AppDesign::css(theme.scheme.surface), AppDesign::css(theme.scheme.outlineVariant)));
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(12, 8, 12, 8);
    lines->setSpacing(3);
    // Adds one wrapped label below the earlier ones, so the order of the calls is the order on the
    // card. It returns the label for callers that adjust it further.
    const auto line = [card, lines](const QString& text, const QString& style, const char* name) {
        auto* label = new QLabel(text, card);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        label->setWordWrap(true);
        label->setStyleSheet(style);
        lines->addWidget(label);
        return label;
    };
    line(cell("productName"), QStringLiteral("font-weight:700;"), "movementCardProduct");
    line(cell("movementDate"), QStringLiteral("font-size:11px;color:%1;").arg(AppDesign::css(theme.mutedText())),
         "movementCardDate");
    line(L::qrsLabelValue(typeLabel, cell("movementType")), {}, "movementCardType");
    line(L::qrsMovementQuantity(cell("quantityEffect")),
         QStringLiteral("font-weight:700;color:%1;").arg(AppDesign::css(theme.scheme.primary)), "movementCardQuantity");
    QLabel* reference = line(cell("referenceType") + QStringLiteral(" · ") + cell("referenceId"),
                             QStringLiteral("font-size:11px;"), "movementCardReference");
    // Limits the reference to about two lines: with a line spacing of 14 pixels the cap is 14 * 2
    // + 2 = 30. Text that wraps further is cut off.
    reference->setMaximumHeight(reference->fontMetrics().lineSpacing() * 2 + 2);
    return card;
}

// The title given for the host wins over the report's own. canPrint is a snapshot, while the print
// callback holds a guarded pointer, so a host that keeps it after the screen is gone calls
// nothing. The const_cast is needed because exportPdf is not const.
QueriesEmbeddedChrome QueryReportResultScreen::chrome() const {
    QueriesEmbeddedChrome chrome;
    chrome.title = BidiText::dateUnits(_options.embeddedChromeTitle ? *_options.embeddedChromeTitle : _spec.title);
    chrome.canPrint = canPrint();
    QPointer<QueryReportResultScreen> self(const_cast<QueryReportResultScreen*>(this));
    chrome.onPrintPdf = [self]() {
        if (self) {
            self->exportPdf();
        }
    };
    return chrome;
}

void QueryReportResultScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    chooseRowsView();
    // The host's bar takes the title and print action once the view is shown.
    if (_options.embedded && _options.embeddedHideAppBar && _options.onEmbeddedChrome && !_chromeHanded) {
        // Set before the timer is started, so another show that comes before it fires does not
        // queue a second hand-over.
        _chromeHanded = true;
        QPointer<QueryReportResultScreen> self(this);
        // The zero delay lets the show event finish before the host's callback runs and changes
        // its own bar. The timer is bound to this screen and dies with it.
        QTimer::singleShot(0, this, [self]() {
            if (self && self->isVisible()) {
                self->_options.onEmbeddedChrome(self->chrome());
            }
        });
    }
}

QString QueryReportResultScreen::shownText(const QString& text) { return BidiText::dateUnits(text); }

QString QueryReportResultScreen::formatCell(const QVariant& value) { return QueryReportFormatters::formatCell(value); }

// Only the label gets the direction marks; the key passes through unchanged because it identifies
// the column. The PDF takes its labels from the spec, without these marks.
QList<AdaptiveTableColumn> QueryReportResultScreen::tableColumns(const QueryReportSpec& spec) {
    QList<AdaptiveTableColumn> columns;
    for (const QueryReportColumn& column : spec.columns) {
        // The Arabic label reads right to left whatever the header's
        // paragraph is (a trailing Arabic percent sign stays after its number).
        columns.append({column.key, BidiText::kRightToLeftMark + column.label + BidiText::kRightToLeftMark});
    }
    return columns;
}

// Captures nothing and touches no widget, so the same formatter serves the table and a measurement
// on another thread.
AdaptiveTableModel::Formatter QueryReportResultScreen::cellFormatter() {
    return [](const QVariant& value) { return BidiText::dateUnits(QueryReportResultScreen::formatCell(value)); };
}

// The result is meant to come back as Options::measured for a screen with the same spec, and the
// font should be the one from tableFont, or the widths will not match.
FigureColumns::Measured QueryReportResultScreen::measuredColumns(const QueryReportSpec& spec, const QFont& font) {
    // The same columns, texts and rows as the screen's table; the model
    // has no parent and lives on the calling thread only.
    const AdaptiveTableModel model(tableColumns(spec), std::make_shared<ReportRowsTableSource>(spec.rows),
                                   cellFormatter());
    return FigureColumns::measure(model, font);
}

// Asks for the font registered for table views, which can differ from the application's default;
// Qt falls back to the default when none is registered.
QFont QueryReportResultScreen::tableFont() { return QApplication::font("QTableView"); }

QList<ReportRow> QueryReportResultScreen::rowsForPdf() const { return rowsForPdf(_spec, _spec.rows); }

// Gives every output row exactly the spec's columns in their order. A key the row lacks yields an
// empty value, and keys outside the spec are dropped. With columns name "Product" and qty
// "Quantity", a row {qty: 3, id: 7} becomes {Product: empty, Quantity: 3}. The first match wins if
// a key repeats.
QList<ReportRow> QueryReportResultScreen::rowsForPdf(const QueryReportSpec& spec, const QList<ReportRow>& rows) {
    QList<ReportRow> out;
    for (const ReportRow& r : rows) {
        ReportRow row;
        for (const QueryReportColumn& column : spec.columns) {
            QVariant value;
            for (const auto& [key, v] : r) {
                if (key == column.key) {
                    value = v;
                    break;
                }
            }
            row.append({column.label, value});
        }
        out.append(row);
    }
    return out;
}

void QueryReportResultScreen::exportPdf() { exportPdfOf(_spec.rows); }

// The rows may be a subset but must still carry the spec's column keys, since rowsForPdf looks the
// values up by them.
void QueryReportResultScreen::exportPdfOf(const QList<ReportRow>& rows) {
    // Taken before the output runs, so that a failure is reported only if the screen still exists
    // by then.
    QPointer<QueryReportResultScreen> self(this);
    try {
        const bool english = L::isEnglish();
        // Cells go through formatCell alone here, without the date handling that the on-screen
        // formatter adds.
        const QByteArray pdf = ReportExportHelper::buildPdfBytes(
            L::emptyData(), &QueryReportResultScreen::formatCell,
            {}, {}, rowsForPdf(_spec, rows), !english, _spec.title);
        // Inside the try block, so a standard exception from the output is shown in the same way
        // as one from building the PDF.
        pdfOutput()(this, pdf, _spec.title);
    } catch (const std::exception& e) {
        if (self) {
            SnackBar::show(self, L::qrsPrintFailed(UserErrorText::of(e)));
        }
    }
}
