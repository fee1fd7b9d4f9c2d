#include "cash/ui/cash_ui_label.h"

#include <QFont>
#include <QLabel>

QLabel* CashUiLabel::make(const QString& text, QWidget* parent, bool bold, double scale) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(bold);
    f.setPointSizeF(f.pointSizeF() * scale);
    l->setFont(f);
    return l;
}
