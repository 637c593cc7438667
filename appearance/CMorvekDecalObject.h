#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekPtr.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekHelper.h"

#include <array>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekColor;

// A 3D object that stands for a decal placed on other objects: beside its geometry it keeps a centre and four
// corners (each a point with a normal, in the object's own frame), the two vectors of a projection plane, a few
// values and the identifiers of the entities it refers to. Each corner and the centre, once set, is marked by a 3D
// point helper in the node's own helper list (white for corners, red for the centre). The library derives nothing
// from the corners; whoever places one may have the process's event watcher told.
//
// The helpers belong to the node's list; the object holds counted references to the five it marks, so that none
// outlives a list that a read rebuilt. There is no Create: a document makes its default decal object and one per
// record it reads, each constructed empty and then stored. A copy of a scene tree holds a plain 3D object in its
// place.
class MORVEK_EXPORT CMorvekDecalObject : public CMorvek3DObject
{
public:
    // Centre direction (0, 0, 1), every other point and normal at (0, 0, 0), nothing set, no helpers; the three
    // values and the margin 1.0, the extent 0.0, the last value 1.0. Fresh: helpers it places get a last flag
    // of false. Not stored.
    CMorvekDecalObject();
    // Copies every field; the marks take the copy's own helpers at the same positions of its list.
    CMorvekDecalObject(const CMorvekDecalObject& other);
    CMorvekDecalObject& operator=(const CMorvekDecalObject& other);
    // The helpers stay in the node's list.
    ~CMorvekDecalObject() override;
    // Whoever constructs a decal object files it in a document this way, which then owns it.
    using CMorvekEntity::Store;

    // The 3D-object record; the centre point and direction; the right vector, then the up vector; the three values
    // and the margin; the count of the referenced identifiers that are not null, then those; the extent, the last
    // value, the option flag; the centre-set flag, the four corner points, the four corner normals and the four
    // corner-set flags. False at the first archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    // Reads that record, the set flags, corner points and normals only from files after version 10067, appending
    // the identifiers read. Then the object is no longer fresh: the node's helpers 0 to 3 mark corners 0 to 3 and
    // helper 4 the centre (by list position, whatever their shape), and every corner and the centre is placed in
    // its own frame without announcement, so all are set afterwards (missing helpers are added). Stored set flags
    // are read and not used. False at the first archive failure, keeping what was read and placing nothing; the
    // marks hold no helper then. The object's own record put back after a refused read (CMorvekEntity's rule) only
    // gives the marks their helpers again, leaving the object as it was.
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // ENTITY_DECAL_OBJECT.
    enumEntityType EntityType() const override;
    // "Decal", as a decal's.
    CMorvekString EntityTypeName() const override;

    // Places corner index (0 to 3; any other index does nothing at all). Without in_local_space the point and normal
    // are world values, brought into the object's frame by the inverse of its world matrix (the normal as a
    // direction, normalised). A corner without helper gets a new 3D point helper of size 5.0; a 3D point helper
    // moves to the point and turns white; every helper's last flag becomes "not fresh". The corner is then set,
    // and with notify the event watcher is told, last.
    virtual void SetCornerPoint(CMorvek3DVertex point, CMorvek3DVertex normal, int index, bool notify,
                                bool in_local_space);
    // Places the centre as SetCornerPoint places a corner, its 3D point helper turning red.
    virtual void SetCenterPoint(CMorvek3DVertex point, CMorvek3DVertex normal, bool notify, bool in_local_space);
    // Index -1 is the centre, 0 to 3 the corners; other indexes give (0, 0, 0) or false.
    virtual CMorvek3DVertex CornerPoint(int index) const;
    virtual CMorvek3DVertex CornerNormal(int index) const;
    virtual bool IsCornerSet(int index) const;
    virtual double Extent() const;
    virtual void SetExtent(double extent);
    // Copies the coordinates of both vectors as given.
    virtual void SetProjectionPlane(CMorvek3DVertex up, CMorvek3DVertex right);
    virtual void SetMargin(double margin);

    // The entities the object refers to, kept in the order added, duplicates included, and archived only; null
    // identifiers are not written.
    void AddReferencedID(const CMorvekID& id);
    const std::vector<CMorvekID>& ReferencedIDs() const { return m_referencedIDs; }

private:
    // A corner or the centre.
    struct Mark
    {
        CMorvek3DVertex point;
        CMorvek3DVertex normal;
        CMorvekPtr<CMorvekHelper> helper;
        bool set = false;
    };
    static constexpr int kCentre = 4;

    // Index -1 the centre, 0 to 3 the corners; null for any other.
    const Mark* MarkAt(int index) const;

    void Place(int mark, CMorvek3DVertex point, CMorvek3DVertex normal, const CMorvekColor& color, bool notify,
               bool in_local_space);
    // Every field but the helpers, which are the list's own at the positions of other's.
    void CopyFieldsFrom(const CMorvekDecalObject& other);
    void ReleaseMarks();
    // The corner points, then the corner normals, as the record holds them.
    std::array<CMorvek3DVertex*, 8> CornerVertices();

    std::array<Mark, 5> m_marks;
    CMorvek3DVertex m_rightVector;
    CMorvek3DVertex m_upVector;
    std::array<double, 3> m_values;
    double m_margin;
    std::vector<CMorvekID> m_referencedIDs;
    double m_extent;
    double m_lastValue;
    bool m_option;
    bool m_fresh;
};

} // namespace Morvek
