#include "foundation/double_text.h"

#include <nlohmann/json.hpp>

std::string DoubleText::format(double value) {
    // nlohmann's serializer already writes the shortest round-trip form and
    // keeps ".0" on integral values; non-finite values have no JSON form.
    return nlohmann::json(value).dump();
}

QString DoubleText::toQString(double value) {
    return QString::fromStdString(format(value));
}
