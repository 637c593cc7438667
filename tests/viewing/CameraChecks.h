#pragma once

#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekRect.h"
#include "foundation/VertexChecks.h"
#include "support/ArchiveToken.h"
#include "support/TokenArchive.h"
#include "viewing/CMorvekProjectionMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace Morvek::Testing
{

inline double TanOfHalf(double degrees)
{
    return std::tan(degrees * std::numbers::pi / 180.0 * 0.5);
}

inline void ExpectWindow(const CMorvekRect& window, double left, double right, double top, double bottom,
                         double tolerance = 1e-12)
{
    EXPECT_NEAR(window.Left(), left, tolerance);
    EXPECT_NEAR(window.Right(), right, tolerance);
    EXPECT_NEAR(window.Top(), top, tolerance);
    EXPECT_NEAR(window.Bottom(), bottom, tolerance);
}

inline bool IsFinite(const CMorvek3DVertex& v)
{
    return std::isfinite(v.X()) && std::isfinite(v.Y()) && std::isfinite(v.Z());
}

inline bool IsFinite(const CMorvekMatrix& m)
{
    for (int k = 0; k < 16; ++k)
    {
        if (!std::isfinite(m.M(k)))
        {
            return false;
        }
    }
    return true;
}

inline bool IsFinite(const CMorvekRect& r)
{
    return std::isfinite(r.Left()) && std::isfinite(r.Right()) && std::isfinite(r.Top()) && std::isfinite(r.Bottom());
}

// A projection transform as renderers build one: the view frustum of the field of view (degrees) and aspect ratio
// between the near and far planes onto -1..1 in x and y, with w = -z of the view.
inline CMorvekMatrix PerspectiveTransform(double fov, double aspect_ratio, double near_plane, double far_plane)
{
    const double f = 1.0 / TanOfHalf(fov);
    return CMorvekMatrix(f / aspect_ratio, 0, 0, 0, 0, f, 0, 0, 0, 0,
                         (far_plane + near_plane) / (near_plane - far_plane),
                         2 * far_plane * near_plane / (near_plane - far_plane), 0, 0, -1, 0);
}

// The fields of a camera record as a file holds them, each one free to hold what no setter would store.
struct CameraRecord
{
    double up[3] = {0, 1, 0};
    double position[3] = {0, 0, 1};
    double direction[3] = {0, 0, -1};
    double window[4] = {-1, 1, 1, -1}; // left, right, top, bottom
    double aspect_ratio = 4.0 / 3.0;
    double fov = 45;
    uint32_t type = 0;
    double distance = 1;
    bool dof_enabled = false;
    double dof_distance = 5;
    double f_stop = 1.4;

    ArchiveTokens ViewTokens() const
    {
        ArchiveTokens tokens;
        for (const double* vector : {up, position, direction})
        {
            for (int i = 0; i < 3; ++i)
            {
                tokens.push_back(D(vector[i]));
            }
        }
        return tokens;
    }

    ArchiveTokens ProjectionTokens() const
    {
        return {D(window[0]), D(window[1]), D(window[2]), D(window[3]), D(aspect_ratio), D(fov), U(type)};
    }

    // The basic camera's record; the depth-of-field fields only from version 10065.
    ArchiveTokens CameraTokens(bool with_dof = true) const
    {
        ArchiveTokens tokens = ViewTokens();
        const ArchiveTokens projection = ProjectionTokens();
        tokens.insert(tokens.end(), projection.begin(), projection.end());
        tokens.push_back(D(distance));
        if (with_dof)
        {
            tokens.insert(tokens.end(), {B(dof_enabled), D(dof_distance), D(f_stop)});
        }
        return tokens;
    }
};

inline void SetVector(double (&vector)[3], double x, double y, double z)
{
    vector[0] = x;
    vector[1] = y;
    vector[2] = z;
}

inline void SetWindow(CameraRecord& record, double left, double right, double top, double bottom)
{
    record.window[0] = left;
    record.window[1] = right;
    record.window[2] = top;
    record.window[3] = bottom;
}

// The projection of the record, read as a file gives it: with whatever values no setter would store.
inline CMorvekProjectionMatrix ReadProjection(const CameraRecord& record)
{
    TokenArchive archive(record.ProjectionTokens());
    CMorvekProjectionMatrix projection;
    EXPECT_TRUE(projection.ReadFromArchive(&archive));
    return projection;
}

} // namespace Morvek::Testing
