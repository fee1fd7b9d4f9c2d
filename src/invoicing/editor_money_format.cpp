#include "invoicing/editor_money_format.h"

#include <QLocale>
#include <algorithm>

QString EditorMoneyFormat::number(double value) const {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(value, 'f', std::clamp(_digits, 0, 5));
}

QString EditorMoneyFormat::format(double value) const {
    const QString code = _code.trimmed();
    return code.isEmpty() ? number(value) : code + QLatin1Char(' ') + number(value);
}
