/*
 * Shows an invoice's PDF under a heading, with a centred notice in its place when the document
 * yields no page. The constructor sizes the window, renders the pages once and then makes one of
 * the two visible; later resizes refit the pages to the new width.
 */
#include "invoicing/ui/invoice_archive_view_dialog.h"

#include "l10n/app_localizations.h"
#include "printing/ui/pdf_pages_view.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/ui_style_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

using L = AppLocalizations;

InvoiceArchiveViewDialog::InvoiceArchiveViewDialog(QWidget* parent, const QString& title, const QByteArray& pdf)
    : QDialog(parent) {
    setObjectName(QStringLiteral("invoiceArchiveViewDialog"));
    setWindowTitle(title);
    UiStyleTokens::rtlArabicShell(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 14, 16, 12);
    auto* heading = new QLabel(title, this);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    root->addWidget(heading);
    _pages = new PdfPagesView(this);
    root->addWidget(_pages, 1);
    auto* failure = new QLabel(L::txRecentInvoicePreviewFailed(), this);
    failure->setObjectName(QStringLiteral("invoiceArchiveViewFailure"));
    failure->setAlignment(Qt::AlignCenter);
    failure->setWordWrap(true);
    root->addWidget(failure, 1);
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(L::close(), this);
    close->setObjectName(QStringLiteral("invoiceArchiveViewClose"));
    // Keeps Enter from pressing Close, since push buttons in a QDialog are auto-default otherwise.
    close->setAutoDefault(false);
    UiStyleTokens::applyOutlinedButtonStyle(close);
    buttons->addStretch(1);
    buttons->addWidget(close);
    root->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Sized before rendering because the page width is taken from width(): a dialog 720 wide gives
    // pages of 660.
    DialogFit::fit(this, QSize(720, 860));
    _pages->showPdf(pdf, width() - 60);
    const bool shown = _pages->pageCount() > 0;
    _pages->setVisible(shown);
    failure->setVisible(!shown);
}

int InvoiceArchiveViewDialog::pageCount() const { return _pages->pageCount(); }

void InvoiceArchiveViewDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Takes off the same 60 as the constructor, so a width of 900 refits to 840; without pages the
    // notice needs no refit.
    if (_pages->pageCount() > 0) {
        _pages->fitTo(event->size().width() - 60);
    }
}
