/*
 * Wires the deferred balances chip, the report menu, three panel factories and the report runner
 * onto a supplier screen. A menu choice either toggles a panel or goes to run, which finds a
 * supplier for a single-supplier report or asks for a period for a payment report. A confirmed
 * period is stored first, then the table is built from it and shown inline in the directory. The
 * handler of the screen's panelChanged signal keeps the parts in step: it clears inline and query
 * reports, marks the chip and reloads a page that is shown again.
 */
#include "partners/ui/supplier_screen_reports.h"

#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/supplier_payment_reports.h"
#include "partners/supplier_smart_report.h"
#include "partners/ui/customer_screen_toolbar_chip.h"
#include "partners/ui/partner_balances_check_screen.h"
#include "partners/ui/partner_query_reports.h"
#include "partners/ui/supplier_chooser_dialog.h"
#include "partners/ui/supplier_deferred_balances_page.h"
#include "partners/ui/supplier_inline_report_view.h"
#include "partners/ui/supplier_outstanding_page.h"
#include "partners/ui/supplier_report_dialog.h"
#include "partners/ui/supplier_report_menu.h"
#include "partners/ui/supplier_report_period_dialog.h"
#include "partners/ui/supplier_screen.h"
#include "partners/ui/suppliers_directory_page.h"
#include "reports/report_catalogue.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"

#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

// The new object is a child of the screen, which deletes it; callers must not delete the returned
// pointer.
SupplierScreenReports* SupplierScreenReports::install(SupplierScreen& screen, const QDate& today) {
    return new SupplierScreenReports(screen, today);
}

SupplierScreenReports::SupplierScreenReports(SupplierScreen& screen, const QDate& today)
    : QObject(&screen), _screen(screen), _ctx(screen.context()) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("supplierScreenReports"));
    // An invalid date, which is the default argument, means the current local day. The first
    // period runs from the first of that month to the day itself, so the 17th gives the 1st to the
    // 17th.
    const QDate day = today.isValid() ? today : LocalTimestamp::currentDateTime().date();
    _from = QDate(day.year(), day.month(), 1);
    _to = day;

    QWidget* strip = _screen.toolbar()->parentWidget();
    _deferredChip = supplierScreenToolbarChip(QStringLiteral("wallet"), L::suppliersChipDeferredBalances(),
                                              [this] { _screen.togglePanel(SupplierMainPanel::deferredBalances); },
                                              false, strip);
    _screen.toolbar()->addWidget(_deferredChip);

    _reportButton = new QToolButton(strip);
    _reportButton->setObjectName(QStringLiteral("suppliersReportMenuButton"));
    _reportButton->setText(L::suppliersChipQueryReportsMenu());
    _reportButton->setToolTip(L::suppliersChipQueryReportsMenu());
    _reportButton->setIcon(KitIcons::icon(QStringLiteral("bar_chart"), AppTheme::instance().seedDark(), 20));
    _reportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _reportButton->setPopupMode(QToolButton::InstantPopup);
    _reportButton->setCursor(Qt::PointingHandCursor);
    // The first arg call fills %1, the lowest number present, and the three-value call then fills
    // %2 to %4 in one pass.
    _reportButton->setStyleSheet(QStringLiteral(
        "QToolButton { background: %2; border: 1px solid %3; border-radius: 12px; padding: 7px 12px 7px 26px; font-weight: bold; color: %1; }"
        "QToolButton:hover { background: %4; }"
        "QToolButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: center left; left: -14px; }")
                                     .arg(AppTheme::instance().seedDarker().name())
                                     .arg(AppDesign::css(colors.surfaceCard),
                                          AppDesign::css(colors.lineControl),
                                          AppDesign::css(colors.surfaceSubtle)));
    buildMenu();
    _screen.toolbar()->addWidget(_reportButton);

    // Makes one factory for each panel: the outer call fixes the panel, and the inner function
    // builds its page with the screen as parent. The page is remembered in _freshPage so that the
    // panelChanged handler can tell a new page from one shown again.
    auto factory = [this](SupplierMainPanel panel) {
        return [this, panel](SupplierScreen& s) -> QWidget* {
            QWidget* page = nullptr;
            switch (panel) {
            case SupplierMainPanel::deferredBalances: page = new SupplierDeferredBalancesPage(_ctx, &s); break;
            case SupplierMainPanel::outstanding: page = new SupplierOutstandingPage(_ctx, &s); break;
            case SupplierMainPanel::balancesCheck:
                page = new PartnerBalancesCheckScreen(_ctx, PartnerKind::Supplier, true, &s);
                break;
            case SupplierMainPanel::directory: break;
            }
            _freshPage = page;
            return page;
        };
    };
    for (const SupplierMainPanel p : {SupplierMainPanel::deferredBalances, SupplierMainPanel::balancesCheck,
                                      SupplierMainPanel::outstanding})
        _screen.setPanelFactory(p, factory(p));
    connect(&_screen, &SupplierScreen::panelChanged, this, [this](SupplierMainPanel panel) {
        clearInlineReport();
        if (_query) _query->clear();
        markDeferredChip(panel == SupplierMainPanel::deferredBalances);
        QWidget* shown = _screen.directory()->shownPanel();
        // A page made for this change has already loaded its rows, so it is not reloaded. The mark
        // is dropped at once: the first showing of a page skips the reload, and a second showing
        // of the same page finds no mark and reloads it.
        if (!shown || shown == _freshPage) {
            _freshPage = nullptr;
            return;
        }
        if (auto* p = qobject_cast<SupplierDeferredBalancesPage*>(shown)) p->reload();
        if (auto* p = qobject_cast<SupplierOutstandingPage*>(shown)) p->reload();
        if (auto* p = qobject_cast<PartnerBalancesCheckScreen*>(shown)) p->reload();
    });
    _screen.setReportRunner([this](SupplierScreen&, ReportId report, const QString& supplierId) {
        run(report, supplierId);
    });
}

void SupplierScreenReports::setStatementOpener(StatementOpener opener) {
    _statement = std::move(opener);
    // Whether the statement is offered is passed in when the menu is built, so a menu made before
    // the opener was set has to be replaced. The constructor builds the first one while _statement
    // is still empty.
    buildMenu();
}

void SupplierScreenReports::buildMenu() {
    if (!_reportButton) return;
    // QToolButton does not take ownership of its menu, so the replaced one is released here.
    // Deferring the deletion allows a rebuild while an action of the old menu is still being
    // handled.
    if (QMenu* old = _reportButton->menu()) old->deleteLater();
    _reportButton->setMenu(SupplierReportMenu::build(_reportButton, [this](const SupplierReportMenu::Choice& c) { choose(c); },
                                                     offersStatement()));
}

void SupplierScreenReports::markDeferredChip(bool shown) {
    if (!_deferredChip) return;
    // Framed in the darker seed colour while its panel is shown.
    _deferredChip->setProperty("panelShown", shown);
    const QString frame = QStringLiteral("QFrame#toolbarChip { border: 2px solid %1; }")
                              .arg(AppTheme::instance().seedDark().name());
    // The same frame text is taken out before it may be added again, so marking the chip as shown
    // twice in a row leaves one frame, and the rest of its style is kept.
    QString style = _deferredChip->styleSheet().remove(frame);
    _deferredChip->setStyleSheet(shown ? style + frame : style);
}

// Reads the supplier list on each call, so an id is checked against the current records. With a
// matching id, found runs before this method returns; otherwise it is handed to the chooser. When
// the list can't be read or is empty, a message is shown and found is not called.
void SupplierScreenReports::supplierFor(const QString& supplierId, std::function<void(const PartnerRow&)> found) {
    std::vector<PartnerRow> suppliers;
    try {
        suppliers = _ctx.service->partners().records().listMaster(PartnerKind::Supplier);
    } catch (const std::exception& e) {
        SnackBar::show(&_screen, UserErrorText::of(e), SnackBar::Kind::Error);
        return;
    }
    if (!supplierId.isEmpty()) {
        for (const PartnerRow& r : suppliers) {
            if (r.id == supplierId) {
                found(r);
                return;
            }
        }
    }
    if (suppliers.empty()) {
        SnackBar::show(&_screen, L::suppliersNoSuppliersAddFirst());
        return;
    }
    // The chooser goes with the screen, which owns this object: its answer
    // never comes to a gone one.
    SupplierChooserDialog::choose(&_screen, std::move(suppliers), std::move(found));
}

void SupplierScreenReports::choose(const SupplierReportMenu::Choice& choice) {
    // The choice holds either a report or a panel. The report is tried first, so the std::get
    // below is reached only when the choice is not a report.
    if (const auto* report = std::get_if<ReportId>(&choice)) {
        run(*report);
        return;
    }
    _screen.togglePanel(std::get<SupplierReportMenu::Panel>(choice) == SupplierReportMenu::Panel::outstanding
                            ? SupplierMainPanel::outstanding
                            : SupplierMainPanel::balancesCheck);
}

// Sorts a report by kind: the statement and the smart reports need a supplier, payment reports
// need a period, and any other id is ignored. The callbacks hold a guarded pointer, since an
// answer to a dialog may arrive after this object is gone.
void SupplierScreenReports::run(ReportId report, const QString& supplierId) {
    QPointer<SupplierScreenReports> self(this);
    const bool statement = report == ReportId::SupplierStatement;
    if (statement || SupplierSmartReport::kindOf(report)) {
        // Without an opener the statement ends here, before the user is asked to choose a supplier
        // for nothing.
        if (statement && !_statement) return;
        supplierFor(supplierId, [self, statement, report](const PartnerRow& supplier) {
            if (!self) return;
            if (statement) {
                if (self->_statement) self->_statement(&self->_screen, supplier);
                return;
            }
            SupplierReportDialog::open(self->_ctx, &self->_screen, supplier.id, supplier.name, report);
        });
        return;
    }
    if (SupplierPaymentReports::isPaymentReport(report)) {
        confirmPeriod(report, [self, report] {
            if (self) self->openInlineReport(report);
        });
    }
}

void SupplierScreenReports::confirmPeriod(ReportId report, std::function<void()> confirmed) {
    QPointer<SupplierScreenReports> self(this);
    SupplierReportPeriodDialog::ask(&_screen, SupplierPaymentReports::title(report), _from, _to,
                                    [self, confirmed = std::move(confirmed)](const PartnerReportPeriod& period) {
                                        if (!self) return;
                                        // The period is stored before confirmed runs, because
                                        // openInlineReport reads _from and _to rather than taking
                                        // them as arguments. If the dialog's answer comes after
                                        // this object is gone, nothing is changed.
                                        self->_from = period.from();
                                        self->_to = period.to();
                                        self->clearInlineReport();
                                        if (confirmed) confirmed();
                                    });
}

void SupplierScreenReports::showInline(QWidget* widget) {
    // Replaces the previous inline widget, such as the progress ring when its report is ready.
    // Passing the widget already held does not delete it.
    if (_inline && _inline != widget) _inline->deleteLater();
    _inline = widget;
    _screen.directory()->showPanel(widget, true);
}

void SupplierScreenReports::clearInlineReport() {
    _inlineLoading = false;
    if (!_inline) return;
    QWidget* old = _inline;
    _inline = nullptr;
    // The directory is sent back to its list only if it still shows the inline widget. After a
    // change to another panel it shows that panel's page, which must stay.
    if (_screen.directory()->shownPanel() == old) _screen.directory()->showPanel(nullptr);
    old->deleteLater();
}

void SupplierScreenReports::openInlineReport(ReportId report) {
    // The switch to the list has to come first: the panelChanged handler calls clearInlineReport,
    // which would remove a progress widget shown before it.
    if (_screen.currentPanel() != SupplierMainPanel::directory) _screen.showPanel(SupplierMainPanel::directory);
    auto* progress = new QWidget(&_screen);
    progress->setObjectName(QStringLiteral("supplierInlineProgress"));
    auto* l = new QVBoxLayout(progress);
    l->addWidget(new ProgressRing(progress), 0, Qt::AlignCenter);
    showInline(progress);
    _inlineLoading = true;
    const FinanceMoneyFormat money = _ctx.money;
    try {
        const std::optional<SupplierPaymentReports::Table> table = SupplierPaymentReports::build(
            _ctx.service->partners(), report, _from, _to, L::isEnglish(), [money](double v) { return money.format(v); });
        _inlineLoading = false;
        // No table means there is nothing to show, so the progress widget is removed and the list
        // returns without a message.
        if (!table) {
            clearInlineReport();
            return;
        }
        showInline(new SupplierInlineReportView(*table, &_screen));
    } catch (const std::exception& e) {
        // Back to the list, with the reason.
        clearInlineReport();
        SnackBar::show(&_screen, UserErrorText::of(e), SnackBar::Kind::Error);
    }
}

PartnerQueryReports* SupplierScreenReports::installQueryReports(InlineQueryReportHost::Builder builder) {
    // A second call returns the reports already installed and ignores its builder, so the toolbar
    // gets one button. An empty builder installs nothing and gives null if there was nothing
    // before.
    if (_query || !builder) return _query;
    _query = new PartnerQueryReports(*_screen.directory(), _screen, ReportCatalogue::supplierScreenReports(),
                                     false, std::move(builder));
    _query->setChooser([this](ReportId, const QString& supplierId, std::function<void(const QString&)> chosen) {
        // Reuses the lookup of the other reports and passes on just the id. If no supplier is
        // found or chosen, chosen is not called.
        supplierFor(supplierId, [chosen = std::move(chosen)](const PartnerRow& supplier) { chosen(supplier.id); });
    });
    // The panelChanged handler clears the query report, so a switch to the list has to come before
    // a new one opens, not after.
    _query->setBeforeOpen([this] {
        if (_screen.currentPanel() != SupplierMainPanel::directory) _screen.showPanel(SupplierMainPanel::directory);
    });
    _screen.toolbar()->addWidget(_query->button());
    return _query;
}

PartnerQueryReports* SupplierScreenReports::queryReports() const { return _query; }
