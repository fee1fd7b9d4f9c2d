/*
 * Carries a report from the toolbar menu to the directory's body in steps that each return at
 * once: run asks for the period, periodConfirmed stores it and may ask for a partner, and open
 * shows the report in the inline host. The period is shared state, written when confirmed and read
 * by open. When the host loses its report, panelChanged gives the body back to the list.
 */
#include "partners/ui/partner_query_reports.h"

#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "partners/ui/partner_directory_page.h"
#include "partners/ui/supplier_report_period_dialog.h"
#include "reports/report_catalogue.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QMenu>
#include <QToolButton>
#include <algorithm>

using L = AppLocalizations;

// The object is a child of the screen and keeps references to both the screen and the directory,
// so neither may go away while it is in use.
PartnerQueryReports::PartnerQueryReports(PartnerDirectoryPage& directory, QWidget& screen,
                                         QList<ReportId> reports, bool customers,
                                         InlineQueryReportHost::Builder builder, const QDate& today)
    : QObject(&screen), _directory(directory), _screen(screen), _reports(std::move(reports)),
      _customers(customers) {
    setObjectName(QStringLiteral("partnerQueryReports"));
    // With 17 March as the day, the first period offered is 1 March to 17 March.
    const QDate day = today.isValid() ? today : LocalTimestamp::currentDateTime().date();
    _from = QDate(day.year(), day.month(), 1);
    _to = day;
    // The default way to ask; setPeriodAskForTesting replaces it.
    _askPeriod = [this](const QString& title, const QDate& from, const QDate& to,
                        std::function<void(const PartnerReportPeriod&)> confirmed) {
        SupplierReportPeriodDialog::ask(&_screen, title, from, to, std::move(confirmed));
    };

    // The host is the directory's child, not this object's, hence the guarded pointer that clear
    // and panelChanged test.
    _host = new InlineQueryReportHost(&directory);
    _host->setObjectName(QStringLiteral("partnerInlineReportHost"));
    _host->setBuilder(std::move(builder));
    _host->buildInlineQueryOr(new QWidget(_host));
    // Stays hidden until open puts it in the directory's body.
    _host->hide();
    connect(_host, &InlineQueryReportHost::inlinePanelChanged, this, &PartnerQueryReports::panelChanged);

    const AppStyleColors& colors = AppTheme::instance().colors();
    _button = new QToolButton(&screen);
    _button->setObjectName(QStringLiteral("partnerQueryReportsButton"));
    _button->setText(L::partnerQueryReportsMenu());
    _button->setToolTip(L::partnerQueryReportsMenu());
    _button->setIcon(KitIcons::icon(QStringLiteral("bar_chart"), AppTheme::instance().seedDark(), 20));
    _button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _button->setPopupMode(QToolButton::InstantPopup);
    _button->setCursor(Qt::PointingHandCursor);
    _button->setStyleSheet(QStringLiteral("QToolButton { background: %2; border: 1px solid %3; border-radius: 12px; "
                                          "padding: 7px 12px 7px 26px; font-weight: bold; color: %1; }"
                                          "QToolButton:hover { background: %4; }"
                                          "QToolButton::menu-indicator { subcontrol-origin: padding; "
                                          "subcontrol-position: center left; left: -14px; }")
                               .arg(AppTheme::instance().seedDarker().name(), AppDesign::css(colors.surfaceCard),
                                    AppDesign::css(colors.lineControl), AppDesign::css(colors.surfaceSubtle)));
    auto* menu = new QMenu(_button);
    menu->setObjectName(QStringLiteral("partnerQueryReportsMenu"));
    // The titles are Arabic in both interface languages, so the menu reads
    // right to left in both.
    menu->setLayoutDirection(Qt::RightToLeft);
    int widest = 0;
    for (const ReportId report : _reports) {
        const QString title = ReportCatalogue::titleOf(report);
        QAction* action = menu->addAction(title);
        action->setData(title);
        // The report is captured by value, so each action runs its own one; no partner is passed
        // from the menu.
        connect(action, &QAction::triggered, this, [this, report] { run(report); });
        // Wide enough for the longest title, which the menu would otherwise cut.
        widest = std::max(widest, menu->fontMetrics().horizontalAdvance(title));
    }
    // The extra 96 pixels leave room around the text: a longest title of 240 gives a menu at least
    // 336 wide.
    menu->setMinimumWidth(widest + 96);
    _button->setMenu(menu);
}

// The answer may come after this object is gone, so the callback holds a guarded pointer. On a
// cancel nothing is called, and both the kept period and the report on show stay as they are.
void PartnerQueryReports::run(ReportId report, const QString& partnerId) {
    QPointer<PartnerQueryReports> self(this);
    _askPeriod(ReportCatalogue::titleOf(report), _from, _to,
               [self, report, partnerId](const PartnerReportPeriod& period) {
                   if (self) {
                       self->periodConfirmed(report, partnerId, period);
                   }
               });
}

void PartnerQueryReports::periodConfirmed(ReportId report, const QString& partnerId,
                                          const PartnerReportPeriod& period) {
    // Stored before anything opens, because open takes its dates from these fields.
    _from = period.from();
    _to = period.to();
    // The previous report goes now, so dismissing the partner choice below leaves the new period
    // kept and no report open.
    clear();
    // The screen's kind decides which question counts: a report that asks for a supplier is not
    // per-partner on the customer screen.
    const bool perPartner =
        _customers ? ReportCatalogue::asksForCustomer(report) : ReportCatalogue::asksForSupplier(report);
    if (perPartner && _chooser) {
        QPointer<PartnerQueryReports> self(this);
        _chooser(report, partnerId, [self, report](const QString& chosen) {
            if (self) {
                self->open(report, chosen);
            }
        });
        return;
    }
    // A report that is not about one partner gets an empty id even when a row's partner was given,
    // so it is not narrowed by accident.
    open(report, perPartner ? partnerId : QString());
}

// Can be called directly to skip both questions; it uses the period last confirmed, or the
// starting one.
void PartnerQueryReports::open(ReportId report, const QString& partnerId) {
    // The id goes into the customer or the supplier field, by the screen's kind; the other keeps
    // its default.
    InlineQueryReportHost::Ask ask;
    ask.report = report;
    ask.from = _from;
    ask.to = _to;
    (_customers ? ask.customerId : ask.supplierId) = partnerId;
    // Must run before showPanel, since a hook that brings the list back would otherwise take the
    // report off again.
    if (_beforeOpen) {
        _beforeOpen();
    }
    // Shown under the directory's header; the report has no back control:
    // the list comes back with the next panel or period.
    _directory.showPanel(_host, true);
    _host->show();
    _host->openInlineQueryReport(ask);
}

void PartnerQueryReports::clear() {
    if (_host) {
        _host->clearInlineQueryPanel();
    }
}

void PartnerQueryReports::panelChanged() {
    // The list returns only if the host is empty and still the panel on show; without the last
    // test, clearing a report would also close another panel that had taken its place.
    if (_host && !_host->hasInlineQueryPanel() && _directory.shownPanel() == _host) {
        _directory.showPanel(nullptr);
    }
}
