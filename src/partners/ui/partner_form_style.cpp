#include "partners/ui/partner_form_style.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/module_screen_chrome.h"

QString PartnerFormStyle::fieldStyle() {
    const AppStyleColors& c = AppTheme::instance().colors();
    return QStringLiteral("QLineEdit, QPlainTextEdit, QDateEdit { background: %2; color: %3; border: 1px solid %4;"
                          " border-radius: %5px; padding: 6px 8px; }"
                          " QLineEdit:focus, QPlainTextEdit:focus, QDateEdit:focus { border: 2px solid %1; padding: 5px 7px; }")
        .arg(AppDesign::rgba(ModuleScreenChrome::seed()), AppDesign::css(c.fieldBackground), AppDesign::css(c.textStrong),
             AppDesign::css(c.fieldLine))
        .arg(AppDesign::borderRadiusControl);
}
