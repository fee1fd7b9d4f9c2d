/*
 * Draws the cash box dashboard as a dialog and carries out the actions it offers. Data takes one
 * path: reload numbers a load, runLoad reads the services into locals and copies them to the
 * members, and render draws the widgets from those members alone. A language change, a period
 * choice or a rule switch can therefore call render at any time. Forms and questions answer
 * through callbacks, which write through the cash service and then start a new reload. Reports and
 * the capital page take the place of the dashboard inside _bodyStack, under the same toolbar.
 */
#include "cash/ui/cancel_question.h"
#include "cash/ui/cash_screen.h"

#include "banking/ui/finance_movement_detail_dialog.h"
#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "cash/expense_payment_method.h"
#include "cash/ui/capital_snapshot_page.h"
#include "cash/ui/cash_movement_dialog.h"
#include "cash/ui/cash_movement_pdf_preview.h"
#include "cash/ui/cash_recent_row.h"
#include "cash/ui/cash_row_title.h"
#include "cash/ui/cash_ui_label.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "foundation/book_limits.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "reports/dashboard_figures_service.h"
#include "reports/report_catalogue.h"
#include "l10n/app_localizations.h"
#include "partners/ui/partner_module_context.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/language_followed_text.h"
#include "ui_kit/layout_items.h"
#include "ui_kit/row_actions.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/fitted_value_label.h"
#include "ui_kit/window_modal.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>

using L = AppLocalizations;

namespace {
// Styled by the body's one sheet (CashScreen::bodySheet).
QFrame* cashScreenCard(QWidget* parent) {
    // The object name is what ties the frame to the sheet's QFrame#cashCard rule; without it the
    // frame would have neither background nor border. The parent owns the frame.
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("cashCard"));
    return f;
}

// A widget's look follows a property of the body's sheet: set before it is
// first styled, it costs nothing; a change styles that widget alone again.
void setLook(QWidget* w, const char* name, const QString& value) {
    // An equal value returns before any styling work, which lets render call this for each card on
    // every pass.
    if (w->property(name).toString() == value) {
        return;
    }
    w->setProperty(name, value);
    // A widget not yet polished will read the property when it is first styled. A polished one has
    // already matched its sheet rules, and a property change alone does not match them again,
    // hence the unpolish and polish pair.
    if (w->testAttribute(Qt::WA_WState_Polished)) {
        w->style()->unpolish(w);
        w->style()->polish(w);
        w->update();
    }
}
} // namespace

// The order matters: the money form and the dates are set first, build then makes the widgets, and
// only after that may render or a load run, since both write into labels that build creates.
CashScreen::CashScreen(AccountingService& service, std::optional<Direction> initialDirection, QWidget* parent)
    : QDialog(parent), _service(service), _initialDirection(initialDirection) {
    // Taken once for the life of the screen: a reload reads the figures and the preferences again,
    // but not the money form, the store name or its lines.
    const PartnerModuleContext store = PartnerModuleContext::fromStoreSettings(service);
    _money = store.money;
    _storeName = store.storeName;
    _storeLines = store.storeLines;
    const QDate today = LocalTimestamp::currentDateTime().date();
    // The custom card needs a range before anyone has picked one, so it starts as the current
    // month so far: opened on 17 May, it covers 1 May to 17 May.
    _customFrom = QDate(today.year(), today.month(), 1);
    _customTo = today;
    if (_initialDirection) {
        _lastDeposit = *_initialDirection == Direction::Deposit;
    }
    setLayoutDirection(Qt::RightToLeft);
    LanguageFollowedText::windowTitle(this, &L::cashBoxScreenTitle);
    build();
    // What the loads show is shown again in the new language.
    LanguageFollowedText::onChange(this, [this] { render(); });
    DialogFit::fit(this, QSize(1100, 760));
    reload();
    // Posted rather than called, so that the constructor returns and the caller can show the
    // screen before a form opens over it. With the screen as context, the call is dropped if the
    // screen is destroyed first.
    if (_initialDirection) {
        QTimer::singleShot(0, this, [this] { openNewMovement(); });
    }
}

CashScreen* CashScreen::open(AccountingService& service, QWidget* parent, std::optional<Direction> initialDirection,
                             InlineQueryReportHost::Builder reports, std::function<void()> closed) {
    // The screen deletes itself once closed, so the returned pointer is good only until then. The
    // report builder is handed over after construction because it needs the body stack and the
    // chips that build makes.
    auto* screen = new CashScreen(service, initialDirection, parent);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setInlineReportBuilder(std::move(reports));
    if (closed) {
        connect(screen, &QDialog::finished, screen, [closed = std::move(closed)] { closed(); });
    }
    // The qualified name is needed: the static open of this class hides the one of QDialog. That
    // call shows the dialog window-modal and returns at once, so the outcome reaches the caller
    // through closed and not through a return value.
    screen->QDialog::open();
    return screen;
}

void CashScreen::setInlineReportBuilder(InlineQueryReportHost::Builder reports) {
    // Asked before the move below, because a moved-from std::function no longer tells reliably
    // whether it held a builder. An empty builder hides the report chips again.
    const bool offered = bool(reports);
    _bodyStack->setBuilder(std::move(reports));
    for (QPushButton* chip : _reportChips) {
        chip->setVisible(offered);
    }
}

std::pair<QDateTime, QDateTime> CashScreen::periodRange(Period period, const QDate& today, const QDate& customFrom,
                                                        const QDate& customTo) {
    return CashScreenPeriod::range(period, today, customFrom, customTo);
}

// Makes every fixed widget once. Fixed texts are tied to the language here, while labels that show
// figures are made empty and wait for render; the error line, the recent rows and the rule tiles
// are added later, when there is something to show.
void CashScreen::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* band = DialogTitleBand::make(this, QStringLiteral("cashBand"));
    auto* bandRow = new QHBoxLayout(band);
    bandRow->addWidget(LanguageFollowedText::label(CashUiLabel::make({}, band, true, 1.3), &L::cashBoxScreenTitle));
    bandRow->addStretch();
    auto* close = DialogTitleBand::outlinedButton(L::close(), band);
    _bandClose = close;
    close->setObjectName(QStringLiteral("cashBandClose"));
    // While a report is shown in the body, the band's button goes back to
    // the dashboard; otherwise it leaves the screen.
    connect(close, &QPushButton::clicked, this, [this] {
        if (hasInlinePanel()) {
            clearInlinePanel();
        } else {
            reject();
        }
    });
    bandRow->addWidget(close);
    outer->addWidget(band);

    // The toolbar stays above the body whichever the body shows.
    auto* toolbarHost = new QWidget(this);
    auto* toolbar = new QHBoxLayout(toolbarHost);
    toolbar->setContentsMargins(16, 10, 16, 0);
    outer->addWidget(toolbarHost);

    _bodyStack = new InlineQueryReportHost(this);
    auto* scroll = new QScrollArea(_bodyStack);
    // The body takes the width of the viewport, so narrowing the window narrows the recent rows
    // too, and they can move their buttons to a second line.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    // One sheet for everything the body shows, set before its widgets are
    // made: each is styled once, when first shown.
    body->setStyleSheet(bodySheet());
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(16, 12, 16, 16);
    v->setSpacing(12);
    scroll->setWidget(body);
    _dashboard = scroll;
    _bodyStack->buildInlineQueryOr(scroll);
    outer->addWidget(_bodyStack, 1);
    // The band's button reads "back" while a report is shown.
    LanguageFollowedText::button(_bandClose, [this] { return hasInlinePanel() ? L::cashBoxInlineBack() : L::close(); });
    // The text function above serves a change of language. Opening or leaving a report is no such
    // change, so the signal sets the same choice of text again.
    connect(_bodyStack, &InlineQueryReportHost::inlinePanelChanged, this, [this] {
        _bandClose->setText(hasInlinePanel() ? L::cashBoxInlineBack() : L::close());
    });

    toolbar->addStretch();
    auto* newMove = new QPushButton(toolbarHost);
    newMove->setObjectName(QStringLiteral("cashNewMovement"));
    LanguageFollowedText::button(newMove, &L::cashBoxNewMovement, &L::cashBoxNewMovementTip);
    connect(newMove, &QPushButton::clicked, this, &CashScreen::openNewMovement);
    toolbar->addWidget(newMove);
    auto* flow = new QPushButton(toolbarHost);
    flow->setObjectName(QStringLiteral("cashFlowChip"));
    LanguageFollowedText::button(flow, &L::cashBoxFlowChip, &L::cashBoxFlowChipTip);
    flow->setProperty("reportTitle", ReportCatalogue::titleOf(ReportId::CashMovement));
    connect(flow, &QPushButton::clicked, this, &CashScreen::openMovementDialog);
    toolbar->addWidget(flow);
    auto* capital = new QPushButton(toolbarHost);
    capital->setObjectName(QStringLiteral("cashCapitalChip"));
    LanguageFollowedText::button(capital, &L::cashBoxCapitalChip, &L::cashBoxCapitalChipTip);
    capital->setProperty("reportTitle", ReportCatalogue::titleOf(ReportId::Capital));
    connect(capital, &QPushButton::clicked, this, &CashScreen::openInlineCapital);
    toolbar->addWidget(capital);
    // The reports of the cash box, beside the capital page; offered once the
    // screen has a report builder.
    for (const ReportId report : ReportCatalogue::cashScreenReports()) {
        auto* chip = new QPushButton(toolbarHost);
        chip->setObjectName(QStringLiteral("cashReportChip"));
        LanguageFollowedText::button(chip, &L::cashBoxZakatChip, [report] { return ReportCatalogue::titleOf(report); });
        chip->setProperty("reportTitle", ReportCatalogue::titleOf(report));
        chip->hide();
        connect(chip, &QPushButton::clicked, this, [this, report] { openInlineQueryReport(report); });
        _reportChips << chip;
        toolbar->addWidget(chip);
    }
    auto* pdf = new QPushButton(toolbarHost);
    pdf->setObjectName(QStringLiteral("cashPdfChip"));
    LanguageFollowedText::button(pdf, &L::cashChipPdfMovement, &L::cashChipPdfMovement);
    connect(pdf, &QPushButton::clicked, this, &CashScreen::openMonthPdf);
    toolbar->addWidget(pdf);
    toolbar->addStretch();

    // The error line comes first in the body, made by the first load that
    // fails (errorLine).
    _bodyColumn = v;

    // Balance band: the period cards and the balance block.
    auto* bandBox = new QHBoxLayout;
    // The cards are indexed by the number of their Period. Place 0 has no card, so its name is
    // empty and the loops over the cards run from 1 to 4; render uses the same numbering.
    auto* cards = new QHBoxLayout;
    const QString names[5] = {{}, L::cashBoxPeriodToday(), L::cashBoxPeriodWeek(), L::cashBoxPeriodMonth(),
                              L::cashBoxPeriodCustom()};
    for (int i = 1; i < 5; ++i) {
        // The card's lines are a figure drawn whole: its type gets smaller
        // in a narrow band and the currency word moves under the number
        // before anything is cut; the card is as tall as its lines.
        auto* b = new QPushButton(body);
        b->setAccessibleName(names[i]);
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* lines = new QVBoxLayout(b);
        lines->setContentsMargins(10, 8, 10, 8);
        // The smallest type is three quarters of the button's own, but not under 9 pixels: 16
        // gives 12, while 10 would give 7 and is raised to 9.
        const int pixels = QFontInfo(b->font()).pixelSize();
        auto* figure = new FittedValueLabel(names[i], pixels, std::max(9, pixels * 3 / 4), QFont::DemiBold, b);
        figure->setObjectName(QStringLiteral("cashPeriodFigure%1").arg(i));
        figure->setAlignment(Qt::AlignCenter);
        figure->setBreakable(true);
        // The 16 taken off are the 8 pixels of margin above and below in the layout: a figure of
        // 80 makes a card at least 96 high. A change of those margins has to be matched here.
        figure->setMinimumHeight(96 - 16);
        // The figure covers most of the button, so the mouse has to pass through it for the button
        // to be pressed.
        figure->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The button and its figure each carry the property because the sheet has a separate rule
        // for each: the button's gives the background, the figure's the text colour. Both start as
        // "off", before the first styling.
        figure->setProperty("cashPeriod", QStringLiteral("off"));
        b->setProperty("cashPeriod", QStringLiteral("off"));
        lines->addWidget(figure);
        _cardFigures[i] = figure;
        const Period p = Period(i);
        // The button is checkable and flips its own check mark on a click. What counts is _period,
        // from which render sets the mark of each card again.
        connect(b, &QPushButton::clicked, this, [this, p] { tapPeriodCard(p); });
        _cards[i] = b;
        cards->addWidget(b);
    }
    bandBox->addLayout(cards, 2);
    auto* balance = cashScreenCard(body);
    balance->setCursor(Qt::PointingHandCursor);
    // A plain frame has no clicked signal, so the screen watches its events and eventFilter turns
    // a mouse release into tapBalance.
    balance->installEventFilter(this);
    _balanceBlock = balance;
    auto* bv = new QVBoxLayout(balance);
    bv->addWidget(LanguageFollowedText::label(CashUiLabel::make({}, balance), &L::cashFormBalanceTitle));
    _balanceValue = CashUiLabel::make({}, balance, true, 1.6);
    _balanceValue->setObjectName(QStringLiteral("cashBalanceValue"));
    bv->addWidget(_balanceValue);
    bv->addWidget(LanguageFollowedText::label(CashUiLabel::make({}, balance), &L::cashBoxNetCashbox));
    _netValue = CashUiLabel::make({}, balance, true, 1.2);
    _netValue->setObjectName(QStringLiteral("cashNetValue"));
    // A starting tone, so that the label is styled with one from the first; render turns it to
    // "out" when the net is below zero.
    _netValue->setProperty("cashTone", QStringLiteral("in"));
    bv->addWidget(_netValue);
    _countLabel = CashUiLabel::make({}, balance);
    bv->addWidget(_countLabel);
    bandBox->addWidget(balance, 1);
    v->addLayout(bandBox);

    auto* explain = cashScreenCard(body);
    auto* ev = new QVBoxLayout(explain);
    ev->addWidget(LanguageFollowedText::label(CashUiLabel::make({}, explain, true), &L::cashBoxVsTitle));
    ev->addWidget(LanguageFollowedText::label(CashUiLabel::make({}, explain), &L::cashBoxVsBody));
    v->addWidget(explain);

    v->addWidget(LanguageFollowedText::label(CashUiLabel::make({}, body, true, 1.1), &L::cashBoxRecentHeading));
    // The rows get a widget of their own, so that render can empty and refill the list without
    // touching the rest of the body. It is also the parent given to each new row.
    auto* recent = new QWidget(body);
    _recentBox = new QVBoxLayout(recent);
    _recentBox->setContentsMargins(0, 0, 0, 0);
    v->addWidget(recent);

    v->addWidget(LanguageFollowedText::label(CashUiLabel::make({}, body, true, 1.1), &L::cashBoxRulesHeading));
    v->addWidget(LanguageFollowedText::label(CashUiLabel::make({}, body), &L::cashBoxRulesLine));
    _rulesRow = new QWidget(body);
    // The layout installs itself on _rulesRow through its parent argument; render finds it again
    // with layout().
    new QHBoxLayout(_rulesRow);
    v->addWidget(_rulesRow);
    v->addStretch();
}

// Asks for a load without running it. The read happens on a later turn of the event loop, so the
// caller finishes first and several requests in one turn cost a single read: with loads 7 and 8
// waiting, 7 finds that it is not the latest and returns, and 8 reads.
void CashScreen::reload() {
    const qint64 number = _loads.begin();
    QPointer<CashScreen> self(this);
    QTimer::singleShot(0, this, [self, number] {
        if (self) {
            self->runLoad(number);
        }
    });
}

void CashScreen::runLoad(qint64 number) {
    if (!_loads.isLatest(number)) {
        return; // a newer load is on its way
    }
    // Everything is read into locals first. The members change together after the last read has
    // succeeded, so the screen does not show a new balance beside old period figures.
    CashBook& book = _service.cash().book();
    const QDate today = LocalTimestamp::currentDateTime().date();
    double nets[5] = {0, 0, 0, 0, 0};
    double balance = 0;
    double net = 0;
    qint64 count = 0;
    std::vector<QVariantMap> recent;
    StoreUiPreferences prefs = _prefs;
    QString error;
    try {
        DashboardFiguresService home(_service.context(), _service.reports(), _service.inventory());
        const DashboardFigures figures = home.kpiSummary();
        balance = figures.cashBalance;
        net = figures.net();
        // Pass 0 alone gives the count and the recent rows, so these stay the same whichever card
        // is chosen. Passes 1 to 4 each give the net of one card; choosing a card does not change
        // what is read.
        for (int i = 0; i < 5; ++i) {
            const auto [from, to] = periodRange(Period(i), today, _customFrom, _customTo);
            const CashPeriodSummary s = book.cashPeriodSummary(from, i == 0 ? 5 : 1, to);
            nets[i] = s.cashNet;
            if (i == 0) {
                count = s.count;
                recent = s.recent;
            }
        }
        // The rules are read with the figures, so the tiles also follow a switch made elsewhere
        // once the screen reloads.
        prefs = _service.context().storeSettings().preferences();
    } catch (const std::exception& e) {
        error = UserErrorText::of(e);
    }
    // If set, the hook runs between the read and the check below, so a reload it starts makes this
    // load an outdated one.
    if (_afterReadHook) {
        _afterReadHook();
    }
    if (!_loads.isLatest(number)) {
        return; // superseded while it read: its figures may be of another period
    }
    // Counts loads that reached the screen, failed ones included; superseded loads have returned
    // above and are not counted.
    ++_appliedLoads;
    _finishedLoad = number;
    _error = error;
    // After a failure the last good figures stay on screen under the error line. _error was
    // assigned above in both cases, so a load that succeeds also takes the old message away.
    if (error.isEmpty()) {
        _balance = balance;
        _netCashbox = net;
        _count = count;
        std::copy(std::begin(nets), std::end(nets), std::begin(_nets));
        _recent = recent;
        _prefs = prefs;
    }
    render();
}

void CashScreen::errorLine() {
    // Made once and kept: later failures reuse the same line, which render shows or hides.
    if (_errorLine) {
        return;
    }
    QWidget* body = _bodyColumn->parentWidget();
    _errorLine = new QWidget(body);
    auto* err = new QHBoxLayout(_errorLine);
    _errorLabel = CashUiLabel::make({}, _errorLine);
    _errorLabel->setObjectName(QStringLiteral("cashErrorText"));
    auto* retry = new QPushButton(_errorLine);
    retry->setObjectName(QStringLiteral("cashRetry"));
    LanguageFollowedText::button(retry, &L::cashBoxRetry);
    connect(retry, &QPushButton::clicked, this, &CashScreen::reload);
    err->addWidget(_errorLabel, 1);
    err->addWidget(retry);
    // Place 0 puts the message above the balance band, although that band was added to the column
    // long before.
    _bodyColumn->insertWidget(0, _errorLine);
}

// Draws the members as they are and reads nothing from the services, so it may run before the
// first load has finished, after a failed one or in a new language.
void CashScreen::render() {
    if (!_error.isEmpty()) {
        errorLine();
        _errorLabel->setText(L::cashBoxLoadFailed(_error));
        // The explicit show is needed: a child made after its parent is already on screen stays
        // hidden until it is shown.
        _errorLine->show();
    } else if (_errorLine) {
        _errorLabel->clear();
        _errorLine->hide();
    }
    // The screen reads right to left in both languages: every line starts so,
    // also one that starts with a negative amount.
    const auto rtl = [](const QString& text) { return BidiText::paragraphs(text, Qt::RightToLeft); };
    // Amounts are one unit in the language's own order ("42.00 dollars").
    _balanceValue->setText(BidiText::amountUnit(_money.format(_balance)));
    _netValue->setText(BidiText::amountUnit(_money.format(_netCashbox)));
    // A net of exactly zero takes the "in" tone; only a negative one turns to "out".
    setLook(_netValue, "cashTone", _netCashbox >= 0 ? QStringLiteral("in") : QStringLiteral("out"));
    _countLabel->setText(L::cashBoxMovesCount(int(_count)));
    const QString names[5] = {{}, L::cashBoxPeriodToday(), L::cashBoxPeriodWeek(), L::cashBoxPeriodMonth(),
                              L::cashBoxPeriodCustom()};
    for (int i = 1; i < 5; ++i) {
        const QString cardText =
            rtl(CashScreenPeriod::cardText(Period(i), names[i], _money.format(_nets[i]), _customFrom, _customTo));
        _cardFigures[i]->setText(cardText);
        _cards[i]->setAccessibleName(names[i]);
        _cards[i]->setToolTip(cardText);
        const bool on = _period == Period(i);
        // Puts right the mark that a click flipped by itself. When _period is one without a card,
        // all four cards end up unchecked.
        _cards[i]->setChecked(on);
        // Only a card whose choice changed is styled again.
        const QString look = on ? QStringLiteral("on") : QStringLiteral("off");
        setLook(_cards[i], "cashPeriod", look);
        setLook(_cardFigures[i], "cashPeriod", look);
    }
    // The rows and the rule tiles are built again only when what they show
    // changed: a reload that finds the same rows keeps the widgets on screen.
    const QString rowsLook = recentLook();
    // The look begins with a language code and is therefore never empty, so an empty
    // _shownRecentLook leads to the list being built.
    if (rowsLook != _shownRecentLook) {
        _shownRecentLook = rowsLook;
        LayoutItems::clear(_recentBox);
        std::vector<QWidget*> rows;
        // An empty list still gets one line of text in place of the rows.
        if (_recent.empty()) {
            rows.push_back(CashUiLabel::make(L::cashBoxRecentEmpty(), _recentBox->parentWidget()));
        }
        for (const QVariantMap& row : _recent) {
            rows.push_back(recentRowWidget(row));
        }
        // Shown at once (a child added to a shown list would be shown only
        // on a later turn, after the body had measured the list without it),
        // and the body's layout learns of them now.
        for (QWidget* row : rows) {
            _recentBox->addWidget(row);
            row->show();
        }
        _recentBox->parentWidget()->updateGeometry();
    }
    // The tiles are compared apart from the rows: switching a rule leaves the recent rows alone,
    // and a new movement leaves the tiles alone.
    const QString rulesLook = this->rulesLook();
    if (rulesLook != _shownRulesLook) {
        _shownRulesLook = rulesLook;
        QLayout* rules = _rulesRow->layout();
        LayoutItems::clear(rules);
        // These keys are the ones ruleTile and toggleRule compare against; a key changed here has
        // to be changed in both.
        rules->addWidget(ruleTile(QStringLiteral("cash"), L::cashBoxRuleCash()));
        rules->addWidget(ruleTile(QStringLiteral("bank"), L::cashBoxRuleBank()));
        rules->addWidget(ruleTile(QStringLiteral("card"), L::cashBoxRuleCard()));
        rules->addWidget(ruleTile(QStringLiteral("wallet"), L::cashBoxRuleWallet()));
        rules->addWidget(ruleTile(QStringLiteral("check"), L::cashBoxRuleCheck()));
    }
}

QString CashScreen::recentLook() const {
    // Everything a row shows or acts on: its stored values, the language,
    // the tones and the money's form.
    const AppStyleColors& c = AppTheme::instance().colors();
    // The two colours are those of the in and out tones. The sample amount is negative, over a
    // thousand and has a fraction, so a change in how sign, grouping or decimals are written shows
    // up in its text without listing the settings of the money form.
    QStringList parts{L::isEnglish() ? QStringLiteral("en") : QStringLiteral("ar"), c.success.name(),
                      c.reportToneRed.name(), _money.format(-1234.5)};
    for (const QVariantMap& row : _recent) {
        // QVariantMap runs through its keys in sorted order, so equal rows give equal text however
        // they were filled.
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            parts << it.key() << it.value().toString();
        }
        parts << QStringLiteral("|");
    }
    // A control character separates the parts, so that neighbours cannot run together: "ab" and
    // "c" would otherwise join to the same text as "a" and "bc".
    return parts.join(QChar(0x1F));
}

QString CashScreen::bodySheet() {
    // The rules choose by property value, which is why setLook has to restyle a widget after a
    // change. A place may serve several rules: %4 is both the "out" text and the background of the
    // chosen card. The badge border names no colour and so takes that of the badge's text. All
    // eight names go in with one arg call, so a new colour needs the next number and its place at
    // the end of the list.
    const AppStyleColors& c = AppTheme::instance().colors();
    const AppThemeData t = AppTheme::instance().themeData();
    // The cards (the balance, the explanation, the recent rows), the tones of
    // money in and out, the period cards chosen or not, the rule tiles on or
    // off, the error line.
    return QStringLiteral("QFrame#cashCard { background: %1; border: 1px solid %2; border-radius: 12px; } "
                          "QLabel[cashTone=\"in\"] { color: %3; } QLabel[cashTone=\"out\"] { color: %4; } "
                          "QLabel#cashRowBadge { border: 1px solid; border-radius: 8px; padding: 2px 8px; } "
                          "QPushButton[cashPeriod=\"on\"] { background: %4; color: %5; border-radius: 12px; } "
                          "QPushButton[cashPeriod=\"off\"] { background: %1; border: 1px solid %2; border-radius: 12px; } "
                          "QLabel[cashPeriod=\"on\"] { color: %5; background: transparent; } "
                          "QLabel[cashPeriod=\"off\"] { color: %6; background: transparent; } "
                          "QPushButton[cashRule=\"on\"] { color: %3; border: 1px solid %3; border-radius: 12px; } "
                          "QPushButton[cashRule=\"off\"] { color: %7; border: 1px solid %7; border-radius: 12px; } "
                          "QLabel#cashErrorText { color: %8; }")
        .arg(t.scheme.surfaceContainerLowest.name(), t.scheme.outlineVariant.name(), c.success.name(),
             c.reportToneRed.name(), t.scheme.onPrimary.name(), t.scheme.primary.name(), c.amber600.name(),
             t.scheme.error.name());
}

QString CashScreen::rulesLook() const {
    const AppStyleColors& c = AppTheme::instance().colors();
    // The first two texts stand for the language: they change with it, and the tiles are then
    // built again. The four switches follow as 0 or 1, so flipping any one of them changes the
    // result. The cash rule is fixed and has no switch to record.
    return QStringList{L::cashBoxRuleCash(), L::cashBoxRuleOn(), c.success.name(), c.amber600.name(),
                       QString::number(_prefs.postBankAccountPaymentsToCashBox()),
                       QString::number(_prefs.postBankPaymentsToCashBox()),
                       QString::number(_prefs.postWalletPaymentsToCashBox()),
                       QString::number(_prefs.postCheckPaymentsToCashBox())}
        .join(QChar(0x1F));
}

QWidget* CashScreen::recentRowWidget(const QVariantMap& row) {
    // Each button callback keeps its own copy of the row, so it acts on the movement that was
    // displayed even if _recent has been replaced since.
    auto* card = new CashRecentRow(
        row, _money, [this, row] { openEditMovement(row); }, [this, row] { cancelMovement(row); },
        _recentBox->parentWidget());
    // The row's place in _recent is stored on the widget for eventFilter. It stays right across
    // reloads: if the rows or their order change, recentLook changes and the widgets are built
    // again with new places.
    for (size_t i = 0; i < _recent.size(); ++i) {
        if (_recent[i].value(QStringLiteral("id")) == row.value(QStringLiteral("id"))) {
            card->setProperty("cashRowIndex", int(i));
        }
    }
    // A click on the row arrives here as a mouse release. The edit and cancel buttons take their
    // own releases, so pressing one does not also open the detail.
    card->installEventFilter(this);
    return card;
}

QWidget* CashScreen::ruleTile(const QString& key, const QString& label) {
    // Stays true for "cash", which has no preference of its own. Mind the names in the branches
    // below: the "bank" tile follows the bank-account preference, while the "card" tile follows
    // the one called postBankPaymentsToCashBox.
    bool on = true;
    if (key == QLatin1String("bank")) {
        on = _prefs.postBankAccountPaymentsToCashBox();
    } else if (key == QLatin1String("card")) {
        on = _prefs.postBankPaymentsToCashBox();
    } else if (key == QLatin1String("wallet")) {
        on = _prefs.postWalletPaymentsToCashBox();
    } else if (key == QLatin1String("check")) {
        on = _prefs.postCheckPaymentsToCashBox();
    }
    const bool fixed = key == QLatin1String("cash");
    auto* tile = new QPushButton(_rulesRow);
    tile->setObjectName(QStringLiteral("cashRule_") + key);
    // The second line is chosen in order: a fixed tile shows the lock and "always", and the others
    // show on or off. A "card" tile whose preference is false reads off and gets the "off" look
    // below.
    tile->setText(label + QLatin1Char('\n') +
                  (fixed ? QStringLiteral("🔒 ") + L::cashBoxRuleAlways() : on ? L::cashBoxRuleOn() : L::cashBoxRuleOff()));
    tile->setMinimumHeight(64);
    tile->setProperty("cashRule", fixed || on ? QStringLiteral("on") : QStringLiteral("off"));
    // The fixed tile gets no click handler, so "cash" does not reach toggleRule from here.
    if (!fixed) {
        connect(tile, &QPushButton::clicked, this, [this, key] { toggleRule(key); });
    }
    return tile;
}

void CashScreen::selectPeriod(Period period) {
    _period = period;
    // Marks the chosen card at once, with the figures already held; the reload then brings fresh
    // ones.
    render();
    reload();
}

void CashScreen::tapPeriodCard(Period period) {
    // Only a tap on the custom card while it is already chosen asks for dates. Coming from today,
    // the first tap shows the custom range as it stands and the second opens the pickers.
    if (period != Period::Custom || _period != Period::Custom) {
        selectPeriod(period);
        return;
    }
    // The first day, then the last one; a cancel of either keeps the period
    // as it was (the card stays chosen).
    QPointer<CashScreen> self(this);
    _pick(this, L::cashBoxPickFrom(), QDate(2020, 1, 1), QDate(2100, 1, 1), _customFrom,
          [self](const std::optional<QDate>& from) {
              if (!self) {
                  return;
              }
              if (!from) {
                  // The click has already flipped the card's check mark; drawing again from
                  // _period, still Custom, puts it back.
                  self->render();
                  return;
              }
              // The second picker must not start before its earliest day. With a first day of 20
              // May and an old last day of 10 May it starts on 20 May; with an old last day of 31
              // May it starts on the 31st.
              const QDate start = self->_customTo < *from ? *from : self->_customTo;
              self->_pick(self, L::cashBoxPickTo(), *from, QDate(2100, 1, 1), start,
                          [self, first = *from](const std::optional<QDate>& to) {
                              if (!self) {
                                  return;
                              }
                              if (!to) {
                                  self->render();
                                  return;
                              }
                              // Both ends are stored together and only now, so giving up at the
                              // second picker leaves the old range whole. selectPeriod then starts
                              // a load, which also outdates any load still waiting.
                              self->_customFrom = first;
                              self->_customTo = *to;
                              self->selectPeriod(Period::Custom);
                          });
          });
}

// The whole period has no card of its own, so choosing it leaves the four cards unchecked.
void CashScreen::tapBalance() { selectPeriod(Period::All); }

bool CashScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == _balanceBlock) {
            tapBalance();
            return true;
        }
        // Having the property at all marks the widget as a recent row; other watched widgets fall
        // through to the base class.
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->property("cashRowIndex").isValid()) {
            const int i = w->property("cashRowIndex").toInt();
            // The place is checked against the present list before it is used, and the row is
            // copied, so the detail does not depend on _recent afterwards.
            if (i >= 0 && i < int(_recent.size())) {
                // Opened once the click is over: a reload meanwhile replaces the row.
                const QVariantMap row = _recent[size_t(i)];
                RowActions::post(w, [this, row] { showMovementDetail(row); });
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Recasts a stored cash row in the form the shared detail dialog takes. The description fills both
// the reason and the notes, and the row's own id serves as its reference id too. A missing key
// gives an empty text, or an amount of 0.
FinanceMovementRow CashScreen::detailRowFor(const QVariantMap& row) {
    FinanceMovementRow m;
    m.kind = FinanceAccountKind::Bank;
    m.id = row.value(QStringLiteral("id")).toString();
    m.movementType = row.value(QStringLiteral("transactionType")).toString();
    m.amount = row.value(QStringLiteral("amount")).toDouble();
    m.reason = row.value(QStringLiteral("description")).toString();
    m.movementDate = row.value(QStringLiteral("transactionDate")).toString();
    m.notes = row.value(QStringLiteral("description")).toString();
    m.referenceType = row.value(QStringLiteral("referenceType")).toString();
    m.referenceId = row.value(QStringLiteral("id")).toString();
    return m;
}

void CashScreen::showMovementDetail(const QVariantMap& row) {
    FinanceMovementDetailDialog::showFinanceMovementDetailDialog(this, _money, detailRowFor(row));
}

void CashScreen::openMovementDialog() {
    // The dialog's callback may come after the screen has gone, so it holds a guarded pointer and
    // does nothing in that case.
    CashMovementDialog::open(_service, _money, this, _storeName, _storeLines, [self = QPointer<CashScreen>(this)] {
        if (self) {
            self->reload();
        }
    });
}

bool CashScreen::openMonthPdf() {
    return CashMovementPdfPreview::openCashMovementPdfPreview(_service, this, _money, _storeName, _storeLines);
}

void CashScreen::toggleRule(const QString& key) {
    if (!_service.context().permissions().canAccessStoreSettings()) {
        SnackBar::show(this, L::cashBoxRuleRefused());
        return;
    }
    // The tiles name the bank-account rule "bank".
    const QString method = key == QLatin1String("bank") ? ExpensePaymentMethod::bankAccount : key;
    // The tile switches before the service has answered. A wallet rule that was off shows on at
    // once, then takes whatever preferences the service returns; if the call throws, the copy kept
    // here puts it back to off.
    const StoreUiPreferences previous = _prefs;
    _prefs = ExpensePaymentMethod::withCashRuleSwitched(method, _prefs);
    render();
    try {
        _prefs = _service.cash().switchCashBoxRule(method);
        render();
    } catch (const std::exception& e) {
        _prefs = previous;
        render();
        SnackBar::show(this, UserErrorText::of(e));
    }
}

void CashScreen::openNewMovement() {
    // A screen opened for one direction starts every new form with it. Otherwise the form starts
    // with the direction last submitted.
    if (_initialDirection) {
        _lastDeposit = *_initialDirection == Direction::Deposit;
    }
    CashMovementForm::Values v;
    // The starting "0" is not a valid amount: saveNew refuses it until a positive one is typed.
    v.amountText = QStringLiteral("0");
    v.deposit = _lastDeposit;
    v.day = LocalTimestamp::currentDateTime().date();
    // saveNew answers true only when the movement was stored, and false after each refusal, once
    // it has shown the reason.
    showForm(new CashMovementForm(v, {}, [this](const CashMovementForm::Values& values) { return saveNew(values); },
                                  this));
}

// Takes over a form made with new: it is either opened or deleted here, so the caller must not use
// the pointer afterwards.
void CashScreen::showForm(CashMovementForm* form) {
    // One form at a time: a second press while one is open opens nothing.
    if (_form && _form->isVisible()) {
        delete form;
        return;
    }
    _form = form;
    WindowModal::open(form);
}

bool CashScreen::saveNew(const CashMovementForm::Values& v) {
    // Remembered before any check, so a refused attempt also sets the direction of the next form.
    _lastDeposit = v.deposit;
    const std::optional<double> typed = BookLimits::readNumber(v.amountText);
    const double amount = typed.value_or(0.0);
    // Text that is no number, zero and negative amounts all end here. The test is written as "not
    // greater than zero" so that a NaN, for which every comparison is false, is refused as well.
    if (!typed || !(amount > 0)) {
        // While a form is open the message belongs to it, since the form lies over the screen;
        // without one it goes to the screen.
        SnackBar::show(_form ? static_cast<QWidget*>(_form) : this, L::cashInvalidAmount());
        return false;
    }
    // A run of digits past the bound or a fraction of a cent is refused here
    // as the cash book would.
    if (!BookLimits::positiveCents(amount)) {
        SnackBar::show(_form ? static_cast<QWidget*>(_form) : this, L::bookAmountOutOfRange());
        return false;
    }
    if (!_service.context().permissions().canManageCash()) {
        SnackBar::show(_form ? static_cast<QWidget*>(_form) : this, L::cashManageRefused());
        return false;
    }
    CashTransactionInput in;
    in.transactionType = v.deposit ? QStringLiteral("in") : QStringLiteral("out");
    in.amount = amount;
    const QString description = v.description.trimmed();
    // An empty description is stored as the default title in the language in use at that moment.
    in.description = description.isEmpty() ? L::cashMovementDefault() : description;
    in.referenceType = QStringLiteral("manual");
    // A manual movement comes from no other document, so it gets a fresh identifier as its
    // reference.
    in.referenceId = UuidText::v4();
    const QDateTime now = LocalTimestamp::currentDateTime();
    // A movement dated today keeps the present time, and one of another day gets the start of that
    // day. Saved on 17 May at 14:30, the day 17 May is stored with 14:30 and the day 10 May with
    // its first moment.
    in.transactionDate = v.day == now.date() ? now : v.day.startOfDay();
    try {
        _service.cash().book().addCashTransaction(in);
    } catch (const std::exception& e) {
        SnackBar::show(_form ? static_cast<QWidget*>(_form) : this, UserErrorText::of(e));
        return false;
    }
    reload();
    SnackBar::show(this, v.deposit ? L::cashSavedDeposit() : L::cashSavedWithdraw());
    return true;
}

void CashScreen::openEditMovement(const QVariantMap& row) {
    if (!_service.context().permissions().canManageCash()) {
        SnackBar::show(this, L::cashBoxEditRefused());
        return;
    }
    // Only manual rows may be edited. The row widget offers the buttons on those alone, and the
    // same rule is kept here for any other caller.
    if (row.value(QStringLiteral("referenceType")).toString() != QLatin1String("manual")) {
        SnackBar::show(this, L::cashBoxEditManualOnly());
        return;
    }
    const bool in = row.value(QStringLiteral("transactionType")).toString() == QLatin1String("in");
    const QDateTime when = LocalTimestamp::parse(row.value(QStringLiteral("transactionDate")).toString());
    // The direction, amount and day are given to the form as one line of text, for reading only;
    // what saveEdit stores is the description.
    const QString line = (in ? L::cashFormDeposit() : L::cashFormWithdraw()) + QStringLiteral(" · ") +
                         _money.format(row.value(QStringLiteral("amount")).toDouble()) + QStringLiteral(" · ") +
                         BidiText::date(when, QStringLiteral("yyyy-MM-dd"));
    CashMovementForm::Values v;
    v.description = row.value(QStringLiteral("description")).toString();
    v.deposit = in;
    // The id alone is kept for saving, so the edit still finds its movement after the list has
    // been reloaded.
    const QString id = row.value(QStringLiteral("id")).toString();
    showForm(new CashMovementForm(
        v, line, [this, id](const CashMovementForm::Values& values) { return saveEdit(id, values); }, this));
}

bool CashScreen::saveEdit(const QString& id, const CashMovementForm::Values& v) {
    QWidget* where = _form ? static_cast<QWidget*>(_form) : this;
    // Unlike a new movement, an edit gets no default title: a blank description is refused. The
    // trimming serves this check only, and the text goes to the book as typed.
    if (v.description.trimmed().isEmpty()) {
        SnackBar::show(where, L::cashFormDescription());
        return false;
    }
    // The right may have gone while the form was open (another sign-in).
    if (!_service.context().permissions().canManageCash()) {
        SnackBar::show(where, L::cashBoxEditRefused());
        return false;
    }
    try {
        // A false result means the book did not make the change. It is reported like a failure and
        // the screen is not reloaded.
        if (!_service.cash().book().updateManualCashDescription(id, v.description)) {
            SnackBar::show(where, L::cashBoxEditFailed());
            return false;
        }
    } catch (const std::exception& e) {
        SnackBar::show(where, UserErrorText::of(e));
        return false;
    }
    reload();
    SnackBar::show(this, L::cashBoxEditSaved());
    return true;
}

void CashScreen::cancelMovement(const QVariantMap& row) {
    if (!_service.context().permissions().canManageCash()) {
        SnackBar::show(this, L::cashBoxCancelRefused());
        return;
    }
    if (row.value(QStringLiteral("referenceType")).toString() != QLatin1String("manual")) {
        SnackBar::show(this, L::cashBoxCancelManualOnly());
        return;
    }
    QString description = row.value(QStringLiteral("description")).toString().trimmed();
    if (description.isEmpty()) {
        description = L::cashBoxCancelUnnamed();
    }
    const QString body = L::cashBoxCancelBody(description);
    const QString id = row.value(QStringLiteral("id")).toString();
    // The answer comes later, when the screen may be gone or its rows replaced; hence the guarded
    // pointer and the id held by value.
    const auto cancel = [self = QPointer<CashScreen>(this), id] {
        if (self) {
            self->cancelConfirmed(id);
        }
    };
    // If set, _confirm gets the question and the action in place of the dialog, and it decides
    // whether to run the action.
    if (_confirm) {
        _confirm(body, cancel);
        return;
    }
    CancelQuestion{QStringLiteral("cashCancelQuestion"), L::cashBoxCancelTitle(), body, L::cashBoxCancelKeep(), L::cashBoxCancelTip()}.ask(this, cancel);
}

void CashScreen::cancelConfirmed(const QString& id) {
    try {
        const bool done = _service.cash().book().cancelManualCashTransactionById(id);
        // Reloads even when nothing was cancelled, so that the list shows what the book now holds
        // before the user tries again.
        reload();
        SnackBar::show(this, done ? L::cashBoxCancelled() : L::cashBoxCancelNotFound());
    } catch (const std::exception& e) {
        SnackBar::show(this, UserErrorText::of(e));
    }
}

void CashScreen::openInlineCapital() {
    // The same gate as the report titles: the financial-reports right, or a
    // guest; a refusal leaves whatever the body shows.
    if (!_service.context().permissions().canViewFinancialReports()) {
        SnackBar::show(this, L::reportsFinancialRefused(), SnackBar::Kind::Error);
        return;
    }
    auto* page = new CapitalSnapshotPage(_service, _bodyStack);
    page->setObjectName(QStringLiteral("cashInlineCapital"));
    _bodyStack->openInlineReportView(page);
}

void CashScreen::openInlineQueryReport(ReportId report) {
    const QDate today = LocalTimestamp::currentDateTime().date();
    InlineQueryReportHost::Ask ask;
    ask.report = report;
    // A report starts with the year so far, whatever period the cards show: asked on 17 May, it
    // runs from 1 January to 17 May.
    ask.from = QDate(today.year(), 1, 1);
    ask.to = today;
    ask.withBack = true;
    _bodyStack->openInlineQueryReport(ask);
}

void CashScreen::clearInlinePanel() { _bodyStack->clearInlineQueryPanel(); }
