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
// the view it is given and stops silently once that view is gone. Each
// answers the messages it showed, in order.
class ProductDeletionFlow {
public:
    static QStringList moveToTrashFromToolbar(AccountingService& service, QWidget* screen, bool sounds,
                                              const std::function<void()>& reload);
    static QStringList deletePermanentlyFromToolbar(AccountingService& service, QWidget* screen, bool sounds,
                                                    const std::function<void()>& reload);
    // Never fails to its caller; the completion runs only after the product
    // was deleted.
    static QStringList runPermanentProductDelete(AccountingService& service, QWidget* view,
                                                 const std::function<void()>& completion, const QString& productId,
                                                 const QString& productName, bool fromTrash = false);
    // The one-product confirmation; true only when confirmed.
    static bool confirmPermanentProductDelete(QWidget* view, const QString& productName);
    // Shows the messages one under the other in one notice at the bottom.
    static void showMessages(QWidget* view, const QStringList& messages, bool failure = false);
};
