/*
 * Builds, multiplies, inverts, normalizes and takes apart 4x4 transforms whose 16 values sit in
 * m_xform. Products, inverses and transposes are handed to CMorvekXform, while the axis rotation,
 * scaling and shearing factories start from a default identity and overwrite a few elements.
 * DecomposeMatrix instead copies the values into plain structures and runs them through the
 * private static determinant, inverse and vector routines. Products drop a right operand that
 * passes IsIdentity, so its tolerance also affects composed transforms.
 */
#include "foundation/CMorvekMatrix.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekBoundingBox.h"

#include <algorithm>
#include <cmath>

namespace Morvek
{

namespace
{

constexpr double kIdentityTolerance = 1e-9;
constexpr double kNearZeroM33 = 1e-9;
// Equals 1 / kNearZeroM33, so the factor in Normalize does not jump at m33 = 1e-9 and stays finite
// at 0; the two constants must change together.
constexpr double kNearZeroM33Factor = 1e9;
constexpr double kNonUniformScaleTolerance = 0.001;
constexpr double kParallelDot = 0.999999999;
constexpr double kShortestBoxExtent = 1e-9;

// Makes a frame's three directions: a Z parallel to X (by the raw dot product) is replaced by a permutation of
// the other direction, Y = Z x X is normalized when it is not of unit length, the kept direction and Y give the
// third, and Y is computed once more from the final pair.
void CompleteFrame(CMorvek3DVertex& x, CMorvek3DVertex& y, CMorvek3DVertex& z, bool keep_x)
{
    // Parallel directions would make the cross product below vanish. With keep_x and X = (1, 0,
    // 0), Z becomes (0, 1, 0) and Y comes out as (0, 0, -1).
    if (x * z > kParallelDot)
    {
        if (keep_x)
        {
            z.SetXYZ(x.Z(), x.X(), x.Y());
        }
        else
        {
            x.SetXYZ(z.Z(), z.X(), z.Y());
        }
    }
    y = z ^ x;
    if (!y.IsNormalized())
    {
        y.Normalize();
    }
    if (keep_x)
    {
        // The cross product drops the part of Z lying along X: X = (1, 0, 0) and Z = (0.6, 0, 0.8)
        // give Y = (0, 1, 0), then Z = (0, 0, 1). X keeps the length it came with, so the frame is
        // of unit length only if X is.
        z = x ^ y;
    }
    else
    {
        x = y ^ z;
    }
    y = z ^ x;
}

// The matrix whose first three columns are the frame's directions.
CMorvekMatrix FrameMatrix(const CMorvek3DVertex& x, const CMorvek3DVertex& y, const CMorvek3DVertex& z)
{
    return CMorvekMatrix(x.X(), y.X(), z.X(), 0.0, x.Y(), y.Y(), z.Y(), 0.0, x.Z(), y.Z(), z.Z(), 0.0, 0.0, 0.0, 0.0,
                         1.0);
}

CMorvekMatrix ScaledIdentity(double x, double y, double z)
{
    CMorvekMatrix result;
    result.M(0, 0) = x;
    result.M(1, 1) = y;
    result.M(2, 2) = z;
    return result;
}

CMorvekMatrix WithElement(int row, int column, double value)
{
    CMorvekMatrix result;
    result.M(row, column) = value;
    return result;
}

CMorvekMatrix PlaneRotation(int a, int b, double angle)
{
    // Rotation in the plane of axes a and b, turning a towards b.
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    CMorvekMatrix result;
    // The indices a and b must differ, or the four writes would hit one element. For a = 0, b = 1
    // and a quarter turn, column 0 becomes (0, 1, 0) up to rounding, so x lands on y.
    result.M(a, a) = cosine;
    result.M(a, b) = -sine;
    result.M(b, a) = sine;
    result.M(b, b) = cosine;
    return result;
}

} // namespace

CMorvekMatrix::CMorvekMatrix(double m00, double m01, double m02, double m03, double m10, double m11, double m12,
                             double m13, double m20, double m21, double m22, double m23, double m30, double m31,
                             double m32, double m33)
{
    const double values[16] = {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33};
    Load(values);
}

CMorvekMatrix::CMorvekMatrix(const CMorvekXform& xform) : m_xform(xform) {}

bool CMorvekMatrix::IsIdentity() const
{
    return m_xform.IsIdentity(kIdentityTolerance);
}

void CMorvekMatrix::ResetToIdentity()
{
    m_xform = CMorvekXform();
}

void CMorvekMatrix::Load(const double* values)
{
    for (int k = 0; k < 16; ++k)
    {
        // Value 7 goes to m[1][3]. The pointer must give 16 readable doubles.
        m_xform.m[k / 4][k % 4] = values[k];
    }
}

void CMorvekMatrix::LoadTranspose(const double* values)
{
    for (int k = 0; k < 16; ++k)
    {
        // Row and column change places against Load: values 12, 13 and 14 land in the translation
        // column, m[0][3] to m[2][3].
        m_xform.m[k % 4][k / 4] = values[k];
    }
}

void CMorvekMatrix::Translation(double x, double y, double z)
{
    m_xform = CMorvekXform::Translation(x, y, z);
}

void CMorvekMatrix::Translation(const CMorvek3DVertex& t)
{
    Translation(t.X(), t.Y(), t.Z());
}

bool CMorvekMatrix::operator==(const CMorvekMatrix& other) const
{
    for (int k = 0; k < 16; ++k)
    {
        // No tolerance here, unlike IsIdentity: 0.0 equals -0.0, and a matrix holding a NaN is
        // unequal even to itself.
        if (!(M(k) == other.M(k)))
        {
            return false;
        }
    }
    return true;
}

bool CMorvekMatrix::operator!=(const CMorvekMatrix& other) const
{
    return !(*this == other);
}

bool CMorvekMatrix::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    for (int k = 0; k < 16; ++k)
    {
        // The order of k is the stored layout, so ReadFromArchive has to walk the elements in the
        // same order.
        if (!archive->WriteDouble(M(k)))
        {
            return false;
        }
    }
    return true;
}

bool CMorvekMatrix::ReadFromArchive(CMorvekArchiveBase* archive)
{
    for (int k = 0; k < 16; ++k)
    {
        // M(k) refers into m_xform, so the read goes straight into the live matrix: a failure at k
        // = 5 leaves elements 0 to 4 new and those from 6 on old. A caller that needs the old
        // transform after a failure must copy it first.
        if (!archive->ReadDouble(M(k)))
        {
            return false;
        }
    }
    return true;
}

CMorvekMatrix CMorvekMatrix::operator*(const CMorvekMatrix& other) const
{
    // Only the right operand is tested; an identity on the left goes through the full product. The
    // shortcut avoids rounding, but also drops an operand merely close to the identity, such as a
    // translation by 1e-10, however often it is applied.
    if (other.IsIdentity())
    {
        return *this;
    }
    return CMorvekMatrix(m_xform * other.m_xform);
}

CMorvekMatrix& CMorvekMatrix::operator*=(const CMorvekMatrix& other)
{
    // The same test as in operator*, so a *= b and a = a * b agree.
    if (!other.IsIdentity())
    {
        m_xform = m_xform * other.m_xform;
    }
    return *this;
}

CMorvekMatrix CMorvekMatrix::Inverse() const
{
    return CMorvekMatrix(m_xform.Inverse());
}

CMorvekMatrix CMorvekMatrix::LeftInverse() const
{
    // For a square matrix that has an inverse, the left and right inverses are the same.
    return Inverse();
}

CMorvekMatrix CMorvekMatrix::Transpose() const
{
    return CMorvekMatrix(m_xform.Transpose());
}

void CMorvekMatrix::Normalize()
{
    const double m33 = m_xform.m[3][3];
    if (m33 == 1.0)
    {
        return;
    }
    // Fixed before the loop, which also overwrites m[3][3]. With m33 = 2 the factor is 0.5 and the
    // last element becomes 1.
    const double factor = (m33 > -kNearZeroM33 && m33 < kNearZeroM33) ? kNearZeroM33Factor : 1.0 / m33;
    for (int k = 0; k < 16; ++k)
    {
        M(k) *= factor;
    }
}

bool CMorvekMatrix::HasMirror() const
{
    // An odd number of mirrored axes makes the determinant negative: scaling by (-1, 1, 1) does,
    // while (-1, -1, 1) is a half turn and does not.
    return m_xform.Determinant() < 0.0;
}

bool CMorvekMatrix::HasNonUniformScale() const
{
    CMorvek3DVertex origin(0.0, 0.0, 0.0);
    CMorvek3DVertex x_axis(1.0, 0.0, 0.0);
    CMorvek3DVertex y_axis(0.0, 1.0, 0.0);
    CMorvek3DVertex z_axis(0.0, 0.0, 1.0);
    origin.ModifyByTransform(*this);
    x_axis.ModifyByTransform(*this);
    y_axis.ModifyByTransform(*this);
    z_axis.ModifyByTransform(*this);
    // Subtracting the moved origin removes the translation. A shear counts too:
    // CreateShearingXY(1) gives squared lengths 1, 2 and 1, so the answer is true.
    const double a = (x_axis - origin).Length2();
    const double b = (y_axis - origin).Length2();
    const double c = (z_axis - origin).Length2();
    return std::fabs(a - b) > kNonUniformScaleTolerance || std::fabs(a - c) > kNonUniformScaleTolerance;
}

bool CMorvekMatrix::DecomposeMatrix(CMorvek3DVertex* scale, CMorvek3DVertex* shear, CMorvek3DVertex* rotation,
                                    CMorvek3DVertex* translation, double* w)
{
    if (scale == nullptr || shear == nullptr || rotation == nullptr || translation == nullptr || w == nullptr)
    {
        return false;
    }
    const double m33 = m_xform.m[3][3];
    if (m33 == 0.0)
    {
        return false;
    }
    // Division by m33 makes the last element 1, as the steps below expect; the matrix itself is
    // not changed.
    Matrix4Struct normalized;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            normalized.element[row][column] = m_xform.m[row][column] / m33;
        }
    }
    // The perspective partition of the decomposition is this class's translation column.
    Matrix4Struct linear = normalized;
    // With 0, 0, 0, 1 as last column, the 4x4 determinant equals that of the upper 3x3 whatever
    // the bottom row holds, so the test below concerns the linear part alone.
    linear.element[0][3] = 0.0;
    linear.element[1][3] = 0.0;
    linear.element[2][3] = 0.0;
    linear.element[3][3] = 1.0;
    if (det4x4(linear.element) == 0.0)
    {
        return false;
    }

    Vector4 solution{0.0, 0.0, 0.0, 0.0};
    // Without a translation the solution stays zero and w comes out as 0; with one, and a bottom
    // row of zeros, w comes out as 1.
    if (normalized.element[0][3] != 0.0 || normalized.element[1][3] != 0.0 || normalized.element[2][3] != 0.0)
    {
        Vector4 right_side{normalized.element[0][3], normalized.element[1][3], normalized.element[2][3],
                           normalized.element[3][3]};
        Matrix4Struct inverse_linear;
        Matrix4Struct transposed_inverse;
        inverse(&linear, &inverse_linear);
        TransposeMatrix4(&inverse_linear, &transposed_inverse);
        // A row vector times the transposed inverse is the inverse times a column, so this solves
        // linear * solution = right_side. The result is the translation applied before the linear
        // part: a scale by 2 with last column (4, 0, 0, 1) gives (2, 0, 0, 1).
        V4MulPointByMatrix(&right_side, &transposed_inverse, &solution);
    }
    const double translation_w = solution.w;
    // The decomposition's translation row is this class's bottom row.
    Point3Struct moved{solution.x + normalized.element[3][0], solution.y + normalized.element[3][1],
                       solution.z + normalized.element[3][2]};

    // The rows are made orthonormal one after another, and what is taken out becomes scale and
    // shear. The upper 3x3 then equals S * K * R, with S the scales, R the remaining rows and K
    // the identity plus the shears at [1][0], [2][0] and [2][1].
    Point3Struct rows[3];
    for (int row = 0; row < 3; ++row)
    {
        rows[row] = {normalized.element[row][0], normalized.element[row][1], normalized.element[row][2]};
    }
    Point3Struct scales{0.0, 0.0, 0.0};
    Point3Struct shears{0.0, 0.0, 0.0};
    scales.x = V3Length(&rows[0]);
    V3Scale(&rows[0], 1.0);
    // Row 0 must have unit length before this dot product. Rows (2, 0, 0) and (1, 4, 0) give scale
    // x = 2, a dot product of 1, a remainder (0, 4, 0) with scale y = 4, and a final shear of 1 /
    // 4 = 0.25.
    shears.x = V3Dot(&rows[0], &rows[1]);
    V3Combine(&rows[1], &rows[0], &rows[1], 1.0, -shears.x);
    scales.y = V3Length(&rows[1]);
    V3Scale(&rows[1], 1.0);
    shears.x /= scales.y;
    // Row 2 loses its parts along both finished rows before its length is taken, otherwise scale z
    // would include the shear.
    shears.y = V3Dot(&rows[0], &rows[2]);
    V3Combine(&rows[2], &rows[0], &rows[2], 1.0, -shears.y);
    shears.z = V3Dot(&rows[1], &rows[2]);
    V3Combine(&rows[2], &rows[1], &rows[2], 1.0, -shears.z);
    scales.z = V3Length(&rows[2]);
    V3Scale(&rows[2], 1.0);
    shears.y /= scales.z;
    shears.z /= scales.z;

    Point3Struct normal_of_last_two;
    V3Cross(&rows[1], &rows[2], &normal_of_last_two);
    // For orthonormal rows this product is near 1 or -1, and -1 means a mirror, which no angles
    // can express. Negating scales and rows together keeps their product: a scale of (-1, 1, 1)
    // comes out as (-1, -1, -1) with a half turn about x.
    if (V3Dot(&rows[0], &normal_of_last_two) < 0.0)
    {
        scales = {-scales.x, -scales.y, -scales.z};
        for (Point3Struct& row : rows)
        {
            row = {-row.x, -row.y, -row.z};
        }
    }

    // Rounding can push the element just beyond 1 near a quarter turn about y.
    const double angle_y = std::asin(std::clamp(-rows[0].z, -1.0, 1.0));
    double angle_x = 0.0;
    double angle_z = 0.0;
    if (std::cos(angle_y) != 0.0)
    {
        // Both arguments carry the same positive factor cos(angle_y), which atan2 cancels without
        // losing the quadrant.
        angle_x = std::atan2(rows[1].z, rows[2].z);
        angle_z = std::atan2(rows[0].y, rows[0].x);
    }
    else
    {
        angle_x = std::atan2(-rows[2].x, rows[1].y);
    }

    // The outputs are written only here, after the last return of false.
    scale->SetXYZ(scales.x, scales.y, scales.z);
    shear->SetXYZ(shears.x, shears.y, shears.z);
    // The negation gives the angles the sign used by the CreateRotaionAround factories: the
    // rotation is Rx * Ry * Rz, z applied first, and a matrix from CreateRotaionAroundY(0.5) gives
    // back 0.5 for y.
    rotation->SetXYZ(-angle_x, -angle_y, -angle_z);
    translation->SetXYZ(moved.x, moved.y, moved.z);
    *w = translation_w;
    return true;
}

void CMorvekMatrix::BuildTransformMatrix(CMorvekBoundingBox* box, double size, CMorvek3DVertex& point)
{
    if (box == nullptr || !box->IsValid())
    {
        ResetToIdentity();
        return;
    }
    // The lower bound keeps the division finite for a box without extent.
    const double longest = std::max(box->LongestDimensionLength(), kShortestBoxExtent);
    const double factor = size / longest;
    // The offset is added before the scaling: centre (2, 2, 2), longest extent 4, size 2 and point
    // (10, 0, 0) give factor 0.5 and offset (8, -2, -2), so the centre lands on (5, 0, 0).
    const CMorvek3DVertex offset = point - box->Center();
    *this = CreateScalling(factor, factor, factor) * CreateTranslation(offset.X(), offset.Y(), offset.Z());
}

CMorvekMatrix CMorvekMatrix::CreateRotaionAroundX(double angle)
{
    return PlaneRotation(1, 2, angle);
}

CMorvekMatrix CMorvekMatrix::CreateRotaionAroundY(double angle)
{
    // The plane runs from z to x, keeping the cycle x, y, z; the order (0, 2) would reverse the
    // sense of the angle.
    return PlaneRotation(2, 0, angle);
}

CMorvekMatrix CMorvekMatrix::CreateRotaionAroundZ(double angle)
{
    return PlaneRotation(0, 1, angle);
}

CMorvekMatrix CMorvekMatrix::CreateTranslation(double x, double y, double z)
{
    return CMorvekMatrix(CMorvekXform::Translation(x, y, z));
}

CMorvekMatrix CMorvekMatrix::CreateScalling(double x, double y, double z)
{
    return ScaledIdentity(x, y, z);
}

// In the six shearing factories the first letter names the coordinate that changes and the second
// the one it is taken from.
CMorvekMatrix CMorvekMatrix::CreateShearingXY(double s)
{
    return WithElement(0, 1, s);
}

CMorvekMatrix CMorvekMatrix::CreateShearingXZ(double s)
{
    return WithElement(0, 2, s);
}

CMorvekMatrix CMorvekMatrix::CreateShearingYX(double s)
{
    return WithElement(1, 0, s);
}

CMorvekMatrix CMorvekMatrix::CreateShearingYZ(double s)
{
    return WithElement(1, 2, s);
}

CMorvekMatrix CMorvekMatrix::CreateShearingZX(double s)
{
    return WithElement(2, 0, s);
}

CMorvekMatrix CMorvekMatrix::CreateShearingZY(double s)
{
    return WithElement(2, 1, s);
}

CMorvekMatrix CMorvekMatrix::DefineByRotation(double angle, double x, double y, double z)
{
    return CMorvekMatrix(CMorvekXform::Rotation(angle, CMorvekPoint3{x, y, z}));
}

CMorvekMatrix CMorvekMatrix::CreateRotation(CMorvek3DVertex from, CMorvek3DVertex to)
{
    return CMorvekMatrix(CMorvekXform::Rotation(from.Point(), to.Point()));
}

CMorvekMatrix CMorvekMatrix::CreateCoordinatesTransform(CMorvek3DVertex target_origin, CMorvek3DVertex target_x,
                                                        CMorvek3DVertex target_z, CMorvek3DVertex source_origin,
                                                        CMorvek3DVertex source_x, CMorvek3DVertex source_z, bool keep_x)
{
    CMorvek3DVertex source_y;
    CMorvek3DVertex target_y;
    // The directions were passed by value, so completing them here leaves the caller's vertices
    // alone.
    CompleteFrame(source_x, source_y, source_z, keep_x);
    CompleteFrame(target_x, target_y, target_z, keep_x);
    const CMorvekMatrix source = CreateTranslation(source_origin.X(), source_origin.Y(), source_origin.Z()) *
                                 FrameMatrix(source_x, source_y, source_z);
    // Read from the right: the inverse of source turns a point into source frame coordinates, and
    // the other two factors place these in the target frame. With equal axes, origins (1, 0, 0)
    // and (5, 0, 0) send (2, 0, 0) to (6, 0, 0).
    return CreateTranslation(target_origin.X(), target_origin.Y(), target_origin.Z()) *
           FrameMatrix(target_x, target_y, target_z) * source.Inverse();
}

double CMorvekMatrix::det2x2(double a, double b, double c, double d)
{
    return a * d - b * c;
}

double CMorvekMatrix::det3x3(double a1, double a2, double a3, double b1, double b2, double b3, double c1, double c2,
                             double c3)
{
    // Each letter is one group of three arguments. Swapping rows and columns does not alter a
    // determinant, so the callers can pass columns as groups.
    return a1 * det2x2(b2, b3, c2, c3) - b1 * det2x2(a2, a3, c2, c3) + c1 * det2x2(a2, a3, b2, b3);
}

double CMorvekMatrix::det4x4(double element[4][4])
{
    // Names as in the cofactor expansion: letters are columns, digits rows.
    const double a1 = element[0][0], b1 = element[0][1], c1 = element[0][2], d1 = element[0][3];
    const double a2 = element[1][0], b2 = element[1][1], c2 = element[1][2], d2 = element[1][3];
    const double a3 = element[2][0], b3 = element[2][1], c3 = element[2][2], d3 = element[2][3];
    const double a4 = element[3][0], b4 = element[3][1], c4 = element[3][2], d4 = element[3][3];
    return a1 * det3x3(b2, b3, b4, c2, c3, c4, d2, d3, d4) - b1 * det3x3(a2, a3, a4, c2, c3, c4, d2, d3, d4) +
           c1 * det3x3(a2, a3, a4, b2, b3, b4, d2, d3, d4) - d1 * det3x3(a2, a3, a4, b2, b3, b4, c2, c3, c4);
}

void CMorvekMatrix::adjoint(Matrix4Struct* in, Matrix4Struct* out)
{
    const double a1 = in->element[0][0], b1 = in->element[0][1], c1 = in->element[0][2], d1 = in->element[0][3];
    const double a2 = in->element[1][0], b2 = in->element[1][1], c2 = in->element[1][2], d2 = in->element[1][3];
    const double a3 = in->element[2][0], b3 = in->element[2][1], c3 = in->element[2][2], d3 = in->element[2][3];
    const double a4 = in->element[3][0], b4 = in->element[3][1], c4 = in->element[3][2], d4 = in->element[3][3];

    // Each entry is the signed minor of the mirrored position: out[1][0] leaves out row 0 and
    // column 1 of in. This built-in transposition makes in * out the determinant times the
    // identity.
    out->element[0][0] = det3x3(b2, b3, b4, c2, c3, c4, d2, d3, d4);
    out->element[1][0] = -det3x3(a2, a3, a4, c2, c3, c4, d2, d3, d4);
    out->element[2][0] = det3x3(a2, a3, a4, b2, b3, b4, d2, d3, d4);
    out->element[3][0] = -det3x3(a2, a3, a4, b2, b3, b4, c2, c3, c4);

    out->element[0][1] = -det3x3(b1, b3, b4, c1, c3, c4, d1, d3, d4);
    out->element[1][1] = det3x3(a1, a3, a4, c1, c3, c4, d1, d3, d4);
    out->element[2][1] = -det3x3(a1, a3, a4, b1, b3, b4, d1, d3, d4);
    out->element[3][1] = det3x3(a1, a3, a4, b1, b3, b4, c1, c3, c4);

    out->element[0][2] = det3x3(b1, b2, b4, c1, c2, c4, d1, d2, d4);
    out->element[1][2] = -det3x3(a1, a2, a4, c1, c2, c4, d1, d2, d4);
    out->element[2][2] = det3x3(a1, a2, a4, b1, b2, b4, d1, d2, d4);
    out->element[3][2] = -det3x3(a1, a2, a4, b1, b2, b4, c1, c2, c4);

    out->element[0][3] = -det3x3(b1, b2, b3, c1, c2, c3, d1, d2, d3);
    out->element[1][3] = det3x3(a1, a2, a3, c1, c2, c3, d1, d2, d3);
    out->element[2][3] = -det3x3(a1, a2, a3, b1, b2, b3, d1, d2, d3);
    out->element[3][3] = det3x3(a1, a2, a3, b1, b2, b3, c1, c2, c3);
}

void CMorvekMatrix::inverse(Matrix4Struct* in, Matrix4Struct* out)
{
    // The determinant is read from in after out has been filled, so the two must be different
    // structures.
    adjoint(in, out);
    // Any determinant but 0 divides: the library's own unit matrices have determinants of 1e-9.
    const double determinant = det4x4(in->element);
    if (determinant == 0.0)
    {
        return;
    }
    for (auto& row : out->element)
    {
        for (double& value : row)
        {
            value /= determinant;
        }
    }
}

CMorvekMatrix::Matrix4Struct* CMorvekMatrix::TransposeMatrix4(Matrix4Struct* a, Matrix4Struct* b)
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            // Both structures must be distinct, since a transpose in place would read elements
            // already overwritten.
            b->element[row][column] = a->element[column][row];
        }
    }
    return b;
}

CMorvekMatrix::Vector4* CMorvekMatrix::V4MulPointByMatrix(Vector4* p, Matrix4Struct* m, Vector4* out)
{
    const auto& e = m->element;
    // out must not be p: its x is written before p->x is read for the next component.
    out->x = p->x * e[0][0] + p->y * e[1][0] + p->z * e[2][0] + p->w * e[3][0];
    out->y = p->x * e[0][1] + p->y * e[1][1] + p->z * e[2][1] + p->w * e[3][1];
    out->z = p->x * e[0][2] + p->y * e[1][2] + p->z * e[2][2] + p->w * e[3][2];
    out->w = p->x * e[0][3] + p->y * e[1][3] + p->z * e[2][3] + p->w * e[3][3];
    return out;
}

double CMorvekMatrix::V3SquaredLength(Point3Struct* p)
{
    return p->x * p->x + p->y * p->y + p->z * p->z;
}

double CMorvekMatrix::V3Length(Point3Struct* p)
{
    return std::sqrt(V3SquaredLength(p));
}

CMorvekMatrix::Point3Struct* CMorvekMatrix::V3Scale(Point3Struct* p, double length)
{
    const double current = V3Length(p);
    // A zero vector has no direction and is left as it is, which avoids a division by zero. (3, 4,
    // 0) scaled to length 1 uses the factor 0.2 and becomes (0.6, 0.8, 0).
    if (current != 0.0)
    {
        const double factor = length / current;
        p->x *= factor;
        p->y *= factor;
        p->z *= factor;
    }
    return p;
}

double CMorvekMatrix::V3Dot(Point3Struct* a, Point3Struct* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

CMorvekMatrix::Point3Struct* CMorvekMatrix::V3Combine(Point3Struct* a, Point3Struct* b, Point3Struct* out, double s,
                                                      double t)
{
    // Each component depends only on the same component of a and b, so out may be one of them, as
    // DecomposeMatrix does.
    out->x = s * a->x + t * b->x;
    out->y = s * a->y + t * b->y;
    out->z = s * a->z + t * b->z;
    return out;
}

CMorvekMatrix::Point3Struct* CMorvekMatrix::V3Cross(Point3Struct* a, Point3Struct* b, Point3Struct* out)
{
    // Built in a temporary because each component needs the other two of both inputs, so out may
    // be a or b.
    const Point3Struct result{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    *out = result;
    return out;
}

} // namespace Morvek
