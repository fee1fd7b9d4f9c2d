#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class AccountingService;
class QWidget;

// The deletion flows of the inventory module: moving picked products to the
// trash and deleting them for good from the toolbar, and the permanent
// deletion of one product with its reference check, shared by the toolbar,
// the row actions and the trash. Each shows its questions and messages over
// the view it is given and stops silently once that view is gone.
class ProductDeletionFlow {
public:
    // Told the messages a flow showed, in order, once it has ended with
    // them (nothing on a cancel).
    using Told = std::function<void(const QStringList& messages)>;

    // Each opens its picker or question over the view and returns at once;
    // the rest runs after the answer.
    static void moveToTrashFromToolbar(AccountingService& service, QWidget* screen, bool sounds,
                                       std::function<void()> reload, Told told = {});
    static void deletePermanentlyFromToolbar(AccountingService& service, QWidget* screen, bool sounds,
                                             std::function<void()> reload, Told told = {});
    // Never fails to its caller; the completion runs only after the product
    // was deleted.
    static void runPermanentProductDelete(AccountingService& service, QWidget* view, std::function<void()> completion,
                                          const QString& productId, const QString& productName, bool fromTrash = false,
                                          Told told = {});
    // The one-product confirmation; `confirmed` runs only when confirmed.
    static void confirmPermanentProductDelete(QWidget* view, const QString& productName,
                                              std::function<void()> confirmed);
    // Shows the messages one under the other in one notice at the bottom.
    static void showMessages(QWidget* view, const QStringList& messages, bool failure = false);
};
