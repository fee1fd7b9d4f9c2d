#pragma once

#include "foundation/document_side.h"
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;
class ReturnsDeskModel;

// The returns desk's header band: the title and subtitle, the
// saved-returns, insights and close buttons, the partner field with its
// chosen mark and partner picker, "من فاتورة", the filter field with its
// scan and clear buttons, and the open invoice's chip. It draws the model
// it is handed and says what was pressed or typed. The desk writes the two
// fields through it, so what the desk writes is never taken for typing.
class ReturnsDeskHeader : public QWidget {
    Q_OBJECT
public:
    ReturnsDeskHeader(DocumentSide side, const QString& partnerPlaceholder, QWidget* parent);

    void draw(const ReturnsDeskModel& model, const QString& title, const QString& subtitle);

    QLineEdit* partnerField() const { return _partnerField; }
    QLineEdit* filterField() const { return _filterField; }
    QString partnerText() const;
    void setPartnerText(const QString& text);
    // Writes the filter field; no filterEdited follows.
    void setFilterText(const QString& text);

Q_SIGNALS:
    void savedReturnsPressed();
    void insightsPressed();
    void closePressed();
    void partnersPickerPressed();
    void fromInvoicePressed();
    void partnerTextEdited(const QString& text);
    // The partner field lost its focus and has not got it back 160 ms on.
    void partnerFieldLeft();
    void filterEdited(const QString& text);
    // Enter in the filter field while it holds more than blanks.
    void filterEntered(const QString& text);
    // The scan button, pressed while the filter field holds text.
    void scanPressed();
    void invoiceChipRemoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFilterBox();
    QWidget* buildInvoiceChip();

    const DocumentSide _side;
    bool _writingFilter = false;
    QLabel* _titleLabel = nullptr;
    QLabel* _subtitleLabel = nullptr;
    QLineEdit* _partnerField = nullptr;
    QAction* _partnerChosenMark = nullptr;
    QLineEdit* _filterField = nullptr;
    QToolButton* _filterClear = nullptr;
    QWidget* _invoiceChip = nullptr;
    QLabel* _invoiceChipText = nullptr;
};
