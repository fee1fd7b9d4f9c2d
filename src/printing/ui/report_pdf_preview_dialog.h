#pragma once

#include <QByteArray>
#include <QDialog>
#include <QSize>
#include <QString>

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

    // openReportPdfPreviewDialog: shows the dialog; true only when it was
    // closed with the back-to-date step. False at once without a parent
    // that is shown.
    static bool open(QWidget* parent, const QByteArray& pdf, const QString& fileName, const QString& title,
                     const Options& options, PdfPrintService& printer, PdfShareService& share);
    // The one way a screen previews a finished PDF: open() with the
    // desktop's printer and share services.
    static bool preview(QWidget* parent, const QByteArray& pdf, const QString& fileName, const QString& title,
                        const Options& options);
    static bool preview(QWidget* parent, const QByteArray& pdf, const QString& fileName, const QString& title);
    // A report's preview, its file named after the title ("report" when
    // the title leaves no name).
    static bool previewReport(QWidget* parent, const QByteArray& pdf, const QString& title);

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

    QByteArray _pdf;
    QString _fileName;
    QString _title;
    Options _options;
    PdfPrintService& _printer;
    PdfShareService& _share;
    QLabel* _titleLabel = nullptr;
    QLabel* _status = nullptr;
    QToolButton* _fullscreenButton = nullptr;
    PdfPagesView* _view = nullptr;
    QSize _normalSize;
    QRect _normalGeometry;
    bool _fullscreen = false;
};
