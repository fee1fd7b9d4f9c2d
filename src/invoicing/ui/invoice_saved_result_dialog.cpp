/*
 * Shows the result of a save with an A4 preview and the buttons that follow it. The constructor
 * builds the widgets, sizes the dialog, and only then asks the preview action for the PDF, whose
 * bytes are kept for the share button. Print and share leave the dialog open and write failures
 * into its error line, whereas sending and issuing a sale accept the dialog first. Empty actions
 * are skipped, so a caller may leave some of them out.
 */
#include "invoicing/ui/invoice_saved_result_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "printing/ui/pdf_pages_view.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/dialog_fit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using L = AppLocalizations;
using HL = AppLocalizationsHome;

namespace {

QFrame* divider(QWidget* parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.savedResultDivider)));
    return line;
}

// The icon alone has no text, so the tip also serves as the accessible name.
QToolButton* savedResultHeaderButton(QWidget* parent, const QString& icon, const QString& tip, const QString& name) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIcon(KitIcons::icon(icon, colors.savedResultIcon, 22, parent->layoutDirection()));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}

}  // namespace

InvoiceSavedResultDialog::InvoiceSavedResultDialog(QWidget* parent, const QString& displayCode, bool priceQuote,
                                                   Actions actions)
    : QDialog(parent), _actions(std::move(actions)) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("invoiceSavedResultDialog"));
    setModal(true);
    _title = priceQuote ? L::txPriceQuoteSavedTitle(displayCode) : L::txInvoiceSavedTitle(displayCode);
    setWindowTitle(_title);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(8);

    auto* header = new QHBoxLayout;
    _titleLabel = new QLabel(_title, this);
    _titleLabel->setObjectName(QStringLiteral("resultTitle"));
    _titleLabel->setWordWrap(true);
    _titleLabel->setMaximumHeight(_titleLabel->fontMetrics().lineSpacing() * 2 + 4);
    QFont titleFont = _titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    _titleLabel->setFont(titleFont);
    header->addWidget(_titleLabel, 1);
    QToolButton* share = savedResultHeaderButton(this, QStringLiteral("share"), AppLocalizations::txInvoiceShareSocialTooltip(),
                                      QStringLiteral("resultShare"));
    _fullscreenButton = savedResultHeaderButton(this, QStringLiteral("fullscreen"), HL::reportPreviewFullscreen(),
                                     QStringLiteral("resultFullscreen"));
    QToolButton* close = savedResultHeaderButton(this, QStringLiteral("close"), L::close(), QStringLiteral("resultClose"));
    header->addWidget(share);
    header->addWidget(_fullscreenButton);
    header->addWidget(close);
    root->addLayout(header);
    root->addWidget(divider(this));

    _error = new QLabel(this);
    _error->setObjectName(QStringLiteral("resultError"));
    _error->setWordWrap(true);
    _error->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.errorStrong)));
    _error->hide();
    root->addWidget(_error);

    _pages = new PdfPagesView(this);
    // Preview and failure text take the same stretch; just one of them is left visible once the
    // constructor is done.
    root->addWidget(_pages, 1);
    _failure = new QLabel(L::txRecentInvoicePreviewFailed(), this);
    _failure->setObjectName(QStringLiteral("resultPreviewFailed"));
    _failure->setAlignment(Qt::AlignCenter);
    _failure->hide();
    root->addWidget(_failure, 1);
    root->addWidget(divider(this));

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    if (priceQuote) {
        auto* issue = new QPushButton(L::txPriceQuoteConvertToSale(), this);
        issue->setObjectName(QStringLiteral("resultIssueSale"));
        UiStyleTokens::applyPrimaryButtonStyle(issue);
        connect(issue, &QPushButton::clicked, this, [this] {
            // The dialog closes before the signal, so a listener does not run under an open modal
            // dialog.
            accept();
            Q_EMIT issueSaleRequested();
        });
        bar->addWidget(issue);
    }
    auto* print = new QPushButton(L::txInvoiceSavedPrint(), this);
    print->setObjectName(QStringLiteral("resultPrint"));
    print->setIcon(KitIcons::icon(QStringLiteral("print"), colors.onAccent, 18, layoutDirection()));
    UiStyleTokens::applyPrimaryButtonStyle(print);
    auto* whatsApp = new QPushButton(L::txInvoiceSavedSendWhatsApp(), this);
    whatsApp->setObjectName(QStringLiteral("resultWhatsApp"));
    whatsApp->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                           " border-radius: 8px; padding: 8px 18px; font-weight: 600; }")
                                .arg(AppDesign::css(colors.whatsApp), AppDesign::css(colors.onAccent)));
    auto* finish = new QPushButton(L::txInvoiceSavedFinish(), this);
    finish->setObjectName(QStringLiteral("resultFinish"));
    finish->setFlat(true);
    for (QPushButton* b : {print, whatsApp, finish}) {
        b->setMinimumHeight(40);
        // Without this a push button in a dialog becomes a candidate for Enter, which could then
        // print or send unasked.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    root->addLayout(bar);

    // The close button rejects and the finish button accepts, so the dialog's result tells them
    // apart.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(finish, &QPushButton::clicked, this, &QDialog::accept);
    connect(_fullscreenButton, &QToolButton::clicked, this, &InvoiceSavedResultDialog::toggleFullscreen);
    connect(print, &QPushButton::clicked, this, [this] {
        if (!_actions.print) {
            return;
        }
        try {
            _actions.print();
        } catch (const std::exception& e) {
            showError(UserErrorText::of(e));
        }
    });
    connect(whatsApp, &QPushButton::clicked, this, [this] {
        // Accepting hides the dialog; even with delete on close Qt defers the deletion, so
        // _actions can still be used after it.
        accept();
        if (_actions.sendToMessagingApp) {
            _actions.sendToMessagingApp();
        }
    });
    connect(share, &QToolButton::clicked, this, [this] {
        // Sharing sends the bytes kept from the constructor and builds nothing again.
        if (_pdf.isEmpty()) {
            showError(L::txRecentInvoicePreviewFailed());
            return;
        }
        if (!_actions.share) {
            return;
        }
        try {
            _actions.share(_pdf);
        } catch (const std::exception& e) {
            showError(UserErrorText::of(e));
        }
    });

    // Without a parent the size is 640 by 700, cut down to what DialogFit::room allows.
    _normalSize = parent ? dialogSizeFor(parent->window()->size()) : QSize(640, 700).boundedTo(DialogFit::room(nullptr));
    resize(_normalSize);
    // A preview that throws counts the same as an empty one: the dialog still opens, and its print
    // and send buttons stay usable.
    try {
        _pdf = _actions.previewPdf ? _actions.previewPdf() : QByteArray();
    } catch (const std::exception&) {
        _pdf.clear();
    }
    // width() already reflects the resize above, so the pages are given the dialog's new width.
    if (!_pdf.isEmpty()) {
        _pages->showPdf(_pdf, width());
    }
    // Failure is judged by the pages shown, so bytes that yield no page count as failed too.
    _previewFailed = _pages->pageCount() == 0;
    _pages->setVisible(!_previewFailed);
    _failure->setVisible(_previewFailed);
}

// A 1000 by 800 window gives 880 by 624; one of 1920 by 1080 gives 1690 by 842, cut to 900 by 820.
// The lower bounds can exceed a small window: 500 by 500 gives 520 by 460.
QSize InvoiceSavedResultDialog::dialogSizeFor(const QSize& window) {
    return QSize(std::clamp(qRound(window.width() * 0.88), 520, 900),
                 std::clamp(qRound(window.height() * 0.78), 460, 820));
}

QString InvoiceSavedResultDialog::titleText() const {
    return _title;
}

int InvoiceSavedResultDialog::previewPageCount() const {
    return _pages->pageCount();
}

void InvoiceSavedResultDialog::toggleFullscreen() {
    // Fullscreen here means covering the parent's window by geometry; the window state is not
    // touched, so isFullscreen reports this flag and not Qt's own state.
    _fullscreen = !_fullscreen;
    if (_fullscreen) {
        if (QWidget* w = parentWidget()) {
            setGeometry(w->window()->geometry());
        }
        _fullscreenButton->setToolTip(HL::reportPreviewExitFullscreen());
    } else {
        resize(_normalSize);
        _fullscreenButton->setToolTip(HL::reportPreviewFullscreen());
    }
}

// The constructor creates _pages before its first resize, which this relies on.
void InvoiceSavedResultDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    _pages->fitTo(width());
}

// The text stays visible until another error replaces it.
void InvoiceSavedResultDialog::showError(const QString& text) {
    _error->setText(text);
    _error->show();
}
