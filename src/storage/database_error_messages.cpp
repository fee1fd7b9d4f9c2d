#include "storage/database_error_messages.h"

#include "foundation/service_exception.h"

#include <QStringList>

namespace {
struct Marker {
    QStringList all; // every text must be present
    const char* message;
};

const Marker kMarkers[] = {
    {{QStringLiteral("uq_branches_org_code_nocase")}, "كود الفرع مستخدم بالفعل."},
    {{QStringLiteral("branches.organizationId, branches.code")}, "كود الفرع مستخدم بالفعل."},
    {{QStringLiteral("uq_users_org_username_nocase")}, "اسم الدخول محجوز مسبقاً."},
    {{QStringLiteral("users.organizationId, users.username")}, "اسم الدخول محجوز مسبقاً."},
    {{QStringLiteral("uq_products_scope_name_nocase")}, "اسم الصنف موجود بالفعل."},
    {{QStringLiteral("products.organizationId"), QStringLiteral("products.name")}, "اسم الصنف موجود بالفعل."},
    {{QStringLiteral("uq_product_categories_scope_name_nocase")}, "اسم التصنيف موجود بالفعل في هذا الفرع."},
    {{QStringLiteral("product_categories.organizationId, product_categories.branchId, product_categories.name")},
     "اسم التصنيف موجود بالفعل في هذا الفرع."},
    {{QStringLiteral("uq_product_units_scope_name_nocase")}, "اسم الوحدة موجود بالفعل في هذا الفرع."},
    {{QStringLiteral("product_units.organizationId, product_units.branchId, product_units.name")},
     "اسم الوحدة موجود بالفعل في هذا الفرع."},
    {{QStringLiteral("uq_products_scope_barcode_nocase")}, "هذا الباركود مستخدم لصنف آخر في نفس الفرع."},
    {{QStringLiteral("UNIQUE constraint failed")}, "القيمة المدخلة مكررة ولا يمكن حفظها."},
};
} // namespace

QString DatabaseErrorMessages::unexpectedSaveError() { return QStringLiteral("حدث خطأ غير متوقع أثناء الحفظ."); }

QString DatabaseErrorMessages::printableText(const std::exception& error) {
    if (const auto* db = dynamic_cast<const DatabaseException*>(&error)) {
        return QStringLiteral("DatabaseException: ") + db->message();
    }
    if (const auto* se = dynamic_cast<const ServiceException*>(&error)) {
        return se->printable();
    }
    return QString::fromUtf8(error.what());
}

bool DatabaseErrorMessages::looksLikeSqliteErrorText(const QString& t) {
    return t.contains(QLatin1String("DatabaseException")) || t.contains(QLatin1String("UNIQUE constraint failed")) ||
           t.contains(QLatin1String("NOT NULL constraint failed")) ||
           t.contains(QLatin1String("FOREIGN KEY constraint failed"));
}

bool DatabaseErrorMessages::looksLikeSqliteError(const std::exception& error) {
    if (dynamic_cast<const DatabaseException*>(&error) != nullptr) {
        return true;
    }
    return looksLikeSqliteErrorText(printableText(error));
}

QString DatabaseErrorMessages::translateSqliteText(const QString& t) {
    for (const Marker& m : kMarkers) {
        bool all = true;
        for (const QString& part : m.all) {
            if (!t.contains(part)) {
                all = false;
                break;
            }
        }
        if (all) {
            return QString::fromUtf8(m.message);
        }
    }
    return QStringLiteral("تعذر حفظ البيانات. يرجى المحاولة مرة أخرى.");
}

QString DatabaseErrorMessages::translate(const std::exception& error) {
    if (!looksLikeSqliteError(error)) {
        return unexpectedSaveError();
    }
    return translateSqliteText(printableText(error));
}

void DatabaseErrorMessages::rethrowAsServiceError() {
    try {
        throw;
    } catch (const DatabaseException& e) {
        throw ServiceException(translate(e));
    } catch (const ServiceException&) {
        throw;
    } catch (const std::exception& e) {
        if (looksLikeSqliteError(e)) {
            throw ServiceException(translate(e));
        }
        throw;
    } catch (...) {
        throw ServiceException(unexpectedSaveError());
    }
}
