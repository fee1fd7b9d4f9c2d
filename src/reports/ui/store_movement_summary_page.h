#pragma once

#include "foundation/latest_request_gate.h"
#include "foundation/report_id.h"
#include "printing/report_row.h"
#include "reports/store_movement_dashboard.h"
#include "reports/ui/store_movement_summary_rules.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class DailySalesSparkChart;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class StoreMovementTapTile;

// The store-movement dashboard of a period of whole days: cash, sales by
// payment type, purchases, balances, expenses and profit, the change of the
// key figures against the previous period of as many days, alerts, the five
// best products and customers and the sales of each day. All figures come
// from one call of ReportsService::storeMovementSummaryBetween; the page
// only derives texts, colours and proportions (StoreMovementSummaryRules).
// Its own texts are Arabic in both interface languages and it is laid out
// right to left; its exports (PDF, spreadsheet, print today) follow the
// interface language.
//
// A load runs at creation, on retry and when the host changes the period's
// days or the tax percent; only the newest load is applied. A failed load
// shows its reason with a retry. Tapping a figure asks the host to open the
// related report; without a host callback a tap does nothing.
class StoreMovementSummaryPage : public QWidget {
    Q_OBJECT
public:
    using OpenRelated = std::function<void(ReportId report, const QDate& from, const QDate& to,
                                           const std::optional<QString>& paymentType)>;
    struct Config {
        QDateTime from;
        QDateTime to;
        double taxPercent = 0;
        QString currencyCode;
        OpenRelated openRelated;
    };

    // Where the export PDFs go (the preview dialog by default) and where the
    // spreadsheet is saved (a save dialog by default; none: cancelled).
    using PdfOutput = std::function<void(QWidget* parent, const QByteArray& pdf, const QString& fileName,
                                         const QString& title)>;
    // The chooser hands the path on, or none when cancelled; it may answer
    // after it returned.
    using PathChosen = std::function<void(const std::optional<QString>& path)>;
    using SavePathChooser = std::function<void(QWidget* parent, const QString& suggestedName, PathChosen chosen)>;
    static PdfOutput& pdfOutput();
    static SavePathChooser& savePathChooser();

    StoreMovementSummaryPage(AccountingService& service, Config config, QWidget* parent = nullptr);

    // A new configuration from the host; reloads only when the calendar day
    // of from or to, or the tax percent, changed.
    void setConfig(Config config);
    void load();

    QDate from() const { return _config.from.date(); }
    QDate to() const { return _config.to.date(); }
    QString currency() const { return _config.currencyCode.trimmed(); }
    // Until the figures are read and every card of them is built.
    bool isLoading() const { return _loading || _cardsLeft > 0; }
    std::optional<QString> errorText() const { return _error; }
    const std::optional<StoreMovementDashboard>& dashboard() const { return _dashboard; }
    int loadsStarted() const { return _loadsStarted; }

    // The 26 export rows of a dashboard (the loaded one by default) in the
    // interface language; none without a dashboard.
    QList<ReportRow> exportRows(const std::optional<StoreMovementDashboard>& dashboard = std::nullopt) const;
    void exportCurrentPdf();
    void exportExcel();
    void printToday();

    // What the tests look at.
    QLabel* errorLabel() const { return _errorLabel; }
    QPushButton* retryButton() const { return _retry; }
    QWidget* contentView() const { return _content; }
    QList<StoreMovementTapTile*> tapTiles() const;
    DailySalesSparkChart* sparkChart() const { return _spark; }

private:
    void runLoad(qint64 ticket);
    void finishLoad(qint64 ticket, std::optional<StoreMovementDashboard> dashboard, std::optional<QString> failure);
    void showState();
    void rebuildContent();
    // Hides the content shown and queues its deletion.
    void retireContent();
    // Builds the content's next card, or else deletes a part of a retired
    // content; queues the next step while there is one.
    void nextStep();
    void deleteRetiredPart();
    void openRelated(ReportId report, const std::optional<QString>& paymentType);
    void exportPdf(const QList<ReportRow>& rows, const QString& title);

    // Value functions of the loaded dashboard (0 without one).
    double n(const QString& key) const;
    qint64 cnt(const QString& key) const;
    QString fmt(const QString& key) const;
    QString fmtWithCount(const QString& amountKey, const QString& countKey,
                         StoreMovementSummaryRules::Counted counted = StoreMovementSummaryRules::Counted::Invoices) const;
    std::optional<double> change(const QString& key) const;

    // Builders of the parts (store_movement_summary_sections.cpp).
    QWidget* headerBar(QWidget* parent);
    QWidget* headerAction(QWidget* parent, const QString& icon, const QString& label, const QColor& accent,
                          const std::function<void()>& action, const QString& name);
    // The larger parts come in steps: the hero strip with its first tiles,
    // then the others added to it a few a step; the sales and purchases cards with
    // their mix bar, then their tiles under it; the rankings with the best
    // products, then the best customers beside them.
    struct HeroSpec {
        QString name, title, value, sub, icon;
        QColor accent, tint, valueColor;
        ReportId report;
        std::optional<QString> compareKey;
    };
    static constexpr qsizetype kHeroTilesPerStep = 2;
    QList<HeroSpec> heroes() const;
    QWidget* heroStrip(QWidget* parent);
    void addHeroTiles(QWidget* strip, qsizetype first, qsizetype end);
    QWidget* insightChips(QWidget* parent);
    QWidget* comparisonChips(QWidget* parent);
    QWidget* alertsSection(QWidget* parent);
    QWidget* dailyChartCard(QWidget* parent);
    QWidget* salesCard(QWidget* parent);
    void addSalesTiles(QWidget* body);
    QWidget* partnersCard(QWidget* parent);
    QWidget* purchasesCard(QWidget* parent);
    void addPurchasesTiles(QWidget* body);
    QWidget* rankingsRow(QWidget* parent);
    void addTopCustomers(QWidget* rankings);
    QWidget* expensesCard(QWidget* parent);
    struct MetricSpec {
        QString name;
        QString label;
        QString value;
        QColor valueColor;
        std::optional<ReportId> report;
        std::optional<QString> paymentType;
    };
    QWidget* metricGrid(QWidget* parent, const QList<MetricSpec>& tiles, const QColor& background);
    struct MixPart {
        QColor color;
        QString label;
        double value = 0;
    };
    QWidget* mixBar(QWidget* parent, const QList<MixPart>& parts, const QString& name);
    QWidget* rankCard(QWidget* parent, const QString& name, const QString& title, const QString& icon,
                      const QColor& accent, const QColor& tint, const QList<StoreMovementRankRow>& rows);
    QWidget* sectionCard(QWidget* parent, const QString& name, const QString& title, const QString& icon,
                         const QColor& accent, const QColor& tint, const std::function<QWidget*(QWidget* card)>& body);
    StoreMovementTapTile* tapTile(QWidget* parent, const QString& name, std::optional<ReportId> report,
                                  const std::optional<QString>& paymentType = std::nullopt);

    AccountingService& _service;
    Config _config;
    bool _loading = true;
    std::optional<QString> _error;
    std::optional<StoreMovementDashboard> _dashboard;
    LatestRequestGate _loads;
    int _loadsStarted = 0;
    QStackedWidget* _stack = nullptr;
    QWidget* _busy = nullptr;
    QWidget* _failed = nullptr;
    QLabel* _errorLabel = nullptr;
    QPushButton* _retry = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _host = nullptr;
    QVBoxLayout* _hostColumn = nullptr;
    QWidget* _content = nullptr;
    DailySalesSparkChart* _spark = nullptr;
    // The cards of the content still to be built, in order, and the
    // contents of earlier loads still to be deleted; one step a turn of the
    // event loop. A step returns the part it made, or none when it added to
    // a part an earlier step made.
    std::vector<std::function<QWidget*(QWidget*)>> _cards;
    std::size_t _cardsLeft = 0;
    std::vector<QPointer<QWidget>> _retired;
    QTimer* _steps = nullptr;
};
