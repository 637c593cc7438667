#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekMatrix;

// A located direction: a point and a direction, the direction expected of unit length. A value class, final, so
// its destructor is not virtual although it has virtual operations.
class MORVEK_EXPORT CMorvekNormal final
{
public:
    // Point (0, 0, 0), direction (0, 0, 1).
    CMorvekNormal();
    // Both copied as they are; the direction is not normalized.
    CMorvekNormal(CMorvek3DVertex point, CMorvek3DVertex direction);
    CMorvekNormal(const CMorvekNormal& other);
    // Copies the coordinates of point and direction.
    CMorvekNormal& operator=(const CMorvekNormal& other);
    ~CMorvekNormal();

    const CMorvek3DVertex& Point() const { return m_point; }
    const CMorvek3DVertex& Direction() const { return m_direction; }

    // Exact comparison of both coordinate triples.
    bool operator==(const CMorvekNormal& other) const;

    // The point's three doubles, then the direction's. False at the first archive failure.
    virtual bool WriteIntoArchive(CMorvekArchiveBase* archive);
    virtual bool ReadFromArchive(CMorvekArchiveBase* archive);
    // The point as a point, the direction as a direction (the translation cancels); the direction is always
    // normalized, even by the identity.
    virtual void ModifyByTransform(const CMorvekMatrix& matrix);

private:
    CMorvek3DVertex m_point;
    CMorvek3DVertex m_direction;
};

} // namespace Morvek
