#pragma once

#include "catalog/tax_row.h"
#include "foundation/document_side.h"

#include <QFrame>
#include <QSet>
#include <QString>
#include <vector>

class InvoiceFooterSummary;
class QHBoxLayout;
class QPushButton;

// The invoice editor's bottom band: one chip per tax of the catalogue
// (ticked when the invoice applies it), the figures of the invoice and the
// save button. It reports a chip's toggle and the save tap.
class InvoiceEditorFooterBar : public QFrame {
    Q_OBJECT
public:
    InvoiceEditorFooterBar(DocumentSide side, QWidget* parent = nullptr);

    // The chips afresh, one per tax, ticked as given.
    void setTaxes(const std::vector<TaxRow>& taxes, const QSet<QString>& ticked);
    // The save button's caption (with its key, or a running mark while a
    // save runs, when it is disabled).
    void setSaveState(const QString& label, bool saving);
    InvoiceFooterSummary* summary() const { return _summary; }

Q_SIGNALS:
    void saveRequested();
    void taxToggled(const QString& taxId, bool ticked);

private:
    QColor _accent;
    QHBoxLayout* _taxChips = nullptr;
    InvoiceFooterSummary* _summary = nullptr;
    QPushButton* _saveButton = nullptr;
};
