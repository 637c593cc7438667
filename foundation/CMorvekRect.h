#pragma once

#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekArchiveBase;

// A rectangle of four doubles: the parallel camera window.
class MORVEK_EXPORT CMorvekRect
{
public:
    // left -1, right 1, top 1, bottom -1.
    CMorvekRect();
    // Note the argument order, which differs from the stored one.
    CMorvekRect(double top, double left, double bottom, double right);

    double Left() const { return m_left; }
    double Right() const { return m_right; }
    double Top() const { return m_top; }
    double Bottom() const { return m_bottom; }

    // (right - left) / (top - bottom) when top - bottom > 1e-9, else 1.
    double AspectRatio() const;

    CMorvekRect operator+(const CMorvekRect& other) const;
    CMorvekRect operator-(const CMorvekRect& other) const;
    // Every component within 1e-9 (strictly).
    bool operator==(const CMorvekRect& other) const;
    bool operator!=(const CMorvekRect& other) const;

    // Four doubles left, right, top, bottom. False at the first archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive);
    bool ReadFromArchive(CMorvekArchiveBase* archive);

private:
    double m_left;
    double m_right;
    double m_top;
    double m_bottom;
};

} // namespace Morvek
