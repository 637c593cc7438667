/*
 * Declares a small value type of two doubles with componentwise arithmetic and its own archive
 * record. It holds no pointers, so the implicit copy operations are enough.
 */
#pragma once

#include "foundation/MorvekExport.h"

namespace Morvek
{

// The archive appears here only as a pointer, so its header is left to the implementation.
class CMorvekArchiveBase;

// A (u, v) pair.
class MORVEK_EXPORT CMorvekTextureCoordinate
{
public:
    // Starts at (0, 0).
    CMorvekTextureCoordinate();
    CMorvekTextureCoordinate(double u, double v);

    double U() const { return m_u; }
    double V() const { return m_v; }
    void SetU(double u) { m_u = u; }
    void SetV(double v) { m_v = v; }
    void SetUV(double u, double v);

    CMorvekTextureCoordinate operator+(const CMorvekTextureCoordinate& other) const;
    CMorvekTextureCoordinate operator-(const CMorvekTextureCoordinate& other) const;
    CMorvekTextureCoordinate& operator+=(const CMorvekTextureCoordinate& other);
    CMorvekTextureCoordinate& operator-=(const CMorvekTextureCoordinate& other);
    // Being a member, it takes the factor on the right, as in c * 2.0.
    CMorvekTextureCoordinate operator*(double factor) const;
    CMorvekTextureCoordinate& operator*=(double factor);

    // Two doubles u, v. False at the first archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive);
    bool ReadFromArchive(CMorvekArchiveBase* archive);

private:
    double m_u;
    double m_v;
};

} // namespace Morvek
