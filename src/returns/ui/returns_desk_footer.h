#pragma once

#include "foundation/document_side.h"
#include "invoicing/editor_money_format.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QBoxLayout;
class QButtonGroup;
class QLabel;
class QPushButton;
class ReturnsDeskModel;

// The returns desk's footer: the reason chips (the fixed six, then an
// edited return's own reason), the cash or account refund switch, the
// cart's summary and the save button.
class ReturnsDeskFooter : public QWidget {
    Q_OBJECT
public:
    ReturnsDeskFooter(DocumentSide side, EditorMoneyFormat money, QWidget* parent);

    // The fixed reasons, in the order of their chips.
    static QStringList reasons();

    void draw(const ReturnsDeskModel& model, bool saving);
    // The chips shown, in their order.
    QList<QPushButton*> reasonChips() const;
    QLabel* summary() const { return _summary; }
    QPushButton* saveButton() const { return _save; }

Q_SIGNALS:
    void reasonChosen(const QString& reason);
    void refundChosen(bool toAccount);
    void savePressed();

private:
    QWidget* buildReasons(const QString& chipCss);
    QWidget* buildRefund();

    const EditorMoneyFormat _money;
    QWidget* _reasonStrip = nullptr;
    QBoxLayout* _reasonLayout = nullptr;
    QPushButton* _editReasonChip = nullptr;
    QButtonGroup* _refundGroup = nullptr;
    QLabel* _summary = nullptr;
    QPushButton* _save = nullptr;
    const DocumentSide _side;
};
