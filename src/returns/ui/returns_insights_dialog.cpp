/*
 * Shows the returns figures of one side for a chosen number of days and turns the same report into
 * a PDF preview. open() checks the permission and creates the dialog; the constructor and
 * choosePeriod() queue reload(), which reads the report on the interface thread and hands it to
 * present(), where fillBody() builds a new body. _loading, _error and _pdfBusy decide which page
 * is seen and whether the PDF buttons work, so code that changes them has to call showState() or
 * updatePdfButtons() afterwards. The PDF is built on a worker from a copy of the report.
 */
#include "returns/ui/returns_insights_dialog.h"

#include "core/core_messages.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "returns/returns_insights_pdf.h"
#include "returns/returns_insights_text.h"
#include "returns/returns_service.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/background_task.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;
using Text = ReturnsInsightsText;

namespace {
// Each value does three jobs: it is the number in the chip's text, the chip's id in the button
// group, and so the day count that choosePeriod() receives.
constexpr int insightsKPeriods[] = {7, 30, 90};
// The body layout uses this margin on both sides, and the width given to layoutFor() is the
// viewport less twice this value: a viewport of 760 leaves 728. Both uses have to stay in step.
constexpr int insightsKBodyMargin = 16;

const AppStyleColors& insightsPalette() { return AppTheme::instance().colors(); }
// The rose of the theme colours: a high return rate and returned value.
QColor insightsRose() { return AppTheme::seedColorFor(QStringLiteral("rose")); }

// The "insightsText" property marks the label for bodyTexts(), which skips labels without it. Text
// that should be found there has to be made through this function.
QLabel* insightsLabel(QWidget* parent, const QString& text, const QString& css, bool wrap = true) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(wrap);
    l->setStyleSheet(css);
    l->setProperty("insightsText", true);
    return l;
}

// The rule is tied to the object name because QLabel is itself a QFrame: a bare QFrame selector
// would draw the border around the labels inside the card too. The first arg() call fills %1 to
// %3, and the second fills the remaining %4 with the radius.
QString insightsCardCss(const QString& name, const QColor& fill, const QColor& line, int radius = 12) {
    return QStringLiteral("QFrame#%1{background:%2;border:1px solid %3;border-radius:%4px;}")
        .arg(name, AppDesign::css(fill), AppDesign::css(line))
        .arg(radius);
}

// The same name goes to the object and into its style rule. Renaming the card afterwards would
// leave the rule matching nothing, and the fill and border would be lost.
QFrame* insightsCard(QWidget* parent, const QString& name, const QColor& fill, const QColor& line, int radius = 12) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setStyleSheet(insightsCardCss(name, fill, line, radius));
    return f;
}

QWidget* insightsSectionTitle(QWidget* parent, const QString& icon, const QColor& color, const QString& title) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 8, 0, 2);
    h->setSpacing(8);
    auto* mark = new QLabel(w);
    mark->setPixmap(KitIcons::pixmap(icon, color, 20));
    h->addWidget(mark);
    h->addWidget(insightsLabel(w, title,
                       QStringLiteral("font-size:15px;font-weight:800;color:%1;")
                           .arg(AppDesign::css(insightsPalette().textStrong)),
                       false),
                 1);
    return w;
}

QLabel* insightsEmptyHint(QWidget* parent, const QString& text) {
    return insightsLabel(parent, text, QStringLiteral("color:%1;padding:6px 2px;").arg(AppDesign::css(insightsPalette().textMuted)));
}

// The icon sits in a label that has a pixmap and no text. lateText() relies on this when it takes
// the first label with text as the wording of the pill.
QWidget* insightsPill(QWidget* parent, const QString& name, const QString& icon, const QColor& color, const QColor& fill,
                      const QString& text) {
    auto* f = insightsCard(parent, name, fill, color, 18);
    auto* h = new QHBoxLayout(f);
    h->setContentsMargins(12, 8, 12, 8);
    h->setSpacing(8);
    auto* mark = new QLabel(f);
    mark->setPixmap(KitIcons::pixmap(icon, color, 18));
    h->addWidget(mark);
    h->addWidget(insightsLabel(f, text, QStringLiteral("color:%1;font-weight:700;").arg(AppDesign::css(color))), 1);
    return f;
}

QWidget* insightsRankTile(QWidget* parent, int rank, const QString& name, const QString& line, const QColor& accent) {
    auto* f = insightsCard(parent, QStringLiteral("insightsRankTile"), insightsPalette().surfaceCard, insightsPalette().lineSoft, 10);
    auto* h = new QHBoxLayout(f);
    h->setContentsMargins(10, 8, 10, 8);
    h->setSpacing(10);
    auto* badge = insightsLabel(f, QString::number(rank),
                        QStringLiteral("background:%1;color:%2;border-radius:13px;font-weight:800;")
                            .arg(AppDesign::css(accent), AppDesign::css(insightsPalette().onAccent)),
                        false);
    // A fixed square of 26 with the radius of 13 from the style gives a round badge; changing one
    // number means changing the other.
    badge->setFixedSize(26, 26);
    badge->setAlignment(Qt::AlignCenter);
    h->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(insightsLabel(f, name, QStringLiteral("font-weight:700;color:%1;").arg(AppDesign::css(insightsPalette().textStrong))));
    texts->addWidget(insightsLabel(f, line, QStringLiteral("color:%1;").arg(AppDesign::css(insightsPalette().textSecondary))));
    h->addLayout(texts, 1);
    return f;
}
} // namespace

// The header and footer are built before showState() runs, because it writes to the period label
// and the PDF buttons they create. The first report is merely queued here, so the constructor
// returns before anything is read.
ReturnsInsightsDialog::ReturnsInsightsDialog(AccountingService& service, Setup setup, QWidget* parent)
    : QDialog(parent), _service(service), _setup(std::move(setup)) {
    setObjectName(QStringLiteral("returnsInsightsDialog"));
    setModal(true);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(Text::title(_setup.side));
    setStyleSheet(QStringLiteral("QDialog#returnsInsightsDialog{background:%1;}")
                      .arg(AppDesign::css(insightsPalette().surfaceMuted)));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildHeader());

    _stack = new QStackedWidget(this);
    auto* ringPage = new QWidget(_stack);
    auto* ringBox = new QVBoxLayout(ringPage);
    auto* ring = new ProgressRing(ringPage, 40, 4);
    ring->setObjectName(QStringLiteral("returnsInsightsLoading"));
    ring->setColor(insightsPalette().teal700);
    ringBox->addStretch(1);
    ringBox->addWidget(ring, 0, Qt::AlignCenter);
    ringBox->addStretch(1);
    _errorLabel = new QLabel(_stack);
    _errorLabel->setObjectName(QStringLiteral("returnsInsightsError"));
    _errorLabel->setAlignment(Qt::AlignCenter);
    _errorLabel->setWordWrap(true);
    _errorLabel->setMargin(24);
    _errorLabel->setStyleSheet(QStringLiteral("color:%1;font-weight:700;").arg(AppDesign::css(insightsRose())));
    _scroll = new QScrollArea(_stack);
    _scroll->setObjectName(QStringLiteral("returnsInsightsBody"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is watched rather than the dialog because its width is what the body really
    // gets, after a vertical scroll bar has taken its share.
    _scroll->viewport()->installEventFilter(this);
    // The order of these three calls fixes the page numbers showState() uses: 0 for the ring, 1
    // for the error, 2 for the body.
    _stack->addWidget(ringPage);
    _stack->addWidget(_errorLabel);
    _stack->addWidget(_scroll);
    v->addWidget(_stack, 1);
    v->addWidget(buildFooter());

    const QSize room = DialogFit::room(parent);
    // Takes the room less 48, held between 360 and 760 wide and between 360 and 720 high. A room
    // of 800 by 600 gives 752 by 552, while a room 300 wide still gives 360, because the lower
    // limit is applied to the room and not to the result.
    resize(std::min(760, std::max(360, room.width() - 48)), std::min(720, std::max(360, room.height() - 48)));
    showState();
    scheduleReload();
}

QWidget* ReturnsInsightsDialog::buildHeader() {
    const AppStyleColors& c = insightsPalette();
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("returnsInsightsHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("QWidget#returnsInsightsHeader{background:%1;}").arg(AppDesign::css(c.teal700)));
    auto* v = new QVBoxLayout(header);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* back = new QToolButton(header);
    back->setObjectName(QStringLiteral("returnsInsightsBack"));
    DialogTitleBand::makeBack(back, c.onAccent);
    back->setToolTip(L::riBack());
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, &QDialog::reject);
    auto* mark = new QLabel(header);
    mark->setPixmap(KitIcons::pixmap(QStringLiteral("bar_chart"), c.onAccent, 24));
    auto* title = new QLabel(Text::title(_setup.side), header);
    title->setObjectName(QStringLiteral("returnsInsightsTitle"));
    title->setStyleSheet(QStringLiteral("color:%1;font-size:18px;font-weight:800;").arg(AppDesign::css(c.onAccent)));
    _headerPdf = new QToolButton(header);
    _headerPdf->setObjectName(QStringLiteral("returnsInsightsHeaderPdf"));
    _headerPdf->setIcon(KitIcons::icon(QStringLiteral("picture_as_pdf"), c.onAccent, 22));
    _headerPdf->setToolTip(L::riPdfPreview());
    _headerPdf->setAutoRaise(true);
    connect(_headerPdf, &QToolButton::clicked, this, &ReturnsInsightsDialog::previewPdf);
    auto* ring = new ProgressRing(header, 20, 2.5);
    ring->setColor(c.onAccent);
    ring->hide();
    _headerPdfRing = ring;
    top->addWidget(back);
    top->addWidget(mark);
    top->addWidget(title, 1);
    top->addWidget(_headerPdfRing);
    top->addWidget(_headerPdf);
    v->addLayout(top);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    _chips = new QButtonGroup(this);
    _chips->setExclusive(true);
    // %2 is both the text colour of a plain chip and the background of a checked one, so the
    // chosen period appears with its colours turned round.
    const QString chipCss =
        QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:15px;padding:2px 14px;"
                       "font-weight:700;min-height:0px;}QPushButton:checked{background:%2;color:%4;}")
            .arg(AppDesign::css(c.onAccentBadge), AppDesign::css(c.onAccent), AppDesign::css(c.onAccentOutline),
                 AppDesign::css(c.teal700));
    for (int days : insightsKPeriods) {
        auto* chip = new QPushButton(BidiText::paragraphs(L::riDaysChip(days), Qt::RightToLeft), header);
        chip->setObjectName(QStringLiteral("returnsInsightsChip%1").arg(days));
        chip->setCheckable(true);
        chip->setFixedHeight(32);
        chip->setChecked(days == _days);
        chip->setStyleSheet(chipCss);
        chip->setCursor(Qt::PointingHandCursor);
        // The day count is the button id. idClicked therefore delivers it directly to
        // choosePeriod(), which also finds the chip again by it.
        _chips->addButton(chip, days);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    // idClicked follows clicks and not setChecked(), so marking a chip from code, as above and in
    // choosePeriod(), does not start another change of period.
    connect(_chips, &QButtonGroup::idClicked, this, &ReturnsInsightsDialog::choosePeriod);
    v->addLayout(chips);
    return header;
}

QWidget* ReturnsInsightsDialog::buildFooter() {
    const AppStyleColors& c = insightsPalette();
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("returnsInsightsFooter"));
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setStyleSheet(QStringLiteral("QWidget#returnsInsightsFooter{background:%1;border-top:1px solid %2;}")
                              .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.lineSoft)));
    auto* h = new QHBoxLayout(footer);
    h->setContentsMargins(14, 10, 14, 10);
    h->setSpacing(10);
    _footerPdf = new QPushButton(KitIcons::icon(QStringLiteral("picture_as_pdf"), c.onAccent, 18), BidiText::paragraphs(L::riPdfPreview(), Qt::RightToLeft),
                                 footer);
    _footerPdf->setObjectName(QStringLiteral("returnsInsightsFooterPdf"));
    UiStyleTokens::applyPrimaryButtonStyle(_footerPdf);
    connect(_footerPdf, &QPushButton::clicked, this, &ReturnsInsightsDialog::previewPdf);
    auto* close = new QPushButton(L::riClose(), footer);
    close->setObjectName(QStringLiteral("returnsInsightsClose"));
    UiStyleTokens::applyOutlinedButtonStyle(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Left without text here; showState() fills it from _days, so the line follows the chosen
    // period even while its report is still loading.
    _footerPeriod = new QLabel(footer);
    _footerPeriod->setObjectName(QStringLiteral("returnsInsightsPeriod"));
    _footerPeriod->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(c.textMuted)));
    h->addWidget(_footerPdf);
    h->addWidget(close);
    h->addStretch(1);
    h->addWidget(_footerPeriod);
    return footer;
}

// The permission is tested before the dialog is created, so a refused user causes no report to be
// read. The right asked for is the one to create returns. The refusal message needs a widget to
// appear on, so with a null or destroyed context the call ends silently.
void ReturnsInsightsDialog::open(AccountingService& service, QWidget* context, Setup setup) {
    QPointer<QWidget> where(context);
    if (!service.context().permissions().canCreateReturns()) {
        if (where) {
            SnackBar::show(where, L::riNoPermission(), SnackBar::Kind::Error, 4000);
        }
        return;
    }
    WindowModal::open(new ReturnsInsightsDialog(service, std::move(setup), context));
}

// Switches the dialog to another period and puts it into the loading state at once, ahead of the
// queued read. Until the new report arrives _report still belongs to the former period while _days
// is already the new one, and _loading is what keeps the PDF buttons from combining the two.
void ReturnsInsightsDialog::choosePeriod(int days) {
    // A click has checked the chip already; this serves calls made from code. A day count without
    // a chip gives a null button and is still accepted as the period.
    if (_chips->button(days)) {
        _chips->button(days)->setChecked(true);
    }
    if (days == _days) {
        return;
    }
    _days = days;
    _loading = true;
    _error.clear();
    // Retires the token of a load begun for the former period, so that the isLatest() checks in
    // reload() drop its outcome.
    _loads.invalidate();
    showState();
    scheduleReload();
}

// Queues one reload() for the next turn of the event loop. The day count is not passed along:
// reload() reads _days when it runs, which is why choosePeriod() has to set it before or during
// the wait.
void ReturnsInsightsDialog::scheduleReload() {
    // Periods chosen before the load starts make one load, of the last one.
    if (_reloadPending) {
        return;
    }
    _reloadPending = true;
    // The dialog is the timer's context object, so if it is destroyed before the timer fires, the
    // lambda is not run on a dead pointer.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the load and not after it, so that a period chosen while reload() is
        // running can queue a load of its own.
        _reloadPending = false;
        reload();
    });
}

// Reads the report for the current _days and side in a direct call, with no worker. On success
// present() sets the flags and shows the page; on failure the error text is stored and the
// showState() at the end brings it up.
void ReturnsInsightsDialog::reload() {
    const qint64 token = _loads.begin();
    // Counts the loads begun, including those that fail or whose outcome is dropped.
    ++_loadsStarted;
    _loading = true;
    _error.clear();
    showState();
    try {
        ReturnsInsights report = _service.returns().returnsInsightsReport(_days, _setup.side);
        // An outdated result leaves without touching the flags, since they now describe the newer
        // request. The failure branch makes the same check for the same reason.
        if (!_loads.isLatest(token)) {
            return;
        }
        present(std::move(report));
        return;
    } catch (const std::exception& e) {
        if (!_loads.isLatest(token)) {
            return;
        }
        _loading = false;
        // showState() recognises a failure by this text not being empty, so the error page depends
        // on there being a message.
        _error = UserErrorText::printable(e);
    }
    showState();
}

// Makes a finished report the current one. The token is retired first so that a load still under
// way cannot replace it. _report has to be stored before fillBody(), which reads it throughout,
// and showState() comes last so that the body page appears with its new content.
void ReturnsInsightsDialog::present(ReturnsInsights report) {
    _loads.invalidate();
    _report = std::move(report);
    _loading = false;
    _error.clear();
    fillBody();
    showState();
}

// Brings the page, the period line and the PDF buttons into line with the flags. Loading outranks
// an error, and an error outranks the body, so a body from an earlier report stays hidden behind
// either.
void ReturnsInsightsDialog::showState() {
    _footerPeriod->setText(Text::periodLine(_days));
    if (_loading) {
        _stack->setCurrentIndex(0);
    } else if (!_error.isEmpty()) {
        _errorLabel->setText(_error);
        _stack->setCurrentIndex(1);
    } else {
        _stack->setCurrentIndex(2);
    }
    updatePdfButtons();
}

// A PDF needs a report that matches the chosen period and no other PDF in progress. previewPdf()
// asks this again itself, so the rule holds for calls that do not come through the buttons.
bool ReturnsInsightsDialog::pdfEnabled() const { return !_loading && _error.isEmpty() && !_pdfBusy; }

// While a PDF is in progress the ring takes the place of the header button. The footer button
// stays visible and is merely disabled.
void ReturnsInsightsDialog::updatePdfButtons() {
    const bool enabled = pdfEnabled();
    _headerPdf->setEnabled(enabled);
    _footerPdf->setEnabled(enabled);
    _headerPdf->setVisible(!_pdfBusy);
    _headerPdfRing->setVisible(_pdfBusy);
}

QColor ReturnsInsightsDialog::levelColor() const {
    switch (Text::rateLevel(_report)) {
    case Text::RateLevel::High:
        return insightsRose();
    case Text::RateLevel::Medium:
        return insightsPalette().amber600;
    case Text::RateLevel::Unavailable:
        return insightsPalette().textSecondary;
    // Low leaves the switch and takes the colour at the end, which also gives the function a
    // result after the switch.
    case Text::RateLevel::Low:
        break;
    }
    return insightsPalette().emerald600;
}

// Builds a complete new body from _report and exchanges it for the old one at the end. The object
// names given here are what insightText(), figureTexts() and lateText() search for, so they have
// to change together.
void ReturnsInsightsDialog::fillBody() {
    const AppStyleColors& c = insightsPalette();
    // Without a formatter from the caller, amounts are printed with two decimals and no currency:
    // 407.5 becomes "407.50".
    const auto money = [this](double v) { return _setup.money ? _setup.money(v) : QString::number(v, 'f', 2); };
    // An amount inside a line is one unit of it ("3 مرتجعات · 407.97
    // dollars" keeps its order in both languages).
    const auto moneyUnit = [&money](double v) { return BidiText::amountUnit(money(v)); };
    // Worked out once from the report, then shared by the banner and the rate figure so that both
    // show the same level.
    _levelColor = levelColor();
    // These lists describe the body about to be replaced. Keeping their entries would leave
    // pointers to deleted widgets and break the counts that layoutFor() tests.
    _reasonFills.clear();
    _figureTiles.clear();
    _columnBoxes.clear();

    // Made without a parent; setWidget() further down hands it to the scroll area, which then owns
    // it.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("returnsInsightsContent"));
    content->setLayoutDirection(Qt::RightToLeft);
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(insightsKBodyMargin, insightsKBodyMargin, insightsKBodyMargin, insightsKBodyMargin);
    v->setSpacing(10);

    // The summary banner, coloured by the rate level.
    auto* banner = insightsCard(content, QStringLiteral("returnsInsightsBanner"), ModuleScreenChrome::mix(c.surfaceCard, _levelColor, 0.1),
                        _levelColor, 14);
    auto* bh = new QHBoxLayout(banner);
    bh->setContentsMargins(14, 12, 14, 12);
    bh->setSpacing(10);
    auto* bulb = new QLabel(banner);
    bulb->setPixmap(KitIcons::pixmap(QStringLiteral("info"), _levelColor, 26));
    bh->addWidget(bulb, 0, Qt::AlignTop);
    auto* insight = insightsLabel(banner, Text::smartInsight(_report),
                          QStringLiteral("color:%1;font-size:15px;font-weight:800;").arg(AppDesign::css(_levelColor)));
    insight->setObjectName(QStringLiteral("returnsInsightsInsight"));
    bh->addWidget(insight, 1);
    v->addWidget(banner);

    // The four figures.
    struct Figure {
        QString label;
        QString value;
        QColor color;
    };
    // layoutFor() works with exactly four tiles and places them by position, and figureTexts()
    // returns them in this order. Adding or removing a figure means changing the count and the
    // cells there too.
    const QList<Figure> figures{
        {Text::firstFigureLabel(_setup.side), money(_report.salesTotal), c.sky600},
        {L::riReturnsCount(), QString::number(_report.returnsCount), c.indigo600},
        {L::riReturnsValue(), money(_report.returnsTotal), insightsRose()},
        {L::riReturnRate(), Text::rateFigure(_report), _levelColor},
    };
    auto* figuresBox = new QWidget(content);
    _figures = new QGridLayout(figuresBox);
    _figures->setContentsMargins(0, 0, 0, 0);
    _figures->setSpacing(10);
    for (const Figure& f : figures) {
        auto* tile = insightsCard(figuresBox, QStringLiteral("returnsInsightsFigure"), c.surfaceCard, c.lineSoft, 12);
        auto* tv = new QVBoxLayout(tile);
        tv->setContentsMargins(12, 10, 12, 10);
        tv->setSpacing(4);
        tv->addWidget(insightsLabel(tile, f.label, QStringLiteral("color:%1;").arg(AppDesign::css(c.textSecondary))));
        auto* value = insightsLabel(tile, f.value,
                            QStringLiteral("color:%1;font-size:17px;font-weight:800;").arg(AppDesign::css(f.color)));
        // The four values share this name. figureTexts() looks inside one tile at a time, so the
        // lookup stays unambiguous.
        value->setObjectName(QStringLiteral("returnsInsightsFigureValue"));
        tv->addWidget(value);
        // The tile is recorded but not put into the grid here, because its cell depends on the
        // width; that is the work of layoutFor().
        _figureTiles << tile;
    }
    v->addWidget(figuresBox);

    if (Text::hasLateLine(_report)) {
        // A count of 0 gives the green pill with the check mark, and 1 or more gives the amber one
        // with the calendar.
        const bool none = _report.lateReturnsCount < 1;
        auto* late = insightsPill(content, QStringLiteral("returnsInsightsLate"), none ? QStringLiteral("check_circle") : QStringLiteral("calendar"),
                          none ? c.emerald600 : c.amber600, none ? c.emerald100 : c.amber100, Text::lateLine(_report));
        v->addWidget(late);
    }

    // Reasons with bars against the largest amount.
    v->addWidget(insightsSectionTitle(content, QStringLiteral("warning"), c.amber600, L::riReasons()));
    if (_report.reasons.empty()) {
        v->addWidget(insightsEmptyHint(content, L::riReasonsEmpty()));
    }
    const double scale = Text::reasonScale(_report);
    for (const ReturnReasonRow& r : _report.reasons) {
        auto* f = insightsCard(content, QStringLiteral("returnsInsightsReason"), c.surfaceCard, c.lineSoft, 10);
        auto* rv = new QVBoxLayout(f);
        rv->setContentsMargins(12, 8, 12, 10);
        rv->setSpacing(4);
        rv->addWidget(insightsLabel(f, Text::nameOr(r.reason),
                            QStringLiteral("font-weight:700;color:%1;").arg(AppDesign::css(c.textStrong))));
        rv->addWidget(insightsLabel(f, L::riCountAmountLine(static_cast<int>(r.cnt), moneyUnit(r.amount)),
                            QStringLiteral("color:%1;").arg(AppDesign::css(c.textSecondary))));
        const double fill = Text::reasonFill(r.amount, scale);
        // The unrounded share is kept in the list, while the bar below shows it rounded to
        // thousandths.
        _reasonFills << fill;
        auto* bar = new QProgressBar(f);
        bar->setRange(0, 1000);
        // QProgressBar takes whole numbers, so the share is spread over 0 to 1000. Adding 0.5
        // before the cast rounds to the nearest step: 0.3337 gives 333.7, then 334.2, and so 334.
        bar->setValue(static_cast<int>(fill * 1000 + 0.5));
        bar->setTextVisible(false);
        bar->setFixedHeight(8);
        bar->setStyleSheet(QStringLiteral("QProgressBar{background:%1;border:none;border-radius:4px;}"
                                          "QProgressBar::chunk{background:%2;border-radius:4px;}")
                               .arg(AppDesign::css(c.amber100), AppDesign::css(c.amber600)));
        rv->addWidget(bar);
        v->addWidget(f);
    }

    // Most returned products beside the partners who return most.
    auto* columnsBox = new QWidget(content);
    _columns = new QGridLayout(columnsBox);
    _columns->setContentsMargins(0, 0, 0, 0);
    _columns->setSpacing(12);
    // Builds one titled ranking and appends its box to _columnBoxes. The order of the two calls
    // below therefore matters: layoutFor() treats box 0 as the products and box 1 as the partners.
    const auto column = [&](const QString& icon, const QColor& accent, const QString& title,
                            const QList<QPair<QString, QString>>& tiles) {
        auto* box = new QWidget(columnsBox);
        auto* cv = new QVBoxLayout(box);
        cv->setContentsMargins(0, 0, 0, 0);
        cv->setSpacing(6);
        cv->addWidget(insightsSectionTitle(box, icon, accent, title));
        if (tiles.isEmpty()) {
            cv->addWidget(insightsEmptyHint(box, L::riNoData()));
        }
        int rank = 0;
        for (const auto& t : tiles) {
            // The rank is simply the position in the list, starting at 1. Nothing is sorted here,
            // so the order of the report's rows decides it, and equal amounts still get different
            // ranks.
            cv->addWidget(insightsRankTile(box, ++rank, t.first, t.second, accent));
        }
        // Side by side, both boxes are as tall as the longer one; the stretch keeps the tiles of
        // the shorter one at the top.
        cv->addStretch(1);
        _columnBoxes << box;
    };
    QList<QPair<QString, QString>> products;
    for (const ReturnProductTotalRow& r : _report.topProducts) {
        // Quantities have one fixed decimal here, so 3 is written "3.0" and 12.34 is written
        // "12.3".
        products << qMakePair(Text::nameOr(r.name), L::riProductLine(QString::number(r.qty, 'f', 1), moneyUnit(r.amount)));
    }
    QList<QPair<QString, QString>> partners;
    for (const ReturnPartnerTotalRow& r : _report.topPartners) {
        partners << qMakePair(Text::nameOr(r.name),
                              L::riCountAmountLine(static_cast<int>(r.returnsCount), moneyUnit(r.amount)));
    }
    column(QStringLiteral("sell"), c.indigo600, L::riTopProducts(), products);
    column(QStringLiteral("group"), c.sky600, Text::topPartnersTitle(_setup.side), partners);
    v->addWidget(columnsBox);

    // Repeated returns of one product by one partner.
    v->addWidget(insightsSectionTitle(content, QStringLiteral("warning"), insightsRose(), L::riAlerts()));
    if (_report.anomalies.empty()) {
        auto* calm = insightsPill(content, QStringLiteral("returnsInsightsCalm"), QStringLiteral("check_circle"), c.emerald600, c.emerald100, L::riNoAnomaly());
        v->addWidget(calm);
    }
    for (const ReturnAnomalyRow& r : _report.anomalies) {
        auto* f = insightsCard(content, QStringLiteral("returnsInsightsAlert"), ModuleScreenChrome::mix(c.surfaceCard, insightsRose(), 0.05),
                       ModuleScreenChrome::mix(c.surfaceCard, insightsRose(), 0.35), 10);
        auto* h = new QHBoxLayout(f);
        h->setContentsMargins(12, 8, 12, 8);
        h->setSpacing(10);
        auto* mark = new QLabel(f);
        mark->setPixmap(KitIcons::pixmap(QStringLiteral("warning"), insightsRose(), 22));
        h->addWidget(mark, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(insightsLabel(f,
                                       L::riAlertTitle(BidiText::name(Text::nameOr(r.partnerName)),
                                                       BidiText::name(Text::nameOr(r.productName))),
                               QStringLiteral("font-weight:700;color:%1;").arg(AppDesign::css(c.textStrong))));
        texts->addWidget(insightsLabel(f,
                               L::riAlertLine(static_cast<int>(r.returnsCount), Text::shortestDecimal(r.qty),
                                              moneyUnit(r.amount)),
                               QStringLiteral("color:%1;").arg(AppDesign::css(c.textSecondary))));
        h->addLayout(texts, 1);
        v->addWidget(f);
    }
    v->addStretch(1);

    // setWidget() would delete the widget it replaces on the spot. Taking the old body out first
    // lets deleteLater() put this off until control is back in the event loop. Before the first
    // report there is no old body and the pointer is null.
    QWidget* old = _scroll->takeWidget();
    _scroll->setWidget(content);
    _content = content;
    if (old) {
        old->deleteLater();
    }
    _figuresOneRow = !_figuresOneRow; // force the first placement
    _columnsSideBySide = !_columnsSideBySide;
    layoutFor(_scroll->viewport()->width() - 2 * insightsKBodyMargin);
}

// Arranges the figures and the two rankings for a body of this width, margins already taken off.
// The figures and the rankings have separate limits, so one group can change its arrangement while
// the other stays as it is.
void ReturnsInsightsDialog::layoutFor(int width) {
    // Resizes can arrive before the first report, when there is no body yet. The counts protect
    // the fixed indexes used below.
    if (!_content || _figureTiles.size() != 4 || _columnBoxes.size() != 2) {
        return;
    }
    const bool oneRow = width >= Text::kFiguresOneRowWidth;
    // Tiles are moved when the arrangement changes and not at each resize, so dragging the window
    // edge costs just a comparison most of the time.
    if (oneRow != _figuresOneRow) {
        _figuresOneRow = oneRow;
        for (int i = 0; i < 4; ++i) {
            // The four tiles leave the grid before the first is put back, so no cell holds two of
            // them midway.
            _figures->removeWidget(_figureTiles[i]);
        }
        for (int i = 0; i < 4; ++i) {
            // The fourth tile, i = 3, goes to row 0, column 3 when there is one row, and otherwise
            // to row 1, column 1.
            _figures->addWidget(_figureTiles[i], oneRow ? 0 : i / 2, oneRow ? i : i % 2);
        }
        for (int col = 0; col < 4; ++col) {
            // The condition reads as (oneRow || col < 2). In the two by two arrangement columns 2
            // and 3 have to go back to stretch 0, or they would go on claiming width while empty.
            _figures->setColumnStretch(col, oneRow || col < 2 ? 1 : 0);
        }
    }
    const bool sideBySide = width >= Text::kColumnsSideBySideWidth;
    if (sideBySide != _columnsSideBySide) {
        _columnsSideBySide = sideBySide;
        _columns->removeWidget(_columnBoxes[0]);
        _columns->removeWidget(_columnBoxes[1]);
        _columns->addWidget(_columnBoxes[0], 0, 0);
        // The partners go to the right-hand grid index (0, 1) when there is room, or below the
        // products at (1, 0). Column 1 then loses its stretch so that column 0 gets the full
        // width.
        _columns->addWidget(_columnBoxes[1], sideBySide ? 0 : 1, sideBySide ? 1 : 0);
        _columns->setColumnStretch(0, 1);
        _columns->setColumnStretch(1, sideBySide ? 1 : 0);
    }
}

// By the time a resize event is delivered the viewport has its new size, so the width can be read
// from it directly. The event is passed on and not consumed, since the scroll area needs it as
// well.
bool ReturnsInsightsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _scroll->viewport() && event->type() == QEvent::Resize) {
        layoutFor(_scroll->viewport()->width() - 2 * insightsKBodyMargin);
    }
    return QDialog::eventFilter(watched, event);
}

// Reads the text back from the built body, and gives an empty string before the first report. The
// old body is kept during a new load and after a failed one, so the text can belong to the former
// period.
QString ReturnsInsightsDialog::insightText() const {
    const auto* l = _content ? _content->findChild<QLabel*>(QStringLiteral("returnsInsightsInsight")) : nullptr;
    return l ? l->text() : QString();
}

// Gives the values without their labels, in the order fillBody() made the tiles: sales total,
// number of returns, returned value, rate. The list is empty until a body has been built.
QStringList ReturnsInsightsDialog::figureTexts() const {
    QStringList out;
    for (QWidget* tile : _figureTiles) {
        const auto* l = tile->findChild<QLabel*>(QStringLiteral("returnsInsightsFigureValue"));
        out << (l ? l->text() : QString());
    }
    return out;
}

// An empty result has two causes: no body has been built yet, or the report has no late line and
// fillBody() left the pill out.
QString ReturnsInsightsDialog::lateText() const {
    const auto* w = _content ? _content->findChild<QWidget*>(QStringLiteral("returnsInsightsLate")) : nullptr;
    if (!w) {
        return {};
    }
    for (const QLabel* l : w->findChildren<QLabel*>()) {
        if (!l->text().isEmpty()) {
            return l->text();
        }
    }
    return {};
}

// Collects the texts of labels made by insightsLabel(). The rank numbers on the badges are among
// them, while the icon labels lack the property and are passed over.
QStringList ReturnsInsightsDialog::bodyTexts() const {
    QStringList out;
    if (!_content) {
        return out;
    }
    for (const QLabel* l : _content->findChildren<QLabel*>()) {
        if (l->property("insightsText").toBool() && !l->text().isEmpty()) {
            out << l->text();
        }
    }
    return out;
}

// Gathers what the PDF needs into one value that no longer depends on the dialog. previewPdf()
// hands it to a worker, formatter included, so a money function given in the setup should not
// touch widgets.
ReturnsInsightsPdfInput ReturnsInsightsDialog::pdfInput() const {
    ReturnsInsightsPdfInput input;
    input.report = _report;
    // The copy is given the day count chosen in the dialog, whatever the report itself carries.
    // The two belong together as long as no load is pending, which pdfEnabled() ensures for
    // previewPdf().
    input.report.days = _days;
    input.money = _setup.money;
    try {
        input.storeName = _service.context().storeSettings().storeDisplayName();
    } catch (const std::exception&) {
        // Printed without the store line.
    }
    input.printedAt = QDateTime::currentDateTime();
    return input;
}

// Builds directly on the calling thread. Unlike previewPdf() it does not ask pdfEnabled(), sets no
// busy flag and catches nothing from the build, so a failure reaches the caller as an exception.
QByteArray ReturnsInsightsDialog::buildPdfBytes() const { return ReturnsInsightsPdf::build(pdfInput()); }

// Runs in three steps: take the input and register the fonts here, build the bytes in a background
// task, then let finish() present them or report the failure. Each way out after _pdfBusy is set
// has to go through finish(), which is what clears the flag again.
void ReturnsInsightsDialog::previewPdf() {
    if (!pdfEnabled()) {
        return;
    }
    _pdfBusy = true;
    updatePdfButtons();
    // The dialog can be closed while the PDF is being built, so finish() holds a guarded pointer
    // in place of `this` and gives up when it has become null.
    QPointer<ReturnsInsightsDialog> self(this);
    // Taken before the task starts. The period chips stay usable during the build, and a change
    // there does not affect the document being made.
    const ReturnsInsightsPdfInput input = pdfInput();
    // Carries either the bytes or a failure text out of the task, so errors travel as data. An
    // empty failure text means success.
    struct Built {
        QByteArray bytes;
        QString failure;
    };
    const auto finish = [self](const Built& built) {
        if (!self) {
            return;
        }
        const QString title = Text::title(self->_setup.side);
        if (built.failure.isEmpty()) {
            try {
                const QString fileName = ReturnsInsightsPdf::fileName(self->_setup.side);
                // A presenter from the setup replaces the built-in preview dialog and receives the
                // same bytes, file name and title.
                if (self->_setup.presenter) {
                    self->_setup.presenter(built.bytes, fileName, title);
                } else {
                    ReportPdfPreviewDialog::preview(self, built.bytes, fileName, title);
                }
            } catch (const std::exception& e) {
                // Showing the document is a call out of this class, during which the dialog may be
                // destroyed. The pointer is therefore tested again here and once more before the
                // flag is cleared.
                if (self) {
                    SnackBar::show(self, L::riPdfFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
                }
            }
        } else {
            SnackBar::show(self, L::riPdfFailed(built.failure), SnackBar::Kind::Error);
        }
        if (self) {
            // The flag is cleared after the presentation has returned, whether it worked or not.
            // Until then pdfEnabled() refuses a second PDF.
            self->_pdfBusy = false;
            self->updatePdfButtons();
        }
    };
    try {
        // The fonts are registered here, on the interface thread, before the
        // document is laid out on a worker.
        ReportExportHelper::pdfFontsBundledNoto();
    } catch (const std::exception& e) {
        // Calling finish() directly shows the message and frees the buttons, just as a failure
        // inside the task would.
        finish(Built{{}, UserErrorText::printable(e)});
        return;
    }
    // The work function captures the input alone and not the dialog, so the build does not read
    // members that the interface thread may be changing.
    BackgroundTask::start<Built>(
        this, {},
        [input](const BackgroundTask::Control&) {
            Built out;
            try {
                out.bytes = ReturnsInsightsPdf::build(input);
            } catch (const std::exception& e) {
                out.failure = UserErrorText::printable(e);
            } catch (...) {
                // An exception of unknown type has no message to print, but the text must not stay
                // empty, or finish() would take the missing bytes for a finished document.
                out.failure = QStringLiteral("?");
            }
            return out;
        },
        [finish](Built& built) { finish(built); });
}
