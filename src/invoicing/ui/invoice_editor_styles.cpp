/*
 * Paints a frame through a style sheet whose id selector matches its object name.
 */
#include "invoicing/ui/invoice_editor_styles.h"

#include <QFrame>

void InvoiceEditorStyles::paintBand(QFrame* frame, const QString& name, const QString& css) {
    frame->setObjectName(name);
    frame->setAttribute(Qt::WA_StyledBackground, true);
    // Name "bar" with css "color:red;" gives "#bar{color:red;}".
    frame->setStyleSheet(QStringLiteral("#%1{%2}").arg(name, css));
}

QFrame* InvoiceEditorStyles::band(QWidget* parent, const QString& name, const QString& css) {
    auto* f = new QFrame(parent);
    paintBand(f, name, css);
    return f;
}
