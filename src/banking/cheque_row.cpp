#include "banking/cheque_row.h"

#include "storage/direct_statement.h"
#include "storage/row_columns.h"

namespace {
// A column of the statement's row as RowColumns reads the same value: null
// is none, text as stored, any other value as its QVariant reads.
std::optional<QString> columnOptionalText(const DirectStatement& q, int column) {
    switch (q.kind(column)) {
    case DirectStatement::Kind::null:
        return std::nullopt;
    case DirectStatement::Kind::text:
        return q.string(column);
    default:
        return q.value(column).toString();
    }
}

// Null becomes an empty text here, for fields that have no way to hold none.
QString columnText(const DirectStatement& q, int column) { return columnOptionalText(q, column).value_or(QString()); }

// A text of a column that holds few, made once a read.
QString fewText(RepeatedTexts& texts, const DirectStatement& q, int column) {
    return texts.of(q, column, [](QString shown) { return shown; });
}
std::optional<QString> fewOptionalText(RepeatedTexts& texts, const DirectStatement& q, int column) {
    if (q.kind(column) == DirectStatement::Kind::null) {
        return std::nullopt;
    }
    return fewText(texts, q, column);
}

// The same, a text equal to the one before handed back as that text.
QString repeatedText(const DirectStatement& q, int column, const ChequeRow* before, QString ChequeRow::*field) {
    // The first row of a list has no row before it, so its text is read plainly.
    return before ? RowColumns::text(q, column, before->*field) : columnText(q, column);
}
std::optional<QString> repeatedOptionalText(const DirectStatement& q, int column, const ChequeRow* before,
                                            std::optional<QString> ChequeRow::*field) {
    // An empty optional must not be dereferenced, so a previous row without this text cannot be
    // used for sharing. The null test is needed as well: the shared read returns a plain QString,
    // which could not express none.
    if (!before || !(before->*field) || q.kind(column) == DirectStatement::Kind::null) {
        return columnOptionalText(q, column);
    }
    return RowColumns::text(q, column, *(before->*field));
}

double columnReal(const DirectStatement& q, int column) {
    switch (q.kind(column)) {
    case DirectStatement::Kind::whole:
    case DirectStatement::Kind::real:
        return q.real(column);
    case DirectStatement::Kind::null:
        return 0.0;
    default: {
        bool ok = false;
        // A number stored as text still counts: "12.5" reads as 12.5, while "abc" fails to convert
        // and gives 0, as a null does.
        const double d = q.value(column).toDouble(&ok);
        return ok ? d : 0.0;
    }
    }
}

bool columnFlag(const DirectStatement& q, int column) {
    switch (q.kind(column)) {
    case DirectStatement::Kind::null:
        return false;
    case DirectStatement::Kind::whole:
        return q.whole(column) != 0;
    case DirectStatement::Kind::real:
        return q.real(column) != 0.0;
    default:
        // Text is judged by its number: "1" is true, while "0" is false and so is "true", because
        // a failed conversion gives 0.
        return q.value(column).toDouble() != 0.0;
    }
}
// The same, a text equal to `other` (a column of the same row that often
// holds the same text) handed back as that text.
QString sameAsText(const DirectStatement& q, int column, const QString& other) {
    return RowColumns::text(q, column, other);
}
std::optional<QString> sameAsOptionalText(const DirectStatement& q, int column, const QString& other) {
    // Tested first so that a cheque without a partner name keeps none instead of an empty text.
    if (q.kind(column) == DirectStatement::Kind::null) {
        return std::nullopt;
    }
    return RowColumns::text(q, column, other);
}
} // namespace

// Reads by name, so the order of the columns does not matter here, unlike in read.
ChequeRow ChequeRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    ChequeRow r;
    r.id = C::text(row, QStringLiteral("id"));
    r.organizationId = C::text(row, QStringLiteral("organizationId"));
    r.branchId = C::text(row, QStringLiteral("branchId"));
    r.direction = C::text(row, QStringLiteral("direction"));
    r.chequeNumber = C::text(row, QStringLiteral("chequeNumber"));
    r.drawerName = C::text(row, QStringLiteral("drawerName"));
    r.bankId = C::optionalText(row, QStringLiteral("bankId"));
    r.bankName = C::optionalText(row, QStringLiteral("bankName"));
    r.issueDate = C::optionalText(row, QStringLiteral("issueDate"));
    r.dueDate = C::text(row, QStringLiteral("dueDate"));
    r.amount = C::real(row, QStringLiteral("amount"));
    r.imagePath = C::optionalText(row, QStringLiteral("imagePath"));
    r.status = C::text(row, QStringLiteral("status"));
    r.partnerKind = C::optionalText(row, QStringLiteral("partnerKind"));
    r.partnerId = C::optionalText(row, QStringLiteral("partnerId"));
    r.partnerName = C::optionalText(row, QStringLiteral("partnerName"));
    r.invoiceKind = C::optionalText(row, QStringLiteral("invoiceKind"));
    r.invoiceId = C::optionalText(row, QStringLiteral("invoiceId"));
    r.bankPosted = C::flag(row, QStringLiteral("bankPosted"));
    r.createdAt = C::text(row, QStringLiteral("createdAt"));
    r.updatedAt = C::text(row, QStringLiteral("updatedAt"));
    r.createdBy = C::optionalText(row, QStringLiteral("createdBy"));
    return r;
}

QString ChequeRow::columns() {
    // Positions count from 0: id is 0, amount is 10 and createdBy is 21. A name inserted in the
    // middle shifts the later indexes in read, so a new column is simplest to add at the end.
    return QStringLiteral("id, organizationId, branchId, direction, chequeNumber, drawerName, bankId, bankName, "
                          "issueDate, dueDate, amount, imagePath, status, partnerKind, partnerId, partnerName, "
                          "invoiceKind, invoiceId, bankPosted, createdAt, updatedAt, createdBy");
}

ChequeRow ChequeRow::fromStatement(const DirectStatement& q) {
    ChequeRow r;
    Reader().read(q, nullptr, r);
    return r;
}

void ChequeRow::Reader::read(const DirectStatement& q, const ChequeRow* before, ChequeRow& r) {
    r.id = columnText(q, 0);
    r.organizationId = fewText(_organization, q, 1);
    r.branchId = fewText(_branch, q, 2);
    r.direction = fewText(_direction, q, 3);
    r.chequeNumber = columnText(q, 4);
    r.drawerName = columnText(q, 5);
    r.bankId = fewOptionalText(_bankId, q, 6);
    r.bankName = fewOptionalText(_bankName, q, 7);
    // The register is in due order: a day repeats down its cheques, and
    // cheques written together were mostly issued the same day.
    r.issueDate = repeatedOptionalText(q, 8, before, &ChequeRow::issueDate);
    r.dueDate = repeatedText(q, 9, before, &ChequeRow::dueDate);
    r.amount = columnReal(q, 10);
    r.imagePath = columnOptionalText(q, 11);
    r.status = fewText(_status, q, 12);
    r.partnerKind = fewOptionalText(_partnerKind, q, 13);
    r.partnerId = columnOptionalText(q, 14);
    // A cheque's partner is mostly its drawer, and an untouched cheque was
    // last changed when it was made.
    r.partnerName = sameAsOptionalText(q, 15, r.drawerName);
    r.invoiceKind = fewOptionalText(_invoiceKind, q, 16);
    r.invoiceId = columnOptionalText(q, 17);
    r.bankPosted = columnFlag(q, 18);
    r.createdAt = columnText(q, 19);
    r.updatedAt = sameAsText(q, 20, r.createdAt);
    r.createdBy = fewOptionalText(_createdBy, q, 21);
}
