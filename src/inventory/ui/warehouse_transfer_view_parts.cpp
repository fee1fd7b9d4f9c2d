/*
 * Makes the labels and the route row that the transfer views share. The row takes its names
 * through orDash and its texts through label, so a missing name still shows as a dash.
 */
#include "inventory/ui/warehouse_transfer_view_parts.h"

#include "ui_kit/app_design.h"

#include <QHBoxLayout>
#include <QLabel>

QString WarehouseTransferViewParts::orDash(const std::optional<QString>& text) {
    return text && !text->isEmpty() ? *text : QStringLiteral("-");
}

QLabel* WarehouseTransferViewParts::label(const QString& text, const QString& css, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Names come from stored data; as plain text, markup characters in them show as typed.
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(css);
    return l;
}

QWidget* WarehouseTransferViewParts::routeRow(const std::optional<QString>& from,
                                              const std::optional<QString>& to, const QColor& color,
                                              QWidget* parent) {
    auto* row = new QWidget(parent);
    // Fixed right to left, so the source stands at the right and the arrow points left to the
    // destination.
    row->setLayoutDirection(Qt::RightToLeft);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    const QString css = QStringLiteral("font-weight: 700; color: %1;").arg(AppDesign::css(color));
    for (const QString& name : {orDash(from), QString(), orDash(to)}) {
        // The empty entry marks the arrow's place. orDash never returns an empty text, so a name
        // cannot be mistaken for it.
        if (name.isEmpty()) {
            l->addWidget(label(QStringLiteral("←"),
                               QStringLiteral("font-size: 16px; color: %1;").arg(AppDesign::css(color)),
                               row));
            continue;
        }
        auto* n = label(name, css, row);
        n->setMinimumWidth(40);
        n->setMaximumWidth(170);
        n->setToolTip(name);
        n->setText(n->fontMetrics().elidedText(name, Qt::ElideRight, 170));
        l->addWidget(n);
    }
    l->addStretch();
    return row;
}
