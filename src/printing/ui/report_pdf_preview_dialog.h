#pragma once

#include <QByteArray>
#include <QDialog>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class PdfPagesView;
class PdfPrintService;
class PdfShareService;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QScrollArea;

// The preview of a finished PDF: its pages one below the other at a width
// that fits the dialog, a top bar with the title, print and save/share, an
// optional send-to-apps action and back-to-date step, a fullscreen switch
// and close. It shows the bytes it is given and never changes them.
class ReportPdfPreviewDialog : public QDialog {
    Q_OBJECT
public:
    struct Options {
        bool enableSocialShare = false;
        QString shareText;
        bool showBackToDateStep = false;
    };

    ReportPdfPreviewDialog(QWidget* parent, QByteArray pdf, QString fileName, QString title, Options options,
                           PdfPrintService& printer, PdfShareService& share);
    ~ReportPdfPreviewDialog() override;

    // Called once the preview has closed: whether it was closed with the
    // back-to-date step.
    using Closed = std::function<void(bool backToDate)>;

    // openReportPdfPreviewDialog: shows the dialog over the parent's window
    // and returns at once; `closed` runs once it has closed. None without a
    // parent that is shown. The printer and share services must outlive
    // the dialog.
    static ReportPdfPreviewDialog* openThen(QWidget* parent, const QByteArray& pdf, const QString& fileName,
                                            const QString& title, const Options& options, PdfPrintService& printer,
                                            PdfShareService& share, Closed closed = {});
    // The same with the desktop's printer and share services, which the
    // dialog owns.
    static ReportPdfPreviewDialog* openThen(QWidget* parent, const QByteArray& pdf, const QString& fileName,
                                            const QString& title, const Options& options, Closed closed = {});
    // The one way a screen previews a finished PDF with the desktop's
    // printer and share services; returns at once, and `closed` runs once
    // the preview has closed (never without a parent that is shown).
    static void preview(QWidget* parent, const QByteArray& pdf, const QString& fileName, const QString& title,
                        const Options& options, Closed closed = {});
    // Returns at once, with the preview open.
    static void preview(QWidget* parent, const QByteArray& pdf, const QString& fileName, const QString& title);
    // A report's preview, its file named after the title ("report" when
    // the title leaves no name); returns at once.
    static void previewReport(QWidget* parent, const QByteArray& pdf, const QString& title);

    // 55 % × 72 % of the window, kept within 400..720 × 480..720.
    static QSize dialogSizeFor(const QSize& window);
    bool isFullscreen() const { return _fullscreen; }
    QString titleText() const;
    int pageCount() const;
    void toggleFullscreen();

Q_SIGNALS:
    void notice(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void renderPages();
    void printPdf();
    void sharePdf();
    void savePdf();
    void writePdfTo(const QString& chosen);

    QByteArray _pdf;
    QString _fileName;
    QString _title;
    Options _options;
    PdfPrintService* _printer;
    PdfShareService* _share;
    // The desktop services of a preview that owns them.
    std::unique_ptr<PdfPrintService> _ownedPrinter;
    std::unique_ptr<PdfShareService> _ownedShare;
    QLabel* _titleLabel = nullptr;
    QLabel* _status = nullptr;
    QToolButton* _fullscreenButton = nullptr;
    PdfPagesView* _view = nullptr;
    QSize _normalSize;
    QRect _normalGeometry;
    bool _fullscreen = false;
};
