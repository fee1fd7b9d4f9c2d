#pragma once

#include "foundation/latest_request_gate.h"
#include "printing/report_export_helper.h"
#include "printing/report_row.h"
#include "reports/classic_reports_reader.h"
#include "reports/queries_embedded_chrome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class AccountingService;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The classic reports: four plain tables of the current branch on one
// scrolling page (the stock of every product with its totals, the customer
// balances, the supplier balances and the newest 50 cash-box rows, of the
// period when one is given), a note on what the figures cover, a refresh
// and one PDF of the page with a table of its own for each section. Laid
// out right to left in both interface languages.
class ClassicReportsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCashRows = 50;

    struct Inputs {
        std::optional<QDate> from;
        std::optional<QDate> to;
        bool embedded = false;
        std::function<void()> onClose;
        bool hideHeader = false;
        std::function<void(const QueriesEmbeddedChrome&)> onEmbeddedChrome;
    };
    struct Sections {
        QList<ReportRow> inventory;
        QList<ReportRow> customers;
        QList<ReportRow> suppliers;
        QList<ReportRow> cash;
        ReportRow inventoryTotals;
    };
    using PdfOutput = std::function<void(QWidget* parent, const QByteArray& pdf, const QString& title)>;
    static PdfOutput& pdfOutput();

    ClassicReportsScreen(AccountingService& service, Inputs inputs, QWidget* parent = nullptr);

    bool isLoading() const { return _loading; }
    const Sections& sections() const { return _sections; }
    bool hasPeriod() const { return _inputs.from && _inputs.to; }
    QString periodNote() const;
    QString cashNote() const;
    static QString title();
    QToolButton* printButton() const { return _print; }
    QToolButton* refreshButton() const { return _refresh; }
    QToolButton* shareButton() const { return _share; }
    QLabel* noteLabel() const { return _note; }
    QWidget* page() const { return _page; }
    QueriesEmbeddedChrome chrome() const;

    // _load: the four queries one after the other on a worker's own
    // connection, then all at once on screen; a newer load drops an older
    // one's answer.
    void load();
    void exportPdf();
    // The PDF saved, then handed to the share sheet.
    void sharePdf();
    // The document's sections in page order, each titled in the language.
    QList<ReportExportHelper::PdfSection> pdfSections() const;
    // The PDF: one table per section under its title, each with its header.
    QByteArray buildPdf(bool english) const;

Q_SIGNALS:
    // A load finished (its rows shown, or its failure told).
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Builds the PDF and hands it to the preview, or saves and shares it.
    void deliverPdf(bool share);
    QWidget* buildHeader();
    void rebuildPage();
    // One section's card, made inside the page it is placed on.
    QWidget* section(QWidget* page, const QString& title, const QString& note, const QString& icon,
                     const QList<ReportRow>& rows, const ReportRow& chips);
    void syncButtons();
    void handChrome();
    void finishLoad(const ClassicReportsReader::Result& read);

    AccountingService& _service;
    Inputs _inputs;
    bool _loading = true;
    Sections _sections;
    bool _chromeHanded = false;
    QToolButton* _print = nullptr;
    QToolButton* _refresh = nullptr;
    QToolButton* _share = nullptr;
    QStackedWidget* _stack = nullptr;
    QWidget* _progress = nullptr;
    LatestRequestGate _loads;
    QScrollArea* _scroll = nullptr;
    QWidget* _page = nullptr;
    QLabel* _note = nullptr;
};
