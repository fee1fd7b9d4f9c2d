#pragma once

#include "partners/partner_kind.h"
#include "partners/partner_row.h"
#include "partners/ui/partner_statement_setup_dialog.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

struct PartnerModuleContext;
class QWidget;

// The detailed account statement from a module screen: the setup dialog,
// then the statement built behind a progress notice and shown in the PDF
// preview (print, save, share). A failed build shows its message; nothing
// is written.
class PartnerStatementFlow {
public:
    // The customer's statement from its row: loads the customers, asks for
    // the period and opens the preview or the print preview. Both return
    // with the setup dialog open over the parent.
    static void openForCustomer(const PartnerModuleContext& context, QWidget* parent, const PartnerRow& customer);
    // The supplier's statement: asks for the period and shows it.
    static void openForSupplier(const PartnerModuleContext& context, QWidget* parent, const PartnerRow& supplier);

    // The steps after the dialog, for callers that have a choice already.
    static void executeCustomerChoice(const PartnerModuleContext& context, QWidget* parent,
                                      const PartnerStatementSetupDialog::Choice& choice);
    // The customer's preview: "Statement preview", file
    // customer_statement_<number or id>.pdf.
    static void openCustomerPreview(const PartnerModuleContext& context, QWidget* parent, const PartnerRow& customer,
                                    const QDate& from, const QDate& to);
    // The print function: the report preview under the statement's title.
    static void printStatement(const PartnerModuleContext& context, QWidget* parent, PartnerKind kind,
                               const PartnerRow& partner, const QString& emptyMessage, const QDate& from,
                               const QDate& to);

    // The statement's bytes in the interface language.
    static QByteArray buildBytes(const PartnerModuleContext& context, PartnerKind kind, const PartnerRow& partner,
                                 const QString& emptyMessage, const QDate& from, const QDate& to);
    static QString customerPreviewFileName(const PartnerRow& customer);

    // Answers the setup dialog in tests instead of showing it.
    using SetupHandler = std::function<std::optional<PartnerStatementSetupDialog::Choice>(
        PartnerKind, const PartnerRow&, const std::vector<PartnerRow>&)>;
    static void setSetupHandlerForTesting(SetupHandler handler);
};
