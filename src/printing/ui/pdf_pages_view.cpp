/*
 * Turns a PDF held as bytes into a column of image labels inside a scroll area. New bytes and a
 * large enough change of width both end in the same rendering step, which drops the old labels and
 * rebuilds them from the stored bytes. That step also sets the page count, which the width check
 * relies on.
 */
#include "printing/ui/pdf_pages_view.h"

#include "printing/invoice_pdf_fitted_pages.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QBuffer>
#include <QLabel>
#include <QPdfDocument>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

PdfPagesView::PdfPagesView(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    auto* host = new QWidget(this);
    host->setObjectName(QStringLiteral("previewPages"));
    host->setStyleSheet(QStringLiteral("#previewPages { background: %1; }")
                            .arg(AppDesign::css(AppTheme::instance().colors().previewDesk)));
    _pages = new QVBoxLayout(host);
    _pages->setContentsMargins(8, 8, 8, 8);
    _pages->setSpacing(10);
    _pages->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(host);
}

void PdfPagesView::showPdf(const QByteArray& pdf, int fitWidth) {
    _pdf = pdf;
    _fitWidth = fitWidth;
    render();
}

void PdfPagesView::fitTo(int fitWidth) {
    // The width is compared with the last one rendered, so small steps add up: after 600, a move
    // to 630 is ignored and 641 renders again.
    if (_pageCount > 0 && std::abs(fitWidth - _fitWidth) > 40) {
        _fitWidth = fitWidth;
        render();
    }
}

void PdfPagesView::render() {
    // The layout hands over its item but not the label, which the host widget owns, so both are
    // deleted or old pages would stay visible.
    while (QLayoutItem* item = _pages->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QBuffer buffer;
    buffer.setData(_pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    _pageCount = document.status() == QPdfDocument::Status::Ready ? document.pageCount() : 0;
    const double fitted = InvoicePdfFittedPages::pageWidth(_fitWidth);
    for (int i = 0; i < _pageCount; ++i) {
        const QSizeF points = document.pagePointSize(i);
        const QSizeF shown = InvoicePdfFittedPages::pageSize(_fitWidth, points.width(), points.height());
        QSize pixels(qRound(points.width() * 96.0 / 72.0), qRound(points.height() * 96.0 / 72.0));
        // An A4 page of 595 x 842 pt comes to 793 px wide, so it is rendered at 560 x 792 instead.
        if (pixels.width() > 560) {
            pixels = QSize(560, qRound(560.0 * points.height() / std::max(1.0, points.width())));
        }
        const QImage image = document.render(i, pixels);
        auto* page = new QLabel;
        page->setObjectName(QStringLiteral("previewPage"));
        page->setStyleSheet(QStringLiteral("background: %1;")
                                .arg(AppDesign::css(AppTheme::instance().colors().previewPaper)));
        page->setFixedSize(QSize(qRound(std::min(fitted, shown.width())), qRound(shown.height())));
        page->setPixmap(QPixmap::fromImage(image).scaled(page->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        _pages->addWidget(page, 0, Qt::AlignHCenter);
    }
}
