#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <functional>

class PdfPagesView;
class QLabel;
class QToolButton;

// What follows a saved invoice: its A4 preview, printing on the store's
// paper, sending it to the customer, and leaving. It works only from what
// the save handed over (the editor has already started the next invoice).
class InvoiceSavedResultDialog : public QDialog {
    Q_OBJECT
public:
    struct Actions {
        // The saved document as a PDF on A4 (the preview and sharing); an
        // empty result when it cannot be built.
        std::function<QByteArray()> previewPdf;
        // Prints on the store's paper; throws with a message on failure.
        std::function<void()> print;
        // Sends through a messaging app, or the share fallback.
        std::function<void()> sendToMessagingApp;
        // Hands the preview PDF with the share message to the system.
        std::function<void(const QByteArray& pdf)> share;
    };

    InvoiceSavedResultDialog(QWidget* parent, const QString& displayCode, bool priceQuote, Actions actions);

    // width = 88 % of the window within 520..900, height = 78 % within
    // 460..820.
    static QSize dialogSizeFor(const QSize& window);

    QString titleText() const;
    int previewPageCount() const;
    bool previewFailed() const { return _previewFailed; }
    bool isFullscreen() const { return _fullscreen; }
    void toggleFullscreen();

Q_SIGNALS:
    // For a quote: the cashier asked to issue the sales invoice.
    void issueSaleRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showError(const QString& text);

    Actions _actions;
    QString _title;
    QByteArray _pdf;
    bool _previewFailed = false;
    bool _fullscreen = false;
    QSize _normalSize;
    QLabel* _titleLabel = nullptr;
    QLabel* _failure = nullptr;
    QLabel* _error = nullptr;
    PdfPagesView* _pages = nullptr;
    QToolButton* _fullscreenButton = nullptr;
};
