#pragma once

#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransformData.h"
#include "foundation/MorvekExport.h"

#include <memory>
#include <vector>

namespace Morvek
{

class CMorvek3DObject;
class CMorvek3DVertex;
class CMorvekArchiveBase;
class CMorvekDocument;
class CMorvekLightSource;
class CMorvekSceneNode;
class CMorvekString;

// The document entity that holds a placement matrix. Scene nodes refer to it by identifier as their local
// transform, and several may share one, so it counts its users and keeps the identifiers of the nodes that use
// it. Beside the matrix it keeps a uniformization matrix, which it copies and archives but never multiplies in.
class MORVEK_EXPORT CMorvekTransform : public CMorvekEntity
{
public:
    // A new identity transform stored into the document (the active document when null), which owns it; null
    // when there is no document to store it in.
    static CMorvekTransform* Create(CMorvekDocument* document);
    // A new transform with this transform's name and matrix (the uniformization matrix stays the identity, no
    // users), stored into the document or, when null, into the scratch document; null when it cannot be stored.
    CMorvekTransform* CreateCopy(CMorvekDocument* document) const;

    // Copies the properties, both matrices, the count and the node set; the copy is not stored.
    CMorvekTransform(const CMorvekTransform& other);
    // As the entity assigns, plus both matrices, the count and the node set.
    CMorvekTransform& operator=(const CMorvekTransform& other);
    ~CMorvekTransform() override;

    // The record: the entity record, the matrix, the uniformization matrix (from version 10009), the user count,
    // then the node identifiers that are not null, counted. False at the first archive failure, keeping the
    // fields read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    enumEntityType EntityType() const override;
    CMorvekString EntityTypeName() const override;

    const CMorvekMatrix& Matrix() const { return m_matrix; }
    // The matrix passes the identity test; the uniformization matrix is not looked at.
    bool IsIdentity() const { return m_matrix.IsIdentity(); }
    // Both matrices become the identity.
    void ResetToIdentity();
    // New transforms in the scratch document; this one is unchanged. They stay there until the container is
    // reset, so every call costs a transform's memory. Null when the scratch document cannot take them.
    CMorvekTransform* Inverse();
    CMorvekTransform* Transpose();
    // matrix = matrix * other (other applied first); nothing when other is null or its matrix is the identity.
    CMorvekTransform* MultiplyBy(const CMorvekTransform* other);
    // matrix = other * matrix (other applied last), with the same guard.
    CMorvekTransform* MultiplyFromLeftBy(const CMorvekTransform* other);
    void LoadMatrix(const CMorvekMatrix& matrix);

    // These act on the matrix as the matrix's operations of the same names.
    void Load(double* values);
    void LoadTranspose(double* values);
    double& M(int row, int column);
    double& M(int k);
    void Translation(double x, double y, double z);
    void Translation(CMorvek3DVertex& t);
    void Normalize();

    CMorvekMatrix UniformizationMatrix() const;
    void SetUniformizationMatrix(CMorvekMatrix matrix);
    CMorvekTransformData TransformData() const;
    void SetTransformData(CMorvekTransformData data);

    // The number of nodes that took the transform as local transform; plain bookkeeping, nothing happens at 0. The
    // count saturates at the ends of its range (a file may hold any value).
    int ReferenceCount() const;
    void IncrementReferenceCount();
    void DecrementReferenceCount();

    // ---- Defined in scenegraph/CMorvekTransformSceneNodes.cpp.

    // The scene nodes that use the transform, kept by CMorvekSceneNode::SetLocalTransform. Adding ignores null,
    // a node that is not stored (its identifier is null) and one already there; removing ignores null.
    void AddReferencingNode(CMorvekSceneNode* node);
    void RemoveReferencingNode(CMorvekSceneNode* node);
    // Appends the nodes of the set that resolve to scene nodes, in identifier order, leaving out deleted ones
    // when skip_deleted. The vector is not emptied first.
    void ListSceneNodesReferencingThisTransform(std::vector<CMorvekSceneNode*>& out, bool skip_deleted) const;
    // Appends, once each, the 3D objects (and 3D characters) that the nodes using the transform are or hold,
    // deleted ones included; the vector is not emptied first.
    void ListAll3DObjectsThisTransformAffect(std::vector<CMorvek3DObject*>& out);
    // The walk behind it and ListAllLightSourcesThisTransformAffect: appends, once each in the order first found,
    // every entity of the kinds (a mask of enumEntityType bits) below each node using the transform (in address
    // order), then the node itself when of those kinds; deleted ones included, the vector not emptied first.
    void ListAllEntitiesThisTransformAffect(std::vector<CMorvekEntity*>& out, unsigned int kinds);

    // ---- Defined in appearance/CMorvekTransformLightSources.cpp.

    // Appends, once each, the light sources that the nodes using the transform are or hold, deleted ones
    // included; the vector is not emptied first.
    void ListAllLightSourcesThisTransformAffect(std::vector<CMorvekLightSource*>& out);

private:
    CMorvekIDCollection* UsersOfThis() override;

    CMorvekTransform();
    // A new transform of the matrix in the scratch document.
    static CMorvekTransform* CreateInScratch(const CMorvekMatrix& matrix);
    void StoreUniformizationMatrix(const CMorvekMatrix& matrix);

    CMorvekMatrix m_matrix;
    // Null while the uniformization matrix is exactly the identity, as it is for nearly every transform.
    std::unique_ptr<CMorvekMatrix> m_uniformizationMatrix;
    int m_referenceCount;
    // The scene nodes that use the transform.
    CMorvekIDCollection m_referencingNodes;
};

} // namespace Morvek
