#pragma once

#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekArchiveBase;

// An RGBA colour of four doubles meant to lie in 0..1; a is the opacity.
class MORVEK_EXPORT CMorvekColor
{
public:
    // (0, 0, 0, 1).
    CMorvekColor();
    // As SetRGBA.
    CMorvekColor(double r, double g, double b, double a);

    // When the largest of r, g, b is above 1, all three are divided by it; an a above 1 becomes 1. Nothing is
    // raised: negative values stay.
    void SetRGBA(double r, double g, double b, double a);
    // Each divided by 255, then as SetRGBA.
    void SetRGBA256(int r, int g, int b, int a);
    // (0, 0, 0, 1).
    void Clear();

    double R() const { return m_r; }
    double G() const { return m_g; }
    double B() const { return m_b; }
    double A() const { return m_a; }
    void SetR(double r) { m_r = r; }
    void SetG(double g) { m_g = g; }
    void SetB(double b) { m_b = b; }
    void SetA(double a) { m_a = a; }

    // Each of the four components: below 0 becomes 0, above 1 becomes 0.9999.
    void EnforceColorLimits();
    // r, g and b times factor, without limits.
    void MultiplyBy(double factor);
    // Lexicographic on r, g, b, a.
    bool operator<(const CMorvekColor& other) const;

    // Four doubles r, g, b, a. False at the first archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive);
    bool ReadFromArchive(CMorvekArchiveBase* archive);

private:
    double m_r;
    double m_g;
    double m_b;
    double m_a;
};

} // namespace Morvek
