/*
 * Shows a finished PDF in a dialog and prints, saves or shares the same bytes it was given. The
 * constructor builds the button bar, a hidden status line and the page view, then sizes the dialog
 * and renders; later resizes refit the pages. Saving and sharing both report through the status
 * line and the notice signal, on success and on a service failure. The static openers check the
 * parent, open the dialog and turn its result into the back-to-date answer. Printer and share are
 * held as plain pointers and must outlive their use; only the desktop variant makes the dialog
 * their owner.
 */
#include "printing/ui/report_pdf_preview_dialog.h"
#include "storage/user_error_text.h"

#include "foundation/service_exception.h"
#include "platform/desktop_url_opener.h"
#include "printing/desktop_pdf_share.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "printing/invoice_pdf_fitted_pages.h"
#include "printing/pdf_print_service.h"
#include "printing/pdf_share_service.h"
#include "printing/ui/pdf_pages_view.h"
#include "printing/ui/qt_pdf_print_service.h"

#include "printing/report_export_helper.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/file_picker.h"
#include "ui_kit/window_modal.h"
#include "printing/ui/report_file_export.h"

#include <QBuffer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

using HL = AppLocalizationsHome;

namespace {
QToolButton* barButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& tooltip, const QString& text = {}) {
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tooltip);
    // An icon-only button has no text for a screen reader, so the tooltip doubles as its
    // accessible name.
    b->setAccessibleName(tooltip);
    if (!text.isEmpty()) {
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    b->setAutoRaise(true);
    return b;
}
} // namespace

// The product is cut to whole pixels before clamping: a 1024 × 768 window gives 563 × 552, while
// 1920 × 1080 gives 1056 × 777, which is clamped to 720 × 720.
QSize ReportPdfPreviewDialog::dialogSizeFor(const QSize& window) {
    return QSize(std::clamp(int(window.width() * 0.55), 400, 720), std::clamp(int(window.height() * 0.72), 480, 720));
}

ReportPdfPreviewDialog::ReportPdfPreviewDialog(QWidget* parent, QByteArray pdf, QString fileName, QString title,
                                               Options options, PdfPrintService& printer, PdfShareService& share)
    : QDialog(parent), _pdf(std::move(pdf)), _fileName(std::move(fileName)), _title(std::move(title)),
      _options(std::move(options)), _printer(&printer), _share(&share) {
    setLayoutDirection(AppLocalizations::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setObjectName(QStringLiteral("reportPdfPreviewDialog"));
    setWindowTitle(titleText());
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("previewBar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 4, 8, 4);
    if (_options.showBackToDateStep) {
        QToolButton* back = barButton(this, QStyle::SP_ArrowBack, HL::reportPreviewBackToDate());
        back->setObjectName(QStringLiteral("backToDate"));
        // Back is the button that accepts and close the one that rejects; openThen tells the two
        // apart by this result alone.
        connect(back, &QToolButton::clicked, this, &QDialog::accept);
        barLayout->addWidget(back);
    }
    _titleLabel = new QLabel(titleText(), bar);
    _titleLabel->setObjectName(QStringLiteral("previewTitle"));
    // Plain text keeps a title that contains markup characters from being rendered as rich text.
    _titleLabel->setTextFormat(Qt::PlainText);
    _titleLabel->setMinimumWidth(60);
    // With its width hint ignored, a long title is cut off instead of widening the bar and pushing
    // the buttons out; the stretch below gives it whatever room is left.
    _titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    barLayout->addWidget(_titleLabel, 1);
    QToolButton* print = barButton(this, QStyle::SP_FileDialogDetailedView, AppLocalizations::txInvoiceSavedPrint(),
                                   AppLocalizations::txInvoiceSavedPrint());
    print->setObjectName(QStringLiteral("print"));
    connect(print, &QToolButton::clicked, this, &ReportPdfPreviewDialog::printPdf);
    barLayout->addWidget(print);
    QToolButton* save = barButton(this, QStyle::SP_DialogSaveButton, HL::printerSavePdfButton(), HL::printerSavePdfButton());
    save->setObjectName(QStringLiteral("savePdf"));
    connect(save, &QToolButton::clicked, this, &ReportPdfPreviewDialog::savePdf);
    barLayout->addWidget(save);
    if (_options.enableSocialShare) {
        QToolButton* send = barButton(this, QStyle::SP_DialogSaveButton, AppLocalizations::txInvoiceShareSocialTooltip());
        send->setObjectName(QStringLiteral("shareToApps"));
        connect(send, &QToolButton::clicked, this, &ReportPdfPreviewDialog::sharePdf);
        barLayout->addWidget(send);
    }
    _fullscreenButton = barButton(this, QStyle::SP_TitleBarMaxButton, HL::reportPreviewFullscreen());
    _fullscreenButton->setObjectName(QStringLiteral("fullscreen"));
    connect(_fullscreenButton, &QToolButton::clicked, this, &ReportPdfPreviewDialog::toggleFullscreen);
    barLayout->addWidget(_fullscreenButton);
    QToolButton* close = barButton(this, QStyle::SP_DialogCloseButton, AppLocalizations::close());
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    barLayout->addWidget(close);
    root->addWidget(bar);

    _status = new QLabel(this);
    _status->setObjectName(QStringLiteral("previewStatus"));
    _status->setWordWrap(true);
    // Hidden until the first save or share has something to report, so it takes no space above the
    // pages.
    _status->hide();
    root->addWidget(_status);

    // Must exist before the dialog is resized or shown, because resizeEvent uses it without a null
    // check.
    _view = new PdfPagesView(this);
    root->addWidget(_view, 1);

    // Measured on the parent's top-level window, not the parent itself, which may be a small
    // widget inside it. Without a parent the size is 600 × 700, cut down to the room available.
    _normalSize = parent ? dialogSizeFor(parent->window()->size()) : QSize(600, 700).boundedTo(DialogFit::room(nullptr));
    resize(_normalSize);
    // Comes after the resize because the pages are fitted to the dialog's current width.
    renderPages();
}

int ReportPdfPreviewDialog::pageCount() const {
    return _view->pageCount();
}

QString ReportPdfPreviewDialog::titleText() const {
    // A title of nothing but spaces counts as missing; any other title is shown untrimmed.
    return _title.trimmed().isEmpty() ? HL::reportPreviewDefaultTitle() : _title;
}

void ReportPdfPreviewDialog::renderPages() {
    _view->showPdf(_pdf, width());
}

void ReportPdfPreviewDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Only refits the pages already loaded; the document is not handed over again on each resize.
    _view->fitTo(width());
}

void ReportPdfPreviewDialog::toggleFullscreen() {
    _fullscreen = !_fullscreen;
    if (_fullscreen) {
        // Taken before the dialog is enlarged, since this is the position the way back moves to.
        _normalGeometry = geometry();
        if (QWidget* w = parentWidget()) {
            // Fullscreen here means covering the parent's window, not the whole screen. Without a
            // parent the geometry stays as it is and only the flag and tooltip change.
            const QRect area = w->window()->geometry();
            setGeometry(area);
        }
        _fullscreenButton->setToolTip(HL::reportPreviewExitFullscreen());
    } else {
        // Back to the size computed when the dialog opened.
        resize(_normalSize);
        // Only the position comes from the saved geometry; the size is the opening one, so a
        // manual resize made before going fullscreen is not restored.
        if (_normalGeometry.isValid()) {
            move(_normalGeometry.topLeft());
        }
        _fullscreenButton->setToolTip(HL::reportPreviewFullscreen());
    }
}

// Defined here and not in the header, where the print and share services are only
// forward-declared: the owning unique_ptr members need the complete types to delete them.
ReportPdfPreviewDialog::~ReportPdfPreviewDialog() = default;

void ReportPdfPreviewDialog::printPdf() {
    // A shared copy for the print callback below, which therefore does not depend on the dialog's
    // own member.
    const QByteArray bytes = _pdf;
    PdfPageSpec page;
    {
        // Declared before the document so that it is destroyed after it; the document reads from
        // this buffer for as long as it is loaded.
        QBuffer buffer;
        buffer.setData(_pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        // The first page sets the paper size, in points, for the whole job. A PDF that yields no
        // pages leaves the default page spec in place.
        if (document.pageCount() > 0) {
            page.widthPt = document.pagePointSize(0).width();
            page.heightPt = document.pagePointSize(0).height();
        }
    }
    // The callback ignores the page spec it receives and returns the finished bytes, so the print
    // step does not lay the PDF out again for another paper size.
    _printer->printWithDialogThen(_fileName, page, true, [bytes](const PdfPageSpec&) { return bytes; }, {});
}

void ReportPdfPreviewDialog::savePdf() {
    // A cancelled picker writes nothing.
    QPointer<ReportPdfPreviewDialog> self(this);
    FilePicker::save(this, titleText(), _fileName, QStringLiteral("PDF (*.pdf)"), [self](const QString& chosen) {
        if (self) {
            self->writePdfTo(chosen);
        }
    });
}

// Writes the bytes to the chosen path, with the dialog's file name passed along for the fallback.
// A service failure ends as text in the status line, so the preview stays open and the user can
// try again.
void ReportPdfPreviewDialog::writePdfTo(const QString& chosen) {
    try {
        const auto saved = ReportExportHelper::writeExportBytes(_pdf, chosen, _fileName, QStringLiteral("pdf"));
        // Where the file really went, also when the chosen place failed.
        const QString text = saved.fellBack ? saved.failure + QStringLiteral("\n") + saved.path : saved.path;
        _status->setText(text);
        _status->show();
        Q_EMIT notice(text);
    } catch (const ServiceException& e) {
        _status->setText(UserErrorText::of(e));
        _status->show();
        Q_EMIT notice(UserErrorText::of(e));
    }
}

void ReportPdfPreviewDialog::sharePdf() {
    try {
        // The share runs on the bytes in memory, so the PDF need not have been saved first.
        const auto result = _share->share(_pdf, QStringLiteral("application/pdf"), _fileName, _options.shareText);
        const QString text = ReportFileExport::sharedNotice(result);
        _status->setText(text);
        _status->show();
        Q_EMIT notice(text);
    } catch (const ServiceException& e) {
        _status->setText(UserErrorText::of(e));
        _status->show();
        Q_EMIT notice(UserErrorText::of(e));
    }
}

ReportPdfPreviewDialog* ReportPdfPreviewDialog::openThen(QWidget* parent, const QByteArray& pdf,
                                                         const QString& fileName, const QString& title,
                                                         const Options& options, PdfPrintService& printer,
                                                         PdfShareService& share, Closed closed) {
    // With a missing or hidden parent nothing is created and the closed callback is dropped
    // without being run.
    if (!parent || !parent->isVisible()) {
        return nullptr;
    }
    auto* dialog = new ReportPdfPreviewDialog(parent, pdf, fileName, title, options, printer, share);
    // Copied out because the callback runs after this function has returned, when the caller's
    // options may no longer exist.
    const bool backStep = options.showBackToDateStep;
    WindowModal::open(dialog, [backStep, closed = std::move(closed)](int result) {
        if (closed) {
            // Accepted counts as the back step only when that step was offered; any other way of
            // closing reports false.
            closed(backStep && result == QDialog::Accepted);
        }
    });
    return dialog;
}

ReportPdfPreviewDialog* ReportPdfPreviewDialog::openThen(QWidget* parent, const QByteArray& pdf,
                                                         const QString& fileName, const QString& title,
                                                         const Options& options, Closed closed) {
    // Repeats the check of the other overload, because the dialog it returns is used below without
    // a null test.
    if (!parent || !parent->isVisible()) {
        return nullptr;
    }
    // Only serves to fill the reference while the dialog is opened; it is destroyed when this
    // function returns.
    auto printer = std::make_unique<QtPdfPrintService>(parent);
    auto share = std::make_unique<DesktopPdfShare>(DesktopUrlOpener::instance());
    ReportPdfPreviewDialog* dialog = openThen(parent, pdf, fileName, title, options, *printer, *share, std::move(closed));
    // The system print dialog opens over the preview.
    dialog->_ownedPrinter = std::make_unique<QtPdfPrintService>(dialog);
    // The pointer must move to the owned printer before returning, or it would be left on the
    // temporary one.
    dialog->_printer = dialog->_ownedPrinter.get();
    // Moving the unique_ptr does not move the service itself, so the share pointer set in the
    // constructor stays valid.
    dialog->_ownedShare = std::move(share);
    return dialog;
}

void ReportPdfPreviewDialog::preview(QWidget* parent, const QByteArray& pdf, const QString& fileName,
                                     const QString& title, const Options& options, Closed closed) {
    openThen(parent, pdf, fileName, title, options, std::move(closed));
}

void ReportPdfPreviewDialog::preview(QWidget* parent, const QByteArray& pdf, const QString& fileName,
                                     const QString& title) {
    // Default options leave out both the send-to-apps and the back buttons, and no one is told
    // when the preview closes.
    openThen(parent, pdf, fileName, title, Options());
}

void ReportPdfPreviewDialog::previewReport(QWidget* parent, const QByteArray& pdf, const QString& title) {
    preview(parent, pdf, ReportExportHelper::pdfSuggestedFileName(title, QStringLiteral("report")), title);
}
