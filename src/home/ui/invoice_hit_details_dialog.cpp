/*
 * Builds a read-only text window in one pass in its constructor: heading, scrollable body, then a
 * close button that ends the dialog through accept(). Both strings are handed to child widgets,
 * and no member fields are kept.
 */
#include "home/ui/invoice_hit_details_dialog.h"

#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/shell_fonts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

InvoiceHitDetailsDialog::InvoiceHitDetailsDialog(const QString& title, const QString& details, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("invoiceHitDetails"));
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(title, this);
    ShellFonts::apply(heading, 1.2, true);
    layout->addWidget(heading);
    // A plain text edit shows the details literally, without reading them as markup, and scrolls
    // long ones. Read-only still lets the user select and copy.
    auto* body = new QPlainTextEdit(details, this);
    body->setObjectName(QStringLiteral("invoiceHitText"));
    body->setReadOnly(true);
    layout->addWidget(body, 1);
    auto* close = new QPushButton(AppLocalizations::close(), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignTrailing);
    DialogFit::fit(this, QSize(560, 520));
}
