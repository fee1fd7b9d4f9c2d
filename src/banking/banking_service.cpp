// Accounts, balances and movements: the registry of banks, wallets and
// cards, their computed balances, manual balance corrections, the movement
// writers and the movement lists.
#include "banking/banking_service.h"

#include "banking/banking_messages.h"
#include "banking/banking_tables.h"
#include "banking/banking_text.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "l10n/amount_entry.h"
#include "settings/held_store_settings.h"
#include "settings/store_ui_preferences.h"
#include "storage/row_columns.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <cmath>

namespace {
using M = BankingMessages;
using T = BankingTables;
// A movement of this amount or less is no movement at all.
constexpr double kNoMovementAmount = 1e-9;

// A missing or blank text becomes a null string value, so the column holds NULL and not an empty
// text; " 12 " is stored as "12".
QVariant trimmedOrNull(const std::optional<QString>& v) {
    if (!v || v->trimmed().isEmpty()) {
        return QVariant(QMetaType(QMetaType::QString));
    }
    return v->trimmed();
}

// Picks the missing-name sentence for the kind. Bank leaves the switch and reaches the last
// return, which also covers a value outside the listed kinds.
QString nameRequired(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return M::walletNameRequired();
    case FinanceAccountKind::Card:
        return M::cardNameRequired();
    case FinanceAccountKind::Bank:
        break;
    }
    return M::bankNameRequired();
}

// Stored in the reason column of each balance correction, so it is data and does not follow the
// interface language. Rows already written keep the old wording if this text is changed.
const QString kManualAdjust = QStringLiteral("تعديل رصيد يدوي");
} // namespace

// The context is held by reference, both in the member and in the default loader, so it must
// outlive the service. The default loader asks the store settings again on each call.
BankingService::BankingService(DomainContext& context)
    : _context(context), _preferencesLoader([&context] { return context.storeSettings().preferences(); }) {}

// Replaces the source of the preferences from the next read on. The loader must not be empty,
// because _preferences calls it without a check.
void BankingService::setPreferencesLoader(std::function<StoreUiPreferences()> loader) {
    _preferencesLoader = std::move(loader);
}

QSqlDatabase BankingService::_db() { return _context.database(); }

StoreUiPreferences BankingService::_preferences() const { return _preferencesLoader(); }

// Tells listeners that banking data changed. The methods that save, delete or correct an account
// call it after their transaction block has closed, so listeners read the finished state. The two
// movement writers do not call it and leave that to their caller.
void BankingService::_notify() { _context.changes().notify(ChangeNotices::banking()); }

// ---- Accounts ----

std::vector<FinanceAccountRow> BankingService::listAccounts(FinanceAccountKind kind, bool activeOnly) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _db();
    // A table name cannot be bound as a value, so it is put into the text; it comes from the fixed
    // kind, while the values that vary are bound.
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE organizationId = ? AND branchId = ?").arg(T::accountTable(kind));
    if (activeOnly) {
        sql += QStringLiteral(" AND isActive = 1");
    }
    // NOCASE ignores case for the ASCII letters only, so "cash" and "Cash" sort together while
    // other scripts go by their character codes.
    sql += QStringLiteral(" ORDER BY name COLLATE NOCASE ASC");
    std::vector<FinanceAccountRow> out;
    for (const QVariantMap& row : Sql::rows(db, sql, {s.organizationId, s.branchId})) {
        out.push_back(FinanceAccountRow::fromMap(kind, row));
    }
    return out;
}

std::vector<FinanceAccountRow> BankingService::listBanks(bool activeOnly) {
    return listAccounts(FinanceAccountKind::Bank, activeOnly);
}
std::vector<FinanceAccountRow> BankingService::listWallets(bool activeOnly) {
    return listAccounts(FinanceAccountKind::Wallet, activeOnly);
}
std::vector<FinanceAccountRow> BankingService::listCards(bool activeOnly) {
    return listAccounts(FinanceAccountKind::Card, activeOnly);
}

// Finds an account of the session's own branch; one that belongs to another branch looks the same
// as one that does not exist. Inactive accounts are found too. The id is trimmed before the
// lookup.
std::optional<FinanceAccountRow> BankingService::accountById(FinanceAccountKind kind, const QString& id) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _db();
    const auto row = Sql::row(
        db, QStringLiteral("SELECT * FROM %1 WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1")
                .arg(T::accountTable(kind)),
        {id.trimmed(), s.organizationId, s.branchId});
    if (!row) {
        return std::nullopt;
    }
    return FinanceAccountRow::fromMap(kind, *row);
}

QString BankingService::upsertBank(const std::optional<QString>& id, const QString& name, const QString& accountNumber,
                                   const std::optional<QString>& logoPath, double openingBalance,
                                   const std::optional<QString>& notes, bool isActive) {
    // The three public savers only fill the fields their kind uses; _upsertNamedInstrument picks
    // the columns by kind and does the checks and the writing for all of them.
    InstrumentFields fields;
    fields.number = accountNumber;
    fields.logoPath = logoPath;
    fields.notes = notes;
    return _upsertNamedInstrument(FinanceAccountKind::Bank, id, name, fields, openingBalance, isActive);
}

QString BankingService::upsertWallet(const std::optional<QString>& id, const QString& name,
                                     const QString& walletNumber, const std::optional<QString>& logoPath,
                                     double openingBalance, const std::optional<QString>& notes, bool isActive) {
    InstrumentFields fields;
    fields.number = walletNumber;
    fields.logoPath = logoPath;
    fields.notes = notes;
    return _upsertNamedInstrument(FinanceAccountKind::Wallet, id, name, fields, openingBalance, isActive);
}

QString BankingService::upsertCard(const std::optional<QString>& id, const QString& name,
                                   const std::optional<QString>& bankId, const QString& bankName,
                                   const QString& last4, const std::optional<QString>& logoPath,
                                   double openingBalance, const std::optional<QString>& notes, bool isActive) {
    // A card has no number field of its own: it fills last4, and names its bank by both id and
    // name.
    InstrumentFields fields;
    fields.bankId = bankId;
    fields.bankName = bankName;
    fields.last4 = last4;
    fields.logoPath = logoPath;
    fields.notes = notes;
    return _upsertNamedInstrument(FinanceAccountKind::Card, id, name, fields, openingBalance, isActive);
}

// Saves an account of any kind and returns its id: a given id updates that row, a missing or blank
// one inserts a new row. The right, the session, the name and the amount are checked in that order
// before the transaction opens, so a refusal there writes nothing.
QString BankingService::_upsertNamedInstrument(FinanceAccountKind kind, const std::optional<QString>& id,
                                               const QString& name, const InstrumentFields& fields,
                                               double openingBalance, bool isActive) {
    // The accounts are the cash box's kin: the same right as its own
    // corrections, checked before any session is opened.
    _context.permissions().requireManageCash(M::accountsChangeRefused());
    const AppUserSession s = _context.requireSession();
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty()) {
        throw ServiceException(nameRequired(kind));
    }
    // An opening balance may be owed (below zero) but is held to the
    // amount rule like every other amount.
    openingBalance = AmountEntry::require(openingBalance, AmountEntry::Sign::Either);
    // One timestamp serves the whole save, so a new row has equal createdAt and updatedAt.
    const QString now = LocalTimestamp::now();
    const QString table = T::accountTable(kind);
    QSqlDatabase db = _db();
    // No id and a blank id both end up empty here, and empty means insert.
    const QString existingId = id ? id->trimmed() : QString();
    // The kind's own columns with their stored values: texts trimmed, the
    // optional ones null when blank.
    QStringList kindColumns;
    QVariantList kindValues;
    // Adds a column and its value together, so the two lists stay in step by position; both
    // statements below depend on that.
    const auto column = [&](const char* name, const QVariant& value) {
        kindColumns << QString::fromLatin1(name);
        kindValues << value;
    };
    // A card ends up with bankId, bankName, last4, logoPath and notes; a bank with accountNumber,
    // logoPath and notes; a wallet has walletNumber in place of accountNumber.
    if (kind == FinanceAccountKind::Card) {
        column("bankId", BankingText::nullable(fields.bankId));
        column("bankName", fields.bankName.trimmed());
        column("last4", fields.last4.trimmed());
    } else {
        column(kind == FinanceAccountKind::Bank ? "accountNumber" : "walletNumber", fields.number.trimmed());
    }
    column("logoPath", BankingText::nullable(fields.logoPath));
    column("notes", BankingText::nullable(fields.notes));
    QString resultId;
    {
        SqlTransaction tx(db);
        if (!existingId.isEmpty()) {
            // The marks are filled by position, so the values must follow the order of the text:
            // name, the kind's columns, isActive, updatedAt, openingBalance, and then the three of
            // the WHERE clause.
            QStringList sets{QStringLiteral("name = ?")};
            QVariantList binds{trimmedName};
            for (const QString& c : kindColumns) {
                sets << c + QStringLiteral(" = ?");
            }
            binds << kindValues;
            // Balances are computed from the opening balance, so changing it on an existing
            // account moves the current balance by the same difference: from 100 to 150 raises it
            // by 50, with the movements untouched.
            sets << QStringLiteral("isActive = ?") << QStringLiteral("updatedAt = ?")
                 << QStringLiteral("openingBalance = ?");
            binds << (isActive ? 1 : 0) << now << openingBalance << existingId << s.organizationId << s.branchId;
            QSqlQuery q = Sql::exec(db,
                                    QStringLiteral("UPDATE %1 SET %2 WHERE id = ? AND organizationId = ? AND branchId = ?")
                                        .arg(table, sets.join(QStringLiteral(", "))),
                                    binds);
            // An update that reaches no row would otherwise look like a save.
            if (q.numRowsAffected() < 1) {
                // Reached for an unknown id and for one of another branch, since the WHERE clause
                // asks for both scope columns. The throw leaves the block before the commit.
                throw ServiceException(M::accountNotFound());
            }
            resultId = existingId;
        } else {
            // The id is made here and not by the database, so it can be returned without another
            // query.
            resultId = UuidText::v4();
            QStringList columns{QStringLiteral("id"), QStringLiteral("organizationId"), QStringLiteral("branchId"),
                                QStringLiteral("name")};
            QVariantList binds{resultId, s.organizationId, s.branchId, trimmedName};
            columns << kindColumns;
            binds << kindValues;
            columns << QStringLiteral("openingBalance") << QStringLiteral("isActive") << QStringLiteral("createdAt")
                    << QStringLiteral("updatedAt");
            binds << openingBalance << (isActive ? 1 : 0) << now << now;
            QStringList marks;
            // One mark per column keeps the statement right for each kind: a bank has 4 + 3 + 4 =
            // 11 columns, a card 4 + 5 + 4 = 13.
            for (int i = 0; i < columns.size(); ++i) {
                marks << QStringLiteral("?");
            }
            Sql::exec(db,
                      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      binds);
        }
        tx.commit();
    }
    // Sent only after a commit; a refusal above leaves by exception and notifies nobody.
    _notify();
    return resultId;
}

bool BankingService::deleteBank(const QString& id) { return _deleteInstrument(FinanceAccountKind::Bank, id); }
bool BankingService::deleteWallet(const QString& id) { return _deleteInstrument(FinanceAccountKind::Wallet, id); }
bool BankingService::deleteCard(const QString& id) { return _deleteInstrument(FinanceAccountKind::Card, id); }

// Deletes an account nothing refers to and returns true; one in use is only made inactive and
// gives false. False is therefore not a failure: an unknown account or a missing right throws.
bool BankingService::_deleteInstrument(FinanceAccountKind kind, const QString& id) {
    // The accounts are the cash box's kin: the same right as its own
    // corrections, checked before any session is opened.
    _context.permissions().requireManageCash(M::accountsChangeRefused());
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _db();
    const QString table = T::accountTable(kind);
    bool removed = false;
    {
        SqlTransaction tx(db);
        // Checked first because neither statement below looks at how many rows it reached, so a
        // wrong id would pass unnoticed.
        if (!Sql::row(db, QStringLiteral("SELECT id FROM %1 WHERE id = ? AND organizationId = ? AND branchId = ?")
                              .arg(table),
                      {id, s.organizationId, s.branchId})) {
            throw ServiceException(M::accountNotFound());
        }
        // References are counted by id alone, whatever their scope.
        qint64 refs = Sql::count(db,
                                 QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                     .arg(T::movementTable(kind), T::accountColumn(kind)),
                                 {id});
        // Cheques point to a bank as well, so a bank without movements but with 2 cheques has 2
        // references and is kept.
        if (kind == FinanceAccountKind::Bank) {
            refs += Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM cheques WHERE bankId = ?"), {id});
        }
        if (refs == 0) {
            Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE id = ? AND organizationId = ? AND branchId = ?").arg(table),
                      {id, s.organizationId, s.branchId});
            removed = true;
        } else {
            // The row stays so that the movements and cheques still lead to their account; lists
            // that ask for active accounts leave it out.
            Sql::exec(db,
                      QStringLiteral("UPDATE %1 SET isActive = 0, updatedAt = ? WHERE id = ? AND organizationId = ? "
                                     "AND branchId = ?")
                          .arg(table),
                      {LocalTimestamp::now(), id, s.organizationId, s.branchId});
        }
        tx.commit();
    }
    _notify();
    return removed;
}

// ---- Balances ----

double BankingService::accountBalance(FinanceAccountKind kind, const QString& id) {
    // The balance is worked out anew on each call as opening balance plus "in" minus "out", and
    // for wallets and cards minus the fees. Opening 100, 50 in with a fee of 2 and 30 out with a
    // fee of 1 give 100 + 50 - 30 - 3 = 117.
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _db();
    const auto opening = Sql::scalar(
        db, QStringLiteral("SELECT openingBalance FROM %1 WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1")
                .arg(T::accountTable(kind)),
        {id, s.organizationId, s.branchId});
    // An unknown account gives 0, just like one that is really at zero. A caller that must tell
    // them apart looks the account up first, as _setCurrentBalance does.
    if (!opening) {
        return 0;
    }
    // Bank movements are written without a fee, so the fee sum is asked for only with the other
    // kinds.
    const bool withFees = kind != FinanceAccountKind::Bank;
    // A sum without grouping returns one row even when there are no movements, with NULL in the
    // "in" and "out" sums.
    const auto sums = Sql::row(
        db,
        QStringLiteral("SELECT SUM(CASE WHEN movementType = 'in' THEN amount ELSE 0 END) AS inn, "
                       "SUM(CASE WHEN movementType = 'out' THEN amount ELSE 0 END) AS outt%1 "
                       "FROM %2 WHERE %3 = ? AND organizationId = ? AND branchId = ?")
            .arg(withFees ? QStringLiteral(", SUM(COALESCE(feeAmount, 0)) AS fees") : QString(),
                 T::movementTable(kind), T::accountColumn(kind)),
        {id, s.organizationId, s.branchId});
    const double inn = sums ? RowColumns::real(*sums, QStringLiteral("inn")) : 0;
    const double outt = sums ? RowColumns::real(*sums, QStringLiteral("outt")) : 0;
    const double fees = sums && withFees ? RowColumns::real(*sums, QStringLiteral("fees")) : 0;
    double balance = opening->toDouble() + inn - outt;
    if (withFees) {
        // Fees lower the balance whichever way the money moved, in agreement with balanceAfter in
        // _insertNamedMovement.
        balance = balance - fees;
    }
    return balance;
}

double BankingService::bankBalance(const QString& id) { return accountBalance(FinanceAccountKind::Bank, id); }
double BankingService::walletBalance(const QString& id) { return accountBalance(FinanceAccountKind::Wallet, id); }
double BankingService::cardBalance(const QString& id) { return accountBalance(FinanceAccountKind::Card, id); }

void BankingService::setBankCurrentBalance(const QString& id, double newBalance) {
    _setCurrentBalance(FinanceAccountKind::Bank, id, newBalance);
}
void BankingService::setWalletCurrentBalance(const QString& id, double newBalance) {
    _setCurrentBalance(FinanceAccountKind::Wallet, id, newBalance);
}
void BankingService::setCardCurrentBalance(const QString& id, double newBalance) {
    _setCurrentBalance(FinanceAccountKind::Card, id, newBalance);
}

// Brings an account to the wanted balance by writing a movement for the difference, as there is no
// stored balance to overwrite. With a computed balance of 120 and a wanted 100, an "out" movement
// of 20 is added. The opening balance and the earlier movements stay as they are.
void BankingService::_setCurrentBalance(FinanceAccountKind kind, const QString& id, double newBalance) {
    // The accounts are the cash box's kin: the same right as its own
    // corrections, checked before any session is opened.
    _context.permissions().requireManageCash(M::accountsChangeRefused());
    const AppUserSession s = _context.requireSession();
    newBalance = AmountEntry::require(newBalance, AmountEntry::Sign::Either);
    QSqlDatabase db = _db();
    {
        // The balance is read inside the same transaction that writes the correction, so the
        // difference belongs to the state the new row joins.
        SqlTransaction tx(db);
        // Needed because accountBalance gives 0 for an unknown id, and a correction over the full
        // new balance would then be written for it.
        if (!accountById(kind, id)) {
            throw ServiceException(M::accountNotFound());
        }
        const double diff = newBalance - accountBalance(kind, id);
        // A difference this small counts as none. The early return skips the commit, with nothing
        // written so far, and also the notice.
        if (std::fabs(diff) < BookLimits::kTolerance) {
            return;
        }
        // The direction is carried by the type alone; the amount is stored without a sign.
        const QString type = diff > 0 ? QStringLiteral("in") : QStringLiteral("out");
        const double amount = std::fabs(diff);
        if (kind == FinanceAccountKind::Bank) {
            // Corrections are marked differently by kind: a bank's row has "balance_adjust" and
            // the bank's own id as reference, while a wallet's or card's row has "adjustment" and
            // is given no reference id here. Code that looks for corrections has to know both.
            _insertMovement(s, id, kManualAdjust, id, QStringLiteral("balance_adjust"), type, amount);
        } else {
            NamedMovement m;
            m.reason = kManualAdjust;
            m.referenceType = QStringLiteral("adjustment");
            m.type = type;
            m.amount = amount;
            _insertNamedMovement(s, kind, id, m);
        }
        tx.commit();
    }
    _notify();
}

// ---- Movement writers ----

QString BankingService::_insertMovement(const AppUserSession& s, const QString& bankId, const QString& reason,
                                        const std::optional<QString>& referenceId, const QString& referenceType,
                                        const QString& type, double amount, const std::optional<QString>& chequeId,
                                        const std::optional<QString>& referenceNumber,
                                        const std::optional<QString>& partnerName) {
    // Writes one bank movement and returns its id, leaving the transaction, the notice and the
    // check that the bank exists to the caller. Zero and negative amounts stop here with their own
    // sentence, before the general amount rule is asked, so the type alone says which way the
    // money went.
    if (amount <= kNoMovementAmount) {
        throw ServiceException(M::bankMovementAmountInvalid());
    }
    amount = AmountEntry::require(amount);
    QSqlDatabase db = _db();
    const QString id = UuidText::v4();
    // Used for both movementDate and createdAt, so the movement is dated at the moment it is
    // entered.
    const QString now = LocalTimestamp::now();
    // Fifteen columns, marks and values have to match by position; a new column needs a change in
    // all three places.
    Sql::exec(db,
              QStringLiteral("INSERT INTO bank_movements (id, organizationId, branchId, bankId, movementType, amount, "
                             "movementDate, reason, referenceType, referenceId, chequeId, referenceNumber, "
                             "partnerName, createdBy, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {id, s.organizationId, s.branchId, bankId, type, amount, now, reason, referenceType,
               BankingText::nullable(referenceId), BankingText::nullable(chequeId), trimmedOrNull(referenceNumber),
               trimmedOrNull(partnerName), s.userId, now});
    // Returned so that the caller can refer to the new row.
    return id;
}

QString BankingService::_insertNamedMovement(const AppUserSession& s, FinanceAccountKind kind,
                                             const QString& accountId, const NamedMovement& m) {
    // The counterpart of _insertMovement for wallets and cards, with the same duties left to the
    // caller. It refuses an amount of zero or below first, with its own sentence.
    if (m.amount <= kNoMovementAmount) {
        throw ServiceException(M::movementAmountInvalid());
    }
    const double amount = AmountEntry::require(m.amount);
    // A wallet movement stores a fee of 0 whatever the caller put in feeAmount; a card's fee may
    // be zero or more.
    const double fee =
        kind == FinanceAccountKind::Wallet ? 0.0 : AmountEntry::require(m.feeAmount, AmountEntry::Sign::ZeroOrMore);
    QSqlDatabase db = _db();
    // The balance read and the insert share the caller's transaction, so
    // balanceAfter is the balance right after this row.
    const double before = accountBalance(kind, accountId);
    // The fee is taken off in both directions: from 200, an amount of 50 with a fee of 2 gives 248
    // for "in" and 148 for "out". Any type other than "in" is counted as going out. The balance
    // must be read before the insert, or this row would count twice.
    const double after = m.type == QLatin1String("in") ? before + amount - fee : before - amount - fee;
    const QString id = UuidText::v4();
    const QString now = LocalTimestamp::now();
    // balanceBefore and balanceAfter are kept with the row as they were at this moment.
    // accountBalance does not read them, so a later change of the opening balance moves the
    // current balance but not these figures.
    Sql::exec(db,
              QStringLiteral("INSERT INTO %1 (id, organizationId, branchId, %2, movementType, amount, feeAmount, "
                             "balanceBefore, balanceAfter, movementDate, reason, notes, referenceType, referenceId, "
                             "referenceNumber, partnerKind, partnerId, partnerName, createdBy, createdAt) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(T::movementTable(kind), T::accountColumn(kind)),
              {id, s.organizationId, s.branchId, accountId, m.type, amount, fee, before, after, now, m.reason,
               BankingText::nullable(m.notes), m.referenceType, BankingText::nullable(m.referenceId),
               BankingText::nullable(m.referenceNumber), BankingText::nullable(m.partnerKind),
               BankingText::nullable(m.partnerId), BankingText::nullable(m.partnerName), s.userId, now});
    return id;
}

// ---- Movement lists ----

std::vector<FinanceMovementRow> BankingService::listMovements(FinanceAccountKind kind, const QString& accountId) {
    // Lists an account's movements from the newest to the oldest, with createdAt deciding between
    // equal dates. An unknown account, or one of another branch, gives an empty list and no error.
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _db();
    // The long type is simply a vector of QVariantMap, declared ahead so that both branches can
    // fill it.
    std::vector<std::vector<QVariantMap>::value_type> rows;
    if (kind == FinanceAccountKind::Bank) {
        // The cheque's own number and drawer come first, read from the cheque as it is now. A
        // blank one, say "  ", is trimmed to '', turned into NULL and replaced by the movement's
        // referenceNumber or partnerName. The left join keeps movements that have no cheque.
        rows = Sql::rows(db,
                         QStringLiteral("SELECT m.*, COALESCE(NULLIF(TRIM(c.chequeNumber), ''), m.referenceNumber) "
                                        "AS chequeNumber, COALESCE(NULLIF(TRIM(c.drawerName), ''), m.partnerName) AS "
                                        "drawerName FROM bank_movements m LEFT JOIN cheques c ON c.id = m.chequeId "
                                        "WHERE m.organizationId = ? AND m.branchId = ? AND m.bankId = ? "
                                        "ORDER BY m.movementDate DESC, m.createdAt DESC"),
                         {s.organizationId, s.branchId, accountId});
    } else {
        // These kinds need no cheque lookup, so the rows are read as stored; here the account id
        // is bound first, ahead of the scope.
        rows = Sql::rows(db,
                         QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND organizationId = ? AND branchId = ? "
                                        "ORDER BY movementDate DESC, createdAt DESC")
                             .arg(T::movementTable(kind), T::accountColumn(kind)),
                         {accountId, s.organizationId, s.branchId});
    }
    std::vector<FinanceMovementRow> out;
    out.reserve(rows.size());
    for (const QVariantMap& row : rows) {
        out.push_back(FinanceMovementRow::fromMap(kind, row));
    }
    return out;
}

std::vector<FinanceMovementRow> BankingService::listBankMovements(const QString& bankId) {
    return listMovements(FinanceAccountKind::Bank, bankId);
}
std::vector<FinanceMovementRow> BankingService::listWalletMovements(const QString& walletId) {
    return listMovements(FinanceAccountKind::Wallet, walletId);
}
std::vector<FinanceMovementRow> BankingService::listCardMovements(const QString& cardId) {
    return listMovements(FinanceAccountKind::Card, cardId);
}

// Finds the newest movement of a kind in the branch, over all its accounts, preferring one with
// the given partner. If no row matches the name, the newest of any partner is returned, so the
// caller must not assume the result belongs to that partner. The result is empty only when the
// branch has no movement of the kind.
std::optional<FinanceMovementRow> BankingService::lastInstrumentMovement(FinanceAccountKind kind,
                                                                         const QString& partnerName) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _db();
    const QString name = partnerName.trimmed();
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE organizationId = ? AND branchId = ? ORDER BY ")
                      .arg(T::movementTable(kind));
    QVariantList binds{s.organizationId, s.branchId};
    if (!name.isEmpty()) {
        // Matching rows sort as 0 and the rest as 1, so a partner's movement from Monday wins over
        // someone else's from Tuesday. The stored name is trimmed like the given one, and case
        // counts.
        sql += QStringLiteral("CASE WHEN TRIM(COALESCE(partnerName, '')) = ? THEN 0 ELSE 1 END, ");
        // Added after the two scope values because its mark comes third in the text.
        binds << name;
    }
    // Decides within each group, and alone when no name was given.
    sql += QStringLiteral("createdAt DESC LIMIT 1");
    const auto row = Sql::row(db, sql, binds);
    if (!row) {
        return std::nullopt;
    }
    return FinanceMovementRow::fromMap(kind, *row);
}
