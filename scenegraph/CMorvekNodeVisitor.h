#pragma once

#include "foundation/CMorvekMatrix.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekDocument;
class CMorvekSceneNode;
class SceneWalk;

// A depth-first walk of a scene tree in children order, carrying a matrix that accumulates the local transforms
// from where the walk began: started at a root with the identity, the matrix Apply gets is the node's world
// matrix. At every node Apply decides whether the walk goes below it; after a document instance's children the
// walk enters its definition document, so an instanced document is walked once per placement, each time with
// that placement's matrix and the instance as parent of its roots. The walk neither skips deleted or hidden nodes
// (Apply decides) nor follows a loop: in a tree each node is reached once per placement (a file's inconsistent
// lists may have it reached once more, see SceneWalk), and a document is not entered from within itself.
//
// Visitors are made as local objects by the operation that runs them: the destructor is not virtual, so none is
// deleted through this class.
class MORVEK_EXPORT CMorvekNodeVisitor
{
public:
    CMorvekNodeVisitor();
    CMorvekNodeVisitor(const CMorvekNodeVisitor& other);
    // Does nothing.
    CMorvekNodeVisitor& operator=(const CMorvekNodeVisitor& other);

    // True to walk below the node. accumulated is the walk's own matrix for the node; parent is the node it was
    // reached from (an instance for the roots of its definition), null at the start.
    virtual bool Apply(CMorvekSceneNode* node, CMorvekMatrix& accumulated, CMorvekSceneNode* parent) = 0;
    // Walks the subtree of node (nothing for null): accumulated := accumulated * its local matrix unless that is
    // the identity, Apply, then, when Apply answers true, every child with its own copy of the matrix and, for a
    // document instance, its definition document through the document form with the instance as parent. The
    // children are walked by this call itself, whatever a subclass makes of this form.
    virtual void Traverse(CMorvekSceneNode* node, CMorvekMatrix accumulated, CMorvekSceneNode* parent);
    // Walks every root of the document (nothing for null), each with its own copy of the matrix, which itself is
    // not changed.
    virtual void Traverse(CMorvekDocument* document, CMorvekMatrix& accumulated, CMorvekSceneNode* parent);

protected:
    ~CMorvekNodeVisitor();

private:
    void Walk(CMorvekSceneNode* node, CMorvekMatrix accumulated, CMorvekSceneNode* parent);
    void TraverseRoots(CMorvekDocument* document, const CMorvekMatrix& accumulated, CMorvekSceneNode* parent);

    // The walk in progress, which the document form continues; null between walks.
    SceneWalk* m_walk;
};

} // namespace Morvek
