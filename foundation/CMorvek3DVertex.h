#pragma once

#include "foundation/CMorvekDataMembersManager.h"
#include "foundation/CMorvekPoint3.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekMatrix;
class CMorvekTransform;

// A point or vector of three doubles with the named properties "X", "Y" and "Z". Every vertex is an action
// starter. The coordinates are held inline, so vertices and their temporaries never allocate.
class MORVEK_EXPORT CMorvek3DVertex : public CMorvekDataMembersManager
{
public:
    CMorvek3DVertex();
    CMorvek3DVertex(double x, double y, double z);
    // Copies the coordinates and the action-starter flag; the properties part is a fresh unnamed one.
    CMorvek3DVertex(const CMorvek3DVertex& other);
    // Copies the three coordinates only.
    CMorvek3DVertex& operator=(const CMorvek3DVertex& other);
    ~CMorvek3DVertex() override;

    double X() const { return m_point.x; }
    double Y() const { return m_point.y; }
    double Z() const { return m_point.z; }
    void SetX(double x) { m_point.x = x; }
    void SetY(double y) { m_point.y = y; }
    void SetZ(double z) { m_point.z = z; }
    void SetXYZ(double x, double y, double z) { m_point = {x, y, z}; }
    const CMorvekPoint3& Point() const { return m_point; }

    CMorvek3DVertex operator+(const CMorvek3DVertex& other) const;
    CMorvek3DVertex operator-(const CMorvek3DVertex& other) const;
    CMorvek3DVertex& operator+=(const CMorvek3DVertex& other);
    CMorvek3DVertex& operator-=(const CMorvek3DVertex& other);
    CMorvek3DVertex operator*(double factor) const;
    CMorvek3DVertex& operator*=(double factor);
    // Multiplies by the reciprocal, formed once.
    CMorvek3DVertex operator/(double divisor) const;
    CMorvek3DVertex& operator/=(double divisor);
    // The dot product.
    double operator*(const CMorvek3DVertex& other) const;
    // The cross product this x other.
    CMorvek3DVertex operator^(const CMorvek3DVertex& other) const;
    // A copy transformed as a point.
    CMorvek3DVertex operator*(const CMorvekMatrix& matrix) const;

    // Transforms as a point, in place: unchanged for a matrix within 1e-9 of the identity; otherwise the result of
    // the upper three rows is divided by |w| of the bottom row, a w within 1e-9 of 0 counting as 1.
    void ModifyByTransform(const CMorvekMatrix& matrix);
    // As above with the transform's matrix; nothing for null.
    void ModifyByTransform(CMorvekTransform* transform);
    // Transforms as a direction: this point transformed minus the origin transformed, then normalized.
    void ModifyByTransformAsVector(const CMorvekMatrix& matrix);
    // Scales to unit length. A vector shorter than 1e-9 is first rescaled by 999999999.9999999, at most ten times;
    // one still too short becomes (0, 0.85, 0), which is deliberately not of unit length.
    void Normalize();
    // The vector as Normalize leaves it, for passes over plain points.
    static CMorvekPoint3 Normalized(CMorvekPoint3 vector);
    double Length() const;
    double Length2() const;
    double Distance(const CMorvek3DVertex& other) const;
    // True when the squared length lies strictly between 0.999999999 and 1.000000001.
    bool IsNormalized() const;
    // Moves this point onto the plane through origin with the given normal (any length). A normal shorter than
    // 1e-9 defines no plane and leaves the point unchanged.
    void ProjectPointToPlane(const CMorvek3DVertex& origin, const CMorvek3DVertex& normal);
    // This point transformed by matrix, then its signed distance to the plane through origin with the given
    // normal, positive on the side the normal points to; 0 for a normal shorter than 1e-9.
    double ComputeDistanceToPlane(const CMorvek3DVertex& origin, const CMorvek3DVertex& normal,
                                  const CMorvekMatrix& matrix) const;
    // The same distance for this point as it stands, without a matrix (for points already placed).
    double DistanceToPlane(const CMorvek3DVertex& origin, const CMorvek3DVertex& normal) const;

    // Exact comparison; the order is lexicographic on x, y, z.
    bool operator==(const CMorvek3DVertex& other) const;
    bool operator!=(const CMorvek3DVertex& other) const;
    bool operator<(const CMorvek3DVertex& other) const;
    bool operator<=(const CMorvek3DVertex& other) const;
    bool operator>(const CMorvek3DVertex& other) const;
    bool operator>=(const CMorvek3DVertex& other) const;

    // "X", "Y", "Z" of kind double; for_change is not used.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;
    // Three doubles x, y, z, without a properties record. False at the first archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;

private:
    explicit CMorvek3DVertex(const CMorvekPoint3& point);

    CMorvekPoint3 m_point;
};

} // namespace Morvek
