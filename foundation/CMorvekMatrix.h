#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekXform.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekBoundingBox;

// A 4x4 transform of doubles, row-major, acting on column vectors: the translation is the last column and
// A * B applies B first. Angles are in radians. The 16 values are held inline.
class MORVEK_EXPORT CMorvekMatrix
{
public:
    // The structures of the decomposition routines.
    struct Matrix4Struct
    {
        double element[4][4];
    };
    struct Vector4
    {
        double x, y, z, w;
    };
    struct Point3Struct
    {
        double x, y, z;
    };

    // The identity.
    CMorvekMatrix() = default;
    // 16 values row by row: argument k goes to m[k / 4][k % 4].
    CMorvekMatrix(double m00, double m01, double m02, double m03, double m10, double m11, double m12, double m13,
                  double m20, double m21, double m22, double m23, double m30, double m31, double m32, double m33);
    // Trivial, so that the lists of matrices a scene is flattened into grow and copy as plain memory.
    CMorvekMatrix(const CMorvekMatrix& other) = default;
    CMorvekMatrix& operator=(const CMorvekMatrix& other) = default;
    ~CMorvekMatrix() = default;

    // Every diagonal element within 1e-9 of 1 and every other within 1e-9 of 0, bounds included. The one test
    // by which the library skips a matrix as the identity.
    bool IsIdentity() const;
    void ResetToIdentity();
    // The element, writable even through a const matrix; row and column 0..3.
    double& M(int row, int column) const { return m_xform.m[row][column]; }
    // m[k / 4][k % 4]; k 0..15.
    double& M(int k) const { return m_xform.m[k / 4][k % 4]; }
    const CMorvekXform& Xform() const { return m_xform; }
    // m[k / 4][k % 4] = values[k] for the 16 values (row order).
    void Load(const double* values);
    // m[k % 4][k / 4] = values[k] for the 16 values (column order).
    void LoadTranspose(const double* values);
    // Replaces the whole matrix by the pure translation; what it held before is lost.
    void Translation(double x, double y, double z);
    void Translation(const CMorvek3DVertex& t);

    // Exact comparison of the 16 values; a NaN makes two matrices unequal.
    bool operator==(const CMorvekMatrix& other) const;
    bool operator!=(const CMorvekMatrix& other) const;

    // 16 doubles row by row. False at the first archive failure; the elements read before it stay written.
    bool WriteIntoArchive(CMorvekArchiveBase* archive);
    bool ReadFromArchive(CMorvekArchiveBase* archive);

    // this * other; when other is the identity (IsIdentity) the result is an exact copy of this.
    CMorvekMatrix operator*(const CMorvekMatrix& other) const;
    CMorvekMatrix& operator*=(const CMorvekMatrix& other);
    // The inverse, without a rank check. A singular matrix gives finite numbers (see CMorvekXform::Inverse).
    CMorvekMatrix Inverse() const;
    // The same as Inverse.
    CMorvekMatrix LeftInverse() const;
    CMorvekMatrix Transpose() const;
    // Divides the matrix by m[3][3]: nothing when it is 1, a factor 1e9 when it lies strictly within 1e-9 of 0.
    void Normalize();
    // The determinant is negative.
    bool HasMirror() const;
    // The unit axes, transformed as points from the transformed origin, differ in squared length by more than
    // 0.001 (x against y, x against z).
    bool HasNonUniformScale() const;
    // Splits the matrix into scale, shear (xy, xz, yz), rotation angles, translation and w. False, with the
    // outputs untouched, when an output is null, when m[3][3] is 0 or the upper 3x3 is singular.
    bool DecomposeMatrix(CMorvek3DVertex* scale, CMorvek3DVertex* shear, CMorvek3DVertex* rotation,
                         CMorvek3DVertex* translation, double* w);
    // Replaces this matrix by S(size / L) * T(point - centre) with L the box's longest extent (at least 1e-9):
    // the centre lands on s * point. An invalid box gives the identity.
    void BuildTransformMatrix(CMorvekBoundingBox* box, double size, CMorvek3DVertex& point);

    static CMorvekMatrix CreateRotaionAroundX(double angle);
    static CMorvekMatrix CreateRotaionAroundY(double angle);
    static CMorvekMatrix CreateRotaionAroundZ(double angle);
    static CMorvekMatrix CreateTranslation(double x, double y, double z);
    static CMorvekMatrix CreateScalling(double x, double y, double z);
    static CMorvekMatrix CreateShearingXY(double s);
    static CMorvekMatrix CreateShearingXZ(double s);
    static CMorvekMatrix CreateShearingYX(double s);
    static CMorvekMatrix CreateShearingYZ(double s);
    static CMorvekMatrix CreateShearingZX(double s);
    static CMorvekMatrix CreateShearingZY(double s);
    // Rotation by angle about the axis (x, y, z) through the origin; a zero axis gives the identity.
    static CMorvekMatrix DefineByRotation(double angle, double x, double y, double z);
    // The rotation about the origin turning direction from onto direction to; a zero direction gives the identity.
    static CMorvekMatrix CreateRotation(CMorvek3DVertex from, CMorvek3DVertex to);
    // The matrix carrying the source frame (origin, X and Z directions) onto the target frame. keep_x decides which
    // direction of a frame whose X and Z are parallel is replaced, and which one is recomputed.
    static CMorvekMatrix CreateCoordinatesTransform(CMorvek3DVertex target_origin, CMorvek3DVertex target_x,
                                                    CMorvek3DVertex target_z, CMorvek3DVertex source_origin,
                                                    CMorvek3DVertex source_x, CMorvek3DVertex source_z, bool keep_x);

private:
    explicit CMorvekMatrix(const CMorvekXform& xform);

    static double det2x2(double a, double b, double c, double d);
    static double det3x3(double a1, double a2, double a3, double b1, double b2, double b3, double c1, double c2,
                         double c3);
    static double det4x4(double element[4][4]);
    static void adjoint(Matrix4Struct* in, Matrix4Struct* out);
    // out = the adjugate divided by the determinant; the adjugate itself when the determinant is 0.
    static void inverse(Matrix4Struct* in, Matrix4Struct* out);
    static Matrix4Struct* TransposeMatrix4(Matrix4Struct* a, Matrix4Struct* b);
    // Row vector times matrix.
    static Vector4* V4MulPointByMatrix(Vector4* p, Matrix4Struct* m, Vector4* out);
    static double V3SquaredLength(Point3Struct* p);
    static double V3Length(Point3Struct* p);
    static Point3Struct* V3Scale(Point3Struct* p, double length);
    static double V3Dot(Point3Struct* a, Point3Struct* b);
    static Point3Struct* V3Combine(Point3Struct* a, Point3Struct* b, Point3Struct* out, double s, double t);
    static Point3Struct* V3Cross(Point3Struct* a, Point3Struct* b, Point3Struct* out);

    mutable CMorvekXform m_xform;
};

} // namespace Morvek
