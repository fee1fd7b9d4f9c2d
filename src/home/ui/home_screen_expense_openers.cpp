// The expenses tile, its shortcut chips and the "Expense" start-up screen.
#include "home/ui/home_screen.h"

#include "cash/ui/expense_screen.h"
#include "home/ui/home_dashboard.h"
#include "home/ui/home_module_openers.h"

#include <QPointer>

void HomeScreen::installExpenseOpeners() {
    // The expenses tile, its "open" shortcut and the start-up screen open the
    // expenses module; the "new" shortcut opens it with the new-expense form.
    _dashboard->openers().set(QStringLiteral("expenses"), [this](const HomeModuleOpeners::Request& request) {
        QPointer<HomeScreen> self(this);
        ExpenseScreen::open(_service, this, request.shortcut == QLatin1String("expenses_new"), [self] {
            if (self) {
                self->_loadDashboard();
            }
        });
    });
}
