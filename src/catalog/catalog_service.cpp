/*
 * Keeps references to both collaborators, which must therefore outlive it.
 */
#include "catalog/catalog_service.h"

CatalogService::CatalogService(DomainContext& context, InventoryService& inventory)
    : _context(context), _inventory(inventory) {}
