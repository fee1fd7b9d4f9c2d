/*
 * Binds the service to its DomainContext by reference, so the context must outlive it.
 */
#include "inventory/inventory_service.h"

InventoryService::InventoryService(DomainContext& context) : _context(context) {}
