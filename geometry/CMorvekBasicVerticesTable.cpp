/*
 * Supplies creation, copying and cloning for the double-precision vertex storage, with element
 * handling inherited from the base template.
 */
#include "geometry/CMorvekBasicVerticesTable.h"

namespace Morvek
{

CMorvekBasicVerticesTable::CMorvekBasicVerticesTable() = default;

CMorvekBasicVerticesTable::CMorvekBasicVerticesTable(const CMorvekBasicVerticesTable& other) = default;

CMorvekBasicVerticesTable& CMorvekBasicVerticesTable::operator=(const CMorvekBasicVerticesTable& other) = default;

CMorvekBasicVerticesTable::~CMorvekBasicVerticesTable() = default;

CMorvekBasicVerticesTable* CMorvekBasicVerticesTable::Create()
{
    return new CMorvekBasicVerticesTable();
}

CMorvekBasicVerticesTable* CMorvekBasicVerticesTable::CreateCopy() const
{
    // Duplicates each heap vertex through the base copy, so changing the clone leaves this storage
    // untouched.
    return new CMorvekBasicVerticesTable(*this);
}

} // namespace Morvek
