/*
 * Shows one report of one supplier for a chosen period, with summary figures, searchable lines and
 * a print preview. The session holds the period, the loading state, the error and the content, and
 * the widgets are redrawn from it. A change of period goes through reload(), which opens a load
 * under a ticket, shows the waiting state and lets runLoad() fetch on a later turn of the event
 * loop. refresh() then redraws the whole dialog, while typing in the search field only runs
 * refreshLines() over the content already loaded.
 */
#include "partners/ui/supplier_report_dialog.h"

#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "partners/ui/partner_text_alignment.h"
#include "l10n/app_text_table.h"
#include "partners/partner_service.h"
#include "partners/ui/partner_report_date_picker.h"
#include "partners/ui/partner_voucher_printer.h"
#include "printing/report_export_helper.h"
#include "storage/user_error_text.h"
#include "ui_kit/fitted_value_label.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;
using Kind = SupplierSmartReport::Kind;
using Preset = PartnerReportPeriod::Preset;
using Tone = SupplierSmartReport::Tone;

namespace {
QColor toneColor(Tone tone) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    switch (tone) {
    case Tone::blue: return colors.reportToneBlue;
    case Tone::purple: return colors.reportTonePurple;
    case Tone::red: return colors.reportToneRed;
    case Tone::green: return colors.reportToneGreen;
    // The standard tone has no color of its own and falls through to the strong text color, as
    // would a value no case names.
    case Tone::standard: break;
    }
    return colors.textStrong;
}

// Writes a color as style sheet text with its own opacity from 0 to 255; an alpha of 22 is roughly
// 9 percent.
QString tint(const QColor& c, int alpha) { return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha); }

SupplierSmartReport::Language language() {
    return L::isEnglish() ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic;
}

// Makes the pill button used for the presets and for the two date buttons.
QToolButton* chip(const QString& text, QWidget* parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    // The first arg() fills both places of %1, the accent for fill and border; the second call
    // then fills %2 to %5 in order.
    b->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid %2; border-radius: 14px; padding: 5px 12px; background: %3; color: %4; }"
        "QToolButton:checked { background: %1; color: %5; border-color: %1; }")
                         .arg(AppTheme::instance().seedDark().name())
                         .arg(AppDesign::css(colors.lineControl), AppDesign::css(colors.surfaceCard),
                              AppDesign::css(colors.textStrong), AppDesign::css(colors.onAccent)));
    return b;
}

// Removes and frees all items of a layout. Deleting an item does not delete its widget, so widgets
// are released separately by deleteLater(). Widgets inside a nested layout would not be reached;
// the two layouts cleared here hold only cards and a stretch.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
}
} // namespace

// Builds the dialog and starts the first load. An invalid today is replaced by the current local
// date, and a blank supplier name by a hyphen. _session is constructed from _today, and members
// are initialized in the order of their declaration, so _today has to be declared before _session.
SupplierReportDialog::SupplierReportDialog(const PartnerModuleContext& ctx, const QString& supplierId,
                                           const QString& supplierName, Kind kind, QWidget* parent,
                                           const QDate& today)
    : QDialog(parent), _ctx(ctx), _supplierId(supplierId),
      _supplierName(supplierName.trimmed().isEmpty() ? QStringLiteral("-") : supplierName),
      _today(today.isValid() ? today : LocalTimestamp::currentDateTime().date()), _session(kind, _today) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("supplierReportDialog"));
    const QString title = SupplierSmartReport::title(kind, language());
    setWindowTitle(title);
    UiStyleTokens::rtlArabicShell(this);
    setStyleSheet(QStringLiteral("QDialog#supplierReportDialog { background: %1; }")
                      .arg(AppDesign::css(colors.surfaceMuted)));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    root->setSpacing(10);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("supplierReportHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("QWidget#supplierReportHeader { background: %1; }")
                              .arg(AppTheme::instance().seedDark().name()));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 10, 10, 10);
    auto* titles = new QVBoxLayout;
    auto* titleLabel = new QLabel(title, header);
    titleLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 17pt; font-weight: 800;")
                                  .arg(AppDesign::css(colors.onAccent)));
    auto* nameLabel = new QLabel(_supplierName, header);
    nameLabel->setObjectName(QStringLiteral("supplierReportName"));
    nameLabel->setAlignment(partnerReadingStart());
    titleLabel->setAlignment(partnerReadingStart());
    nameLabel->setStyleSheet(QStringLiteral("color: %1;")
                                 .arg(AppDesign::css(colors.onAccent, 0.85)));
    titles->addWidget(titleLabel);
    titles->addWidget(nameLabel);
    headerRow->addLayout(titles, 1);
    auto* close = new QToolButton(header);
    close->setAutoRaise(true);
    close->setIcon(KitIcons::icon(QStringLiteral("close"), colors.onAccent, 20));
    close->setToolTip(L::close());
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(close, 0, Qt::AlignTop);
    root->addWidget(header);

    auto* chips = new QWidget(this);
    auto* chipFlow = new KitFlowLayout(6, Qt::AlignLeading, chips);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    chips->setContentsMargins(16, 0, 16, 0);
    const std::pair<Preset, QString> presets[] = {{Preset::month, L::supplierReportChipMonth()},
                                                  {Preset::lastMonth, L::supplierReportChipLastMonth()},
                                                  {Preset::year, L::supplierReportChipYear()},
                                                  {Preset::all, L::supplierReportChipAll()}};
    for (const auto& [preset, text] : presets) {
        QToolButton* b = chip(text, chips);
        // refresh() compares this number with the preset of the period to mark the right chip.
        b->setProperty("preset", static_cast<int>(preset));
        // A lambda cannot capture a structured binding before C++20, hence the plain copy.
        const Preset p = preset;
        connect(b, &QToolButton::clicked, this, [this, p] { choosePreset(p); });
        chipFlow->addWidget(b);
        _presetChips << b;
    }
    _fromChip = chip(QString(), chips);
    // The date buttons borrow the look of the chips but open a picker and have no on or off state.
    // Their text is empty here, as refresh() writes the dates.
    _fromChip->setCheckable(false);
    _fromChip->setIcon(KitIcons::icon(QStringLiteral("calendar"), colors.textSecondary, 16));
    connect(_fromChip, &QToolButton::clicked, this, [this] { askDate(true); });
    _toChip = chip(QString(), chips);
    _toChip->setCheckable(false);
    _toChip->setIcon(KitIcons::icon(QStringLiteral("event"), colors.textSecondary, 16));
    connect(_toChip, &QToolButton::clicked, this, [this] { askDate(false); });
    _fromChip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _toChip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    chipFlow->addWidget(_fromChip);
    chipFlow->addWidget(_toChip);
    root->addWidget(chips);

    _summaries = new QWidget(this);
    auto* summaryFlow = new KitFlowLayout(8, Qt::AlignLeading, _summaries);
    summaryFlow->setContentsMargins(0, 0, 0, 0);
    _summaries->setContentsMargins(16, 0, 16, 0);
    root->addWidget(_summaries);

    _searchField = new QLineEdit(this);
    _searchField->setObjectName(QStringLiteral("supplierReportSearch"));
    _searchField->setPlaceholderText(L::supplierReportSearch());
    _searchField->setClearButtonEnabled(true);
    _searchField->setStyleSheet(UiStyleTokens::formFieldStyle());
    // Filters what is already loaded: the service is not asked, and the summary cards keep the
    // figures of the whole period.
    connect(_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        _search = text;
        refreshLines();
    });
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->addWidget(_searchField);
    root->addLayout(searchRow);

    // Page 0 is the spinner, 1 the message and 2 the scrolling lines. refreshLines() selects the
    // first and the last by number, so this order has to stay.
    _body = new QStackedWidget(this);
    auto* spinnerPage = new QWidget(_body);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new ProgressRing(spinnerPage), 0, Qt::AlignCenter);
    _body->addWidget(spinnerPage);
    _message = new QLabel(_body);
    _message->setObjectName(QStringLiteral("supplierReportMessage"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    _message->setStyleSheet(QStringLiteral("color: %1; padding: 24px;")
                                .arg(AppDesign::css(colors.textSecondary)));
    _body->addWidget(_message);
    auto* scroll = new QScrollArea(_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* linesHost = new QWidget(scroll);
    linesHost->setObjectName(QStringLiteral("supplierReportLines"));
    _linesLayout = new QVBoxLayout(linesHost);
    _linesLayout->setContentsMargins(16, 0, 16, 0);
    _linesLayout->setSpacing(6);
    scroll->setWidget(linesHost);
    _body->addWidget(scroll);
    root->addWidget(_body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    _print = new QPushButton(KitIcons::icon(QStringLiteral("print"), colors.onAccent, 18), L::supplierReportPrint(), this);
    _print->setObjectName(QStringLiteral("supplierReportPrint"));
    UiStyleTokens::applyPrimaryButtonStyle(_print);
    connect(_print, &QPushButton::clicked, this, &SupplierReportDialog::print);
    auto* closeButton = new QPushButton(L::close(), this);
    UiStyleTokens::applyOutlinedButtonStyle(closeButton);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(_print);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    root->addLayout(buttons);

    // Takes 92 percent of the room's width and 88 of its height, within fixed limits: a room 1000
    // wide gives 920, held to 760, and one 400 wide gives 368, raised to 420.
    const QSize room = DialogFit::room(parent);
    DialogFit::fit(this, QSize(std::clamp(int(room.width() * 0.92), 420, 760),
                               std::clamp(int(room.height() * 0.88), 460, 720)));

    // Has to come last, because reload() runs refresh() at once and that touches the chips, the
    // summaries, the print button and the body made above.
    reload(_session.period());
}

// Opens the dialog and returns true, or returns false and shows nothing when the report has no
// supplier kind or the context has no service. The service check belongs here because
// choosePreset() and runLoad() use the pointer without testing it.
bool SupplierReportDialog::open(const PartnerModuleContext& ctx, QWidget* parent, const QString& supplierId,
                                const QString& supplierName, ReportId report) {
    const std::optional<Kind> kind = SupplierSmartReport::kindOf(report);
    if (!kind || !ctx.service) return false;
    WindowModal::open(new SupplierReportDialog(ctx, supplierId, supplierName, *kind, parent));
    return true;
}

// Moves the period to a preset counted from _today. Only "all" needs a lookup, the day of the
// supplier's first ledger entry, to know where to begin; for the others first stays empty.
void SupplierReportDialog::choosePreset(Preset preset) {
    std::optional<QDate> first;
    if (preset == Preset::all) {
        try {
            first = _ctx.service->partners().statements().partnerLedgerFirstEntryDay(PartnerKind::Supplier,
                                                                                     _supplierId);
        } catch (const std::exception& e) {
            SnackBar::show(this, UserErrorText::of(e), SnackBar::Kind::Error);
            // The click has already toggled the chip although the period did not change; refresh()
            // puts the marks back to the period still in force.
            refresh();
            return;
        }
    }
    reload(_session.period().withPreset(preset, _today, first));
}

// Each of the two changes one end through the period object and loads again. They are the common
// way in for the picker's answer and for direct callers.
void SupplierReportDialog::pickFrom(const QDate& day) { reload(_session.period().withFrom(day)); }
void SupplierReportDialog::pickTo(const QDate& day) { reload(_session.period().withTo(day)); }

// Goes through the field, so its text and _search stay the same and the textChanged handler
// redraws the lines. Setting the text it already has emits no signal and redraws nothing.
void SupplierReportDialog::setSearchText(const QString& text) { _searchField->setText(text); }

// Filters a fresh copy on each call and leaves the session's content whole, so clearing the search
// brings all lines back.
std::vector<SupplierSmartReport::Line> SupplierReportDialog::shownLines() const {
    return SupplierSmartReport::filtered(_session.content().lines, _search);
}

// Empty while the spinner or the lines are on screen, so text here means that the error or the
// no-data message is showing.
QString SupplierReportDialog::bodyText() const { return _body->currentWidget() == _message ? _message->text() : QString(); }

// Serves both date buttons: from selects the caption, the starting date and the end that is
// changed. The picker is given 2000 to 2100 as its range.
void SupplierReportDialog::askDate(bool from) {
    pickPartnerReportDate(this, from ? L::supplierReportFrom() : L::supplierReportTo(),
                          from ? _session.period().from() : _session.period().to(), QDate(2000, 1, 1),
                          QDate(2100, 1, 1), [self = QPointer<SupplierReportDialog>(this), from](const QDate& day) {
                              // The dialog may be gone by the time the picker answers; the
                              // QPointer is then null and the day is dropped.
                              if (!self) return;
                              from ? self->pickFrom(day) : self->pickTo(day);
                          });
}

// First half of a load. beginLoad() stores the period and gives the ticket, and refresh() shows
// that state at once. The query itself blocks the interface thread, so it is put off by a zero
// timer to give the event loop a turn first.
void SupplierReportDialog::reload(const PartnerReportPeriod& period) {
    const qint64 ticket = _session.beginLoad(period);
    refresh();
    QPointer<SupplierReportDialog> self(this);
    QTimer::singleShot(0, this, [self, ticket] {
        if (self) self->runLoad(ticket);
    });
}

void SupplierReportDialog::runLoad(qint64 ticket) {
    // Two presets clicked in quick succession queue two runs. A run whose ticket is no longer the
    // current one ends here, before it queries anything.
    if (!_session.isCurrent(ticket)) return;
    // Works on copies of the period and the money format, so the formatter passed to load() refers
    // neither to the session nor to the dialog.
    const PartnerReportPeriod period = _session.period();
    const FinanceMoneyFormat money = _ctx.money;
    try {
        const SupplierSmartReport::Content content = SupplierSmartReport::load(
            _ctx.service->partners(), _session.kind(), _supplierId, period.from(), period.to(), language(),
            [money](double v) { return money.format(v); });
        _session.finishLoad(ticket, content);
    } catch (const std::exception& e) {
        // Failure is reported under the same ticket as success, so the session decides in both
        // cases whether the result still counts. The refresh() below then shows whichever state it
        // holds.
        _session.failLoad(ticket, UserErrorText::of(e));
    }
    refresh();
}

// Redraws the whole dialog from the session. It runs when a load begins, when it ends and after a
// failed preset lookup, so it has to cope with a session that has no content yet.
void SupplierReportDialog::refresh() {
    const PartnerReportPeriod& period = _session.period();
    for (QToolButton* b : _presetChips) {
        // Set from the period and not from the click, so the marks follow a date picked by hand as
        // well.
        b->setChecked(b->property("preset").toInt() == static_cast<int>(period.preset()));
    }
    // Only month and day are shown, so March 5 of any year reads "03/05".
    _fromChip->setText(L::supplierReportFrom() + QLatin1Char(' ') + period.from().toString(QStringLiteral("MM/dd")));
    _toChip->setText(L::supplierReportTo() + QLatin1Char(' ') + period.to().toString(QStringLiteral("MM/dd")));

    // The cards are made anew each time, since their number and tones depend on the content.
    clearLayout(_summaries->layout());
    for (const SupplierSmartReport::Summary& s : _session.content().summaries) {
        const QColor c = toneColor(s.tone);
        auto* card = new QFrame(_summaries);
        card->setObjectName(QStringLiteral("supplierReportSummary"));
        // At least 160 wide, wider for a figure that needs it: a figure is
        // never cut nor shortened.
        card->setMinimumWidth(160);
        // One tone gives the whole card its color: a faint fill, a stronger border and, at full
        // strength, the text.
        card->setStyleSheet(QStringLiteral("QFrame#supplierReportSummary { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                .arg(tint(c, 22), tint(c, 90)));
        auto* v = new QVBoxLayout(card);
        v->setContentsMargins(10, 6, 10, 6);
        auto* label = new QLabel(s.label, card);
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 11pt; font-weight: bold; background: transparent; border: none;").arg(c.name()));
        // QFontInfo gives the resolved size in pixels even when the font is set in points, where
        // QFont::pixelSize() would return -1.
        const int pixels = QFontInfo(card->font()).pixelSize();
        // The lower size limit is three quarters of the normal one but not under 9: 16 pixels
        // allow 12, while 10 would give 7 and is raised to 9.
        auto* value = new FittedValueLabel(s.value, pixels, std::max(9, pixels * 3 / 4), QFont::Black, card);
        value->setObjectName(QStringLiteral("supplierReportSummaryValue"));
        value->setBreakable(true);
        value->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(c.name()));
        label->setAlignment(partnerReadingStart());
        value->setAlignment(partnerReadingStart());
        v->addWidget(label);
        v->addWidget(value);
        _summaries->layout()->addWidget(card);
    }
    // Hidden when there are no figures, so that the root layout leaves no gap for an empty strip.
    _summaries->setVisible(!_session.content().summaries.empty());
    _print->setEnabled(_session.canPrint());
    // The tooltip explains the button only after a failed load; otherwise it is cleared, so the
    // hint does not outlive the error.
    _print->setToolTip(_session.error().isEmpty() ? QString() : L::supplierReportPrintNeedsReload());
    refreshLines();
}

// Chooses what the body shows, in a fixed order: loading first, then the error, then the no-data
// message, then the lines. An error therefore wins over lines the session may still hold. The
// early returns leave old cards on the hidden page, where they are cleared before the next fill.
void SupplierReportDialog::refreshLines() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    if (_session.loading()) {
        _body->setCurrentIndex(0);
        return;
    }
    if (!_session.error().isEmpty()) {
        _message->setText(_session.error() + QStringLiteral("\n\n") + L::supplierReportPrintNeedsReload());
        _body->setCurrentWidget(_message);
        return;
    }
    const std::vector<SupplierSmartReport::Line> lines = shownLines();
    // Also the case when the search matches nothing, so the same message serves an empty period
    // and a fruitless search.
    if (lines.empty()) {
        _message->setText(L::supplierReportNoData());
        _body->setCurrentWidget(_message);
        return;
    }
    clearLayout(_linesLayout);
    // The cards need the widget that carries the layout as their parent, and the layout knows it.
    QWidget* host = _linesLayout->parentWidget();
    for (const SupplierSmartReport::Line& line : lines) {
        auto* card = new QFrame(host);
        card->setObjectName(QStringLiteral("supplierReportLine"));
        card->setStyleSheet(QStringLiteral("QFrame#supplierReportLine { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                           "QFrame#supplierReportLine QLabel { border: none; background: transparent; }")
                                .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.lineSoft)));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 12, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(line.title, card);
        title->setAlignment(partnerReadingStart());
        title->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;")
                                 .arg(AppDesign::css(colors.textStrong)));
        texts->addWidget(title);
        // A line without a subtitle gets no label, so its card is lower instead of showing a blank
        // row.
        if (!line.subtitle.isEmpty()) {
            auto* sub = new QLabel(line.subtitle, card);
            sub->setAlignment(partnerReadingStart());
            sub->setWordWrap(true);
            sub->setStyleSheet(QStringLiteral("font-size: 12pt; color: %1;")
                                   .arg(AppDesign::css(colors.textMuted)));
            texts->addWidget(sub);
        }
        // The texts take the spare width, which pushes the trailing figure to the far edge.
        row->addLayout(texts, 1);
        auto* trailing = new QLabel(line.trailing, card);
        trailing->setStyleSheet(QStringLiteral("font-weight: 900; color: %1;").arg(toneColor(line.tone).name()));
        row->addWidget(trailing, 0, Qt::AlignVCenter);
        _linesLayout->addWidget(card);
    }
    // Keeps a short list at the top; clearLayout() removes this stretch with the cards, so each
    // fill adds it again.
    _linesLayout->addStretch(1);
    _body->setCurrentIndex(2);
}

// Builds the PDF from the session's content and opens it in a preview. The check is repeated here
// because the method can be reached other than through the button that refresh() disables.
void SupplierReportDialog::print() {
    if (!_session.canPrint()) return;
    // Read once, so that title and heading lines come out in the same language.
    const SupplierSmartReport::Language lang = language();
    const QString title = SupplierSmartReport::title(_session.kind(), lang);
    // Takes the period the session keeps with its content, not the one now chosen on the chips, so
    // the printed dates belong to the printed rows.
    const PartnerReportPeriod& period = _session.contentPeriod();
    const QStringList meta = SupplierSmartReport::printMeta(_supplierName, period.from(), period.to(), _ctx.storeName,
                                                            _ctx.storeLines, lang);
    try {
        // The rows come from the session, which is not given _search, so text typed in the search
        // field does not narrow the printout.
        const QByteArray pdf = ReportExportHelper::buildStructuredPdfBytes(
            L::supplierReportNoData(), _session.content().headers, meta, _session.printRows(), !L::isEnglish(), title);
        PartnerVoucherPrinter::preview(this, pdf,
                                       ReportExportHelper::pdfSuggestedFileName(title, QStringLiteral("supplier_report")),
                                       title);
    } catch (const std::exception& e) {
        SnackBar::show(this, UserErrorText::of(e), SnackBar::Kind::Error);
    }
}
