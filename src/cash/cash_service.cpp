#include "cash/cash_service.h"

CashService::CashService(DomainContext& context) : _context(context), _book(context), _expenses(context, _book) {}
