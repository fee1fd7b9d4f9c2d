#pragma once

#include "foundation/document_side.h"
#include "foundation/latest_request_gate.h"
#include "returns/returns_insights.h"
#include "returns/returns_insights_pdf.h"

#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class AccountingService;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The returns audit of one side over the last 7, 30 or 90 days: the
// summary sentence, the four figures, the late returns, the reasons with
// their weight, the most returned products and the partners who return
// most, and the repeated returns of one product by one partner; its PDF is
// built from the figures shown. It reads only. Arabic and right to left in
// both interface languages.
class ReturnsInsightsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kStartDays = 30;
    using Presenter = std::function<void(const QByteArray& pdf, const QString& fileName, const QString& title)>;

    struct Setup {
        DocumentSide side = DocumentSide::Sale;
        std::function<QString(double)> money;
        // Where the PDF goes (the preview dialog when empty).
        Presenter presenter;
    };

    ReturnsInsightsDialog(AccountingService& service, Setup setup, QWidget* parent);

    // Refused without the create-returns right (a 4-second snack bar over
    // the context); otherwise opens the dialog over the context and returns
    // at once.
    static void open(AccountingService& service, QWidget* context, Setup setup);

    int days() const { return _days; }
    // A chip: another period loads again; the chosen one does nothing.
    void choosePeriod(int days);
    // Loads the report of the chosen period now.
    void reload();
    // Shows a report as a finished load would (the load of the chosen
    // period ends in it).
    void present(ReturnsInsights report);
    bool isLoading() const { return _loading; }
    QString errorText() const { return _error; }
    const ReturnsInsights& report() const { return _report; }
    int loadsStarted() const { return _loadsStarted; }

    // What the body shows.
    QString insightText() const;
    QColor insightColor() const { return _levelColor; }
    // The four figures as shown, in reading order.
    QStringList figureTexts() const;
    QColor rateColor() const { return _levelColor; }
    QString lateText() const;
    QList<double> reasonFills() const { return _reasonFills; }
    // The visible texts of the body, in order (titles, lines, hints).
    QStringList bodyTexts() const;
    // Places the figures and the two ranked columns for a list this wide
    // (the body does it on every resize).
    void layoutFor(int listWidth);
    bool figuresInOneRow() const { return _figuresOneRow; }
    bool columnsSideBySide() const { return _columnsSideBySide; }

    // The PDF of the report shown (off the interface thread); one at a time.
    void previewPdf();
    bool pdfBusy() const { return _pdfBusy; }
    bool pdfEnabled() const;
    QByteArray buildPdfBytes() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFooter();
    void showState();
    void scheduleReload();
    void fillBody();
    void updatePdfButtons();
    QColor levelColor() const;
    ReturnsInsightsPdfInput pdfInput() const;

    AccountingService& _service;
    Setup _setup;
    int _days = kStartDays;
    bool _loading = true;
    bool _pdfBusy = false;
    QString _error;
    ReturnsInsights _report;
    LatestRequestGate _loads;
    bool _reloadPending = false;
    int _loadsStarted = 0;
    QColor _levelColor;
    QList<double> _reasonFills;
    bool _figuresOneRow = true;
    bool _columnsSideBySide = true;

    QButtonGroup* _chips = nullptr;
    QToolButton* _headerPdf = nullptr;
    QWidget* _headerPdfRing = nullptr;
    QPushButton* _footerPdf = nullptr;
    QLabel* _footerPeriod = nullptr;
    QStackedWidget* _stack = nullptr;
    QLabel* _errorLabel = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _content = nullptr;
    QGridLayout* _figures = nullptr;
    QList<QWidget*> _figureTiles;
    QGridLayout* _columns = nullptr;
    QList<QWidget*> _columnBoxes;
};
