/*
 * Builds the style sheet and the small widgets that partner dialogs put together into labelled
 * fields, taking colors from the current theme at the time of each call.
 */
#include "partners/ui/partner_form_style.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/module_screen_chrome.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QString PartnerFormStyle::fieldStyle() {
    const AppStyleColors& c = AppTheme::instance().colors();
    // The focus border is one pixel thicker and its padding one pixel smaller, so the text does
    // not jump: 1 + 6 and 2 + 5 both make 7 vertically, 1 + 8 and 2 + 7 both make 9 horizontally.
    return QStringLiteral("QLineEdit, QPlainTextEdit, QDateEdit { background: %2; color: %3; border: 1px solid %4;"
                          " border-radius: %5px; padding: 6px 8px; }"
                          " QLineEdit:focus, QPlainTextEdit:focus, QDateEdit:focus { border: 2px solid %1; padding: 5px 7px; }")
        .arg(AppDesign::rgba(ModuleScreenChrome::seed()), AppDesign::css(c.fieldBackground), AppDesign::css(c.textStrong),
             AppDesign::css(c.fieldLine))
        .arg(AppDesign::borderRadiusControl);
}

QLabel* PartnerFormStyle::label(const QString& text, QWidget* parent, bool required) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    // The label is rich text because of the colored star, so the caption is escaped; otherwise "<"
    // or "&" in it would be read as markup.
    label->setText(text.toHtmlEscaped() +
                   (required ? QStringLiteral("<span style='color:%1'> *</span>")
                                   .arg(AppDesign::css(colors.errorText)) : QString()));
    label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    return label;
}

QLineEdit* PartnerFormStyle::lineField(const QString& hint, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    // Without AlignAbsolute, Qt mirrors AlignRight to the left in a right-to-left layout.
    edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    edit->setMinimumHeight(38);
    return edit;
}

QWidget* PartnerFormStyle::labelled(QLabel* label, QWidget* input, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    // The layout moves both widgets under the new container, which then owns them.
    v->addWidget(label);
    v->addWidget(input);
    return w;
}
