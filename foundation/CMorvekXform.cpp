/*
 * Builds and combines 4x4 transforms that act on column vectors, with the translation in the last
 * column. Both rotation builders reduce their input to a unit axis with a sine and cosine and
 * share one formula; input without a usable direction gives a default transform instead of an
 * error. The determinant and the inverse each eliminate on local copies, so the operations leave
 * their operands unchanged and return new values.
 */
#include "foundation/CMorvekXform.h"

#include <cmath>
#include <utility>

namespace Morvek
{

namespace
{

// How far a length may be from 1 before a direction is rescaled.
constexpr double kUnitLengthTolerance = 1.490116119385e-8;

// Unitizes a direction whose length is not 1 within the tolerance; false for a zero direction.
bool UnitizeDirection(CMorvekPoint3& direction)
{
    const double length = direction.Length();
    // Written as a negated comparison so that a NaN length is rejected too; an infinite length
    // would scale the direction to zero or NaN.
    if (!(length > 0.0) || !std::isfinite(length))
    {
        return false;
    }
    // A direction already close enough to unit length keeps its exact components, free of further
    // rounding.
    if (std::fabs(length - 1.0) > kUnitLengthTolerance)
    {
        direction = direction * (1.0 / length);
    }
    return true;
}

// Rodrigues' formula for a unit axis, from the sine and cosine of the angle.
CMorvekXform RotationAboutUnitAxis(double sine, double cosine, const CMorvekPoint3& axis)
{
    // Fills just the upper 3x3 block and relies on the default constructor for an identity fourth
    // row and column. With axis (0, 0, 1), sine 1 and cosine 0, m[0][1] is -1 and m[1][0] is 1, so
    // x turns to y.
    const double one_minus_cosine = 1.0 - cosine;
    CMorvekXform result;
    result.m[0][0] = cosine + one_minus_cosine * axis.x * axis.x;
    result.m[0][1] = one_minus_cosine * axis.x * axis.y - sine * axis.z;
    result.m[0][2] = one_minus_cosine * axis.x * axis.z + sine * axis.y;
    result.m[1][0] = one_minus_cosine * axis.y * axis.x + sine * axis.z;
    result.m[1][1] = cosine + one_minus_cosine * axis.y * axis.y;
    result.m[1][2] = one_minus_cosine * axis.y * axis.z - sine * axis.x;
    result.m[2][0] = one_minus_cosine * axis.z * axis.x - sine * axis.y;
    result.m[2][1] = one_minus_cosine * axis.z * axis.y + sine * axis.x;
    result.m[2][2] = cosine + one_minus_cosine * axis.z * axis.z;
    return result;
}

// A unit vector perpendicular to the unit vector given: crossed with the coordinate axis it is least aligned with.
CMorvekPoint3 PerpendicularUnit(const CMorvekPoint3& unit)
{
    // The smallest component of a unit vector is at most 1/sqrt(3), so the cross product is at
    // least about 0.816 long and dividing by its length is well conditioned. For (0, 0, 1) the tie
    // between x and y goes to x, and the result is (0, 1, 0).
    const double ax = std::fabs(unit.x);
    const double ay = std::fabs(unit.y);
    const double az = std::fabs(unit.z);
    CMorvekPoint3 axis{0.0, 0.0, 1.0};
    if (ax <= ay && ax <= az)
    {
        axis = {1.0, 0.0, 0.0};
    }
    else if (ay <= az)
    {
        axis = {0.0, 1.0, 0.0};
    }
    const CMorvekPoint3 perpendicular = unit.Cross(axis);
    return perpendicular * (1.0 / perpendicular.Length());
}

} // namespace

// The tolerance is inclusive and applies to each element separately; 0 demands an exact identity.
bool CMorvekXform::IsIdentity(double tolerance) const
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const double expected = row == column ? 1.0 : 0.0;
            // Written so that a NaN element fails the test.
            if (!(std::fabs(m[row][column] - expected) <= tolerance))
            {
                return false;
            }
        }
    }
    return true;
}

CMorvekXform CMorvekXform::Translation(double x, double y, double z)
{
    CMorvekXform result;
    result.m[0][3] = x;
    result.m[1][3] = y;
    result.m[2][3] = z;
    return result;
}

// The angle is in radians and the axis may have any positive finite length; otherwise the angle is
// ignored and a default transform is returned.
CMorvekXform CMorvekXform::Rotation(double angle, CMorvekPoint3 axis)
{
    const double length = axis.Length();
    if (!(length > 0.0) || !std::isfinite(length))
    {
        return CMorvekXform();
    }
    return RotationAboutUnitAxis(std::sin(angle), std::cos(angle), axis * (1.0 / length));
}

CMorvekXform CMorvekXform::Rotation(CMorvekPoint3 from, CMorvekPoint3 to)
{
    // The parameters are copies, so unitizing them in place does not touch the caller's vectors.
    if (!UnitizeDirection(from) || !UnitizeDirection(to))
    {
        return CMorvekXform();
    }
    const CMorvekPoint3 axis = from.Cross(to);
    const double sine = axis.Length();
    const double cosine = from.Dot(to);
    // Parallel directions leave no cross product to serve as axis. The same direction needs no
    // turn; opposite ones need a half turn, for which any perpendicular axis will do.
    if (sine <= 0.0)
    {
        if (cosine >= 0.0)
        {
            return CMorvekXform();
        }
        return RotationAboutUnitAxis(0.0, -1.0, PerpendicularUnit(from));
    }
    // sine and cosine carry the same factor |from| |to|, which is 1 within the tolerance.
    const double scale = 1.0 / std::hypot(sine, cosine);
    // The cross product's length is the sine, so dividing by it gives the unit axis. From (1, 0,
    // 0) to (0, 1, 0) the axis is (0, 0, 1) with sine 1 and cosine 0, a quarter turn.
    return RotationAboutUnitAxis(sine * scale, cosine * scale, axis * (1.0 / sine));
}

// The product applies other first, then this transform. It is gathered in a separate result, so a
// transform can be multiplied by itself.
CMorvekXform CMorvekXform::operator*(const CMorvekXform& other) const
{
    CMorvekXform result;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            result.m[row][column] = m[row][0] * other.m[0][column] + m[row][1] * other.m[1][column] +
                                    m[row][2] * other.m[2][column] + m[row][3] * other.m[3][column];
        }
    }
    return result;
}

CMorvekXform CMorvekXform::Transpose() const
{
    CMorvekXform result;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            result.m[row][column] = m[column][row];
        }
    }
    return result;
}

double CMorvekXform::Determinant() const
{
    // Gaussian elimination with partial pivoting; each row swap flips the sign.
    double a[4][4];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            a[row][column] = m[row][column];
        }
    }
    double determinant = 1.0;
    for (int k = 0; k < 4; ++k)
    {
        int pivot_row = k;
        for (int row = k + 1; row < 4; ++row)
        {
            // Taking the largest element as pivot keeps the elimination factors at most 1 in size,
            // which limits rounding growth.
            if (std::fabs(a[row][k]) > std::fabs(a[pivot_row][k]))
            {
                pivot_row = row;
            }
        }
        // With no nonzero pivot left in the column the matrix is singular; returning here also
        // avoids dividing by zero below.
        if (a[pivot_row][k] == 0.0)
        {
            return 0.0;
        }
        if (pivot_row != k)
        {
            std::swap(a[pivot_row], a[k]);
            determinant = -determinant;
        }
        determinant *= a[k][k];
        for (int row = k + 1; row < 4; ++row)
        {
            // The factor is taken before the inner loop, which overwrites a[row][k]. Columns left
            // of k are already cleared and can be skipped.
            const double factor = a[row][k] / a[k][k];
            for (int column = k; column < 4; ++column)
            {
                a[row][column] -= factor * a[k][column];
            }
        }
    }
    return determinant;
}

CMorvekXform CMorvekXform::Inverse(bool* invertible) const
{
    // Eliminates on [A | E] without moving rows: each step picks the largest remaining element (p, q), scales row p
    // to make it 1 and clears column q everywhere else. After all steps E * A is the permutation P with P[p][q] = 1,
    // so the inverse is P^T * E: row q of the inverse is row p of E.
    double a[4][4];
    double e[4][4];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            a[row][column] = m[row][column];
            e[row][column] = row == column ? 1.0 : 0.0;
        }
    }
    bool row_used[4] = {false, false, false, false};
    bool column_used[4] = {false, false, false, false};
    // Records which row supplied the pivot of each column; -1 marks a column that never got one.
    int pivot_row_of_column[4] = {-1, -1, -1, -1};
    int step = 0;
    for (; step < 4; ++step)
    {
        int p = -1;
        int q = -1;
        double largest = 0.0;
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4 && !row_used[row]; ++column)
            {
                if (!column_used[column] && std::fabs(a[row][column]) > largest)
                {
                    largest = std::fabs(a[row][column]);
                    p = row;
                    q = column;
                }
            }
        }
        // Tests p before indexing. A pivot so small that its reciprocal overflows ends the
        // elimination just as an all-zero remainder does.
        const double reciprocal = p < 0 ? 0.0 : 1.0 / a[p][q];
        if (p < 0 || !std::isfinite(reciprocal))
        {
            break;
        }
        row_used[p] = true;
        column_used[q] = true;
        pivot_row_of_column[q] = p;
        for (int column = 0; column < 4; ++column)
        {
            a[p][column] *= reciprocal;
            e[p][column] *= reciprocal;
        }
        for (int row = 0; row < 4; ++row)
        {
            const double factor = a[row][q];
            // The pivot row must not be subtracted from itself, or it would become zero; a zero
            // factor would change nothing.
            if (row == p || factor == 0.0)
            {
                continue;
            }
            for (int column = 0; column < 4; ++column)
            {
                a[row][column] -= factor * a[p][column];
                e[row][column] -= factor * e[p][column];
            }
        }
    }
    if (invertible != nullptr)
    {
        *invertible = step == 4;
    }
    CMorvekXform result;
    for (int q = 0; q < 4; ++q)
    {
        // Undoes the pivot order. For a translation by 5 in x, the first pivot is the 5 at (0, 3)
        // and the last is at (3, 0), so row 0 of the inverse comes from e[3], which is (1, 0, 0,
        // -5).
        const int p = pivot_row_of_column[q];
        for (int column = 0; column < 4; ++column)
        {
            // When elimination stopped early, rows without a pivot are zero and the result is no
            // true inverse, so callers need the invertible flag to tell.
            result.m[q][column] = p < 0 ? 0.0 : e[p][column];
        }
    }
    return result;
}

} // namespace Morvek
