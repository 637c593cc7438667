#pragma once

#include "CameraChecks.h"

#include "foundation/CMorvekID.h"
#include "scenegraph/CMorvekSectionPlane.h"
#include "scenegraph/SceneGraphTest.h"
#include "viewing/CMorvekCamera.h"

#include <gtest/gtest.h>

namespace Morvek
{

// Scene graphs with cameras: a fresh container with one initialised document, and builders of cameras, section
// planes and cameras made as the document reader makes them.
class CameraNodeTest : public SceneGraphTest
{
protected:
    // A new camera of the test document under parent (none when null).
    CMorvekCamera* Camera(CMorvekSceneNode* parent = nullptr) const
    {
        CMorvekCamera* camera = CMorvekCamera::Create(m_document);
        camera->SetParent(parent);
        return camera;
    }

    // A camera made while a file is read, as the reader makes the one it then fills.
    CMorvekCamera* CameraForReading() const
    {
        CMorvekID::SetReadingMvkFile(true);
        CMorvekCamera* camera = CMorvekCamera::Create(m_document);
        CMorvekID::SetReadingMvkFile(false);
        return camera;
    }

    // A section plane under parent, its unit square scaled by size about its centre at the point.
    CMorvekSectionPlane* Plane(CMorvekSceneNode* parent, const CMorvek3DVertex& centre, double size = 1) const
    {
        CMorvekSectionPlane* plane = CMorvekSectionPlane::Create(m_document);
        plane->SetParent(parent);
        Place(plane, CMorvekMatrix::CreateTranslation(centre.X(), centre.Y(), centre.Z()) *
                         CMorvekMatrix::CreateScalling(size, size, size));
        return plane;
    }

    static void ExpectNear(const CMorvek3DVertex& actual, double x, double y, double z, double tolerance = 1e-12)
    {
        Testing::ExpectNear(actual, x, y, z, tolerance);
    }

    static void ExpectNear(const CMorvekMatrix& actual, const CMorvekMatrix& expected, double tolerance = 1e-12)
    {
        for (int k = 0; k < 16; ++k)
        {
            EXPECT_NEAR(actual.M(k), expected.M(k), tolerance) << "element " << k;
        }
    }
};

} // namespace Morvek
