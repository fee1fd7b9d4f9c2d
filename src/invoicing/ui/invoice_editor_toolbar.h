#pragma once

#include "foundation/document_side.h"
#include "invoicing/invoice_editor_toolbar_model.h"
#include "invoicing/ui/editor_toolbar_fold_row.h"

#include <QDate>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <vector>

class EditorTopActionChip;

// The invoice editor's toolbar on the wide layout: the chips the toolbar
// model offers for the mode, settings and rights (date, warehouse, open
// drafts, the sale / quote pair, price list, archive, recent strip,
// returns, settlement), rebuilt whenever what they show changes. It
// reports taps; the editor decides what they do.
class InvoiceEditorToolbar : public QFrame {
    Q_OBJECT
public:
    // What the chips show.
    struct Content {
        InvoiceEditorToolbarModel::Inputs in;
        QDate invoiceDate;
        QString warehouseLabel;
        QString priceListLabel;
        QString draftsLabel;
        // The label of a fresh invoice of the mode (the drafts chip then
        // shows only its plain tooltip).
        QString newInvoiceLabel;
        int draftsBadge = 0;
        // The quote mode is on (the pair's sale chip then switches back).
        bool quoteModeOn = false;
    };

    explicit InvoiceEditorToolbar(QWidget* parent = nullptr);

    // Builds the chips afresh; the old row goes once its events are done
    // (a chip's own tap may be what rebuilds the bar).
    void rebuild(const Content& content);
    const std::vector<InvoiceEditorToolbarModel::Control>& shownControls() const { return _shown; }
    // The drafts chip's label, badge and tooltip, without a rebuild.
    void setDraftsIndicator(const QString& label, int badge, const QString& newInvoiceLabel,
                            DocumentSide side);
    void setDense(bool dense);
    // The row of controls; the last ones fold into its "more" menu when the
    // bar is too narrow for them all.
    EditorToolbarFoldRow* row() const { return _row; }

Q_SIGNALS:
    void dateRequested();
    void warehouseRequested();
    void draftsRequested();
    // The pair's sale chip, while the quote mode is on.
    void saleModeRequested();
    void quoteDeskRequested();
    void priceListRequested();
    void archiveRequested();
    void ribbonToggleRequested();
    void returnsRequested();
    void settlementRequested();

private:
    QWidget* makeControl(InvoiceEditorToolbarModel::Control control, const Content& content);
    static QString draftsTooltip(const QString& label, const QString& newInvoiceLabel, DocumentSide side);
    // What the control offers in the "more" menu once it is folded.
    QList<EditorToolbarFoldRow::Entry> foldEntries(InvoiceEditorToolbarModel::Control control,
                                                   const Content& content);

    std::vector<InvoiceEditorToolbarModel::Control> _shown;
    EditorToolbarFoldRow* _row = nullptr;
    QPointer<EditorTopActionChip> _draftsChip;
};
