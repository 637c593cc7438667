/*
 * Supplies creation, copying and cloning for the double-precision (u, v) storage, leaving all
 * element handling to the base template.
 */
#include "geometry/CMorvekBasicTextureCoordinatesTable.h"

namespace Morvek
{

CMorvekBasicTextureCoordinatesTable::CMorvekBasicTextureCoordinatesTable() = default;

CMorvekBasicTextureCoordinatesTable::CMorvekBasicTextureCoordinatesTable(
    const CMorvekBasicTextureCoordinatesTable& other) = default;

CMorvekBasicTextureCoordinatesTable&
CMorvekBasicTextureCoordinatesTable::operator=(const CMorvekBasicTextureCoordinatesTable& other) = default;

CMorvekBasicTextureCoordinatesTable::~CMorvekBasicTextureCoordinatesTable() = default;

CMorvekBasicTextureCoordinatesTable* CMorvekBasicTextureCoordinatesTable::Create()
{
    return new CMorvekBasicTextureCoordinatesTable();
}

CMorvekBasicTextureCoordinatesTable* CMorvekBasicTextureCoordinatesTable::CreateCopy() const
{
    // A subclass that keeps its data elsewhere must override this, or its clone would be an empty
    // storage of this class.
    return new CMorvekBasicTextureCoordinatesTable(*this);
}

} // namespace Morvek
