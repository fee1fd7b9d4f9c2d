/*
 * Builds the small labels, field blocks and buttons of the product editor with the names, roles
 * and settings they share. The functions keep no state: each makes a widget, hands it to the given
 * parent, which then owns it, and returns it for the caller to place. Label looks come from the
 * style sheet through the "role" property, while the icon button takes its colour from the theme
 * when it is made.
 */
#include "catalog/ui/product_editor_widgets.h"

#include "catalog/ui/product_editor_icons.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/module_screen_chrome.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

QLabel* ProductEditorWidgets::label(const QString& role, QWidget* parent, const QString& objectName) {
    auto* label = new QLabel(parent);
    // Set before the label is first shown, because a style sheet matches properties when it is
    // applied; a later change of role would need the label to be polished again.
    label->setProperty("role", role);
    label->setObjectName(objectName.isEmpty() ? role : objectName);
    label->setWordWrap(true);
    return label;
}

QWidget* ProductEditorWidgets::block(const QString& objectName, QLabel* caption, QWidget* field,
                                     const QList<QLabel*>& below, QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(objectName);
    auto* v = new QVBoxLayout(block);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    // Only the caption may be null; the field and the labels in below are used unchecked.
    if (caption) {
        caption->setParent(block);
        v->addWidget(caption);
    }
    field->setParent(block);
    v->addWidget(field);
    for (QLabel* l : below) {
        l->setParent(block);
        v->addWidget(l);
    }
    return block;
}

QLabel* ProductEditorWidgets::errorLabel(const QString& objectName, QWidget* parent) {
    QLabel* l = label(QStringLiteral("fieldError"), parent, objectName);
    l->hide();
    return l;
}

// The presence of a message decides, not its length: an empty string still shows the line, blank,
// and only nullopt hides it.
void ProductEditorWidgets::setError(QLabel* label, const std::optional<QString>& message) {
    label->setText(message.value_or(QString()));
    label->setVisible(message.has_value());
}

QPushButton* ProductEditorWidgets::textButton(const QString& objectName, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // Enter in a field never presses a button of the editor.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QToolButton* ProductEditorWidgets::iconButton(const QString& objectName, const QString& icon, const QString& tooltip,
                                              QWidget* parent, const QColor& color) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    // An invalid colour, which is what the default argument gives, selects this shade: the seed
    // with a fifth of the shade colour mixed in.
    const QColor shade =
        ModuleScreenChrome::mix(ModuleScreenChrome::seed(), AppTheme::instance().colors().shadeBase, 0.2);
    b->setIcon(ProductEditorIcons::icon(icon, color.isValid() ? color : shade, 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
