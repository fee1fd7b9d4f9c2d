#include "cash/cash_service.h"

CashService::CashService(DomainContext& context, BankingService& banking)
    : _context(context), _book(context), _expenses(context, _book, banking) {}
