/*
 * Saves several returns as one all-or-nothing batch, optionally in place of a saved return.
 * Creating and replacing both end in saveGroups, which checks the permission, drops groups without
 * lines, voids the edited return if there is one, and creates a return for each remaining group.
 * Meanwhile a flag on the service mutes the returns notice, which goes out once after the commit.
 */
#include "returns/returns_service.h"

#include "core/domain_context.h"
#include "foundation/service_exception.h"
#include "returns/returns_messages.h"
#include "storage/sql_transaction.h"

namespace {
// Holds the returns notice back while the batch runs and lets it go however
// the batch ends.
class ReturnsBatchFlag {
public:
    // _was takes the flag's value before the body sets it, so a nested batch would restore true
    // and leave the outer one still muted.
    explicit ReturnsBatchFlag(bool& flag) : _flag(flag), _was(flag) { _flag = true; }
    ~ReturnsBatchFlag() { _flag = _was; }
    ReturnsBatchFlag(const ReturnsBatchFlag&) = delete;
    ReturnsBatchFlag& operator=(const ReturnsBatchFlag&) = delete;

private:
    bool& _flag;
    bool _was;
};
} // namespace

void ReturnsService::noticeReturnsChanged() {
    if (!_inBatch) {
        _context.changes().notify(ChangeNotices::returns());
    }
}

std::vector<QString> ReturnsService::createReturnGroups(DocumentSide side,
                                                        const std::optional<QString>& partnerId,
                                                        const std::vector<ReturnSaveGroup>& groups,
                                                        RefundKind refund, const QString& reason) {
    return saveGroups(side, std::nullopt, partnerId, groups, refund, reason);
}

std::vector<QString> ReturnsService::replaceReturn(DocumentSide side, const QString& editedReturnId,
                                                   const std::optional<QString>& partnerId,
                                                   const std::vector<ReturnSaveGroup>& groups,
                                                   RefundKind refund, const QString& reason) {
    const QString id = editedReturnId.trimmed();
    if (id.isEmpty()) {
        // A blank id never reaches the same check in saveGroups; asking here first refuses a user
        // without the permission for that reason, not for the id.
        _context.permissions().requireCreateReturns();
        throw ServiceException(ReturnsMessages::invalidReturnId());
    }
    return saveGroups(side, id, partnerId, groups, refund, reason);
}

std::vector<QString> ReturnsService::saveGroups(DocumentSide side,
                                                const std::optional<QString>& editedReturnId,
                                                const std::optional<QString>& partnerId,
                                                const std::vector<ReturnSaveGroup>& groups, RefundKind refund,
                                                const QString& reason) {
    _context.permissions().requireCreateReturns();
    std::vector<const ReturnSaveGroup*> filled;
    for (const ReturnSaveGroup& group : groups) {
        if (!group.lines.empty()) {
            filled.push_back(&group);
        }
    }
    // Refused before the transaction opens, so an edit with no lines left does not void the saved
    // return.
    if (filled.empty()) {
        throw ServiceException(ReturnsMessages::noLines());
    }
    std::vector<QString> ids;
    {
        ReturnsBatchFlag batch(_inBatch);
        QSqlDatabase db = _context.database();
        // The void and every replacement run as savepoints of this one
        // transaction: a refusal anywhere rolls all of them back.
        SqlTransaction tx(db);
        // Voiding comes first so that the edited return's quantities are free again: if 10 were
        // sold and it took 8, a replacement of 9 is checked against 10, not against 2.
        if (editedReturnId) {
            voidReturn(side, *editedReturnId);
        }
        for (const ReturnSaveGroup* group : filled) {
            ids.push_back(
                createReturn(side, partnerId, group->lines, group->originalInvoiceId, refund, reason));
        }
        tx.commit();
    }
    // Runs after the block has restored the flag; a refusal throws past it, so a batch that was
    // rolled back announces nothing.
    noticeReturnsChanged();
    return ids;
}
