#pragma once

#include "foundation/CMorvekMatrix.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekDocument;
class CMorvekSceneNode;

// A depth-first walk of a scene tree in children order, carrying a matrix that accumulates the local transforms
// from where the walk began: started at a root with the identity, the matrix Apply gets is the node's world
// matrix. At every node Apply decides whether the walk goes below it; after a document instance's children the
// walk enters its definition document, so an instanced document is walked once per placement, each time with
// that placement's matrix and the instance as parent of its roots. The walk neither skips deleted or hidden nodes
// (Apply decides) nor follows a loop: in a tree each node is reached once per placement (a file's inconsistent
// lists may have it reached once more, see SceneWalk), and a document is not entered from within itself. Apply
// may destroy nodes, the one it visits included, and reset documents: the walk passes over what is destroyed, with
// the children it had left to walk below it, and never reads it again (see SceneWalker).
//
// The walk keeps a stack of its own, so that trees of any depth and chains of instanced documents of any length
// are walked without recursion, and it calls the node form of Traverse for every child and root it reaches and
// the document form for every definition it enters, so that a subclass may override either to prune or decorate
// the walk. Inside a walk the base forms only schedule what they are given: the node form schedules the node with
// the matrix and parent it is given, the document form the document's roots; the walk then takes up what was
// scheduled, with its whole subtree, before the next sibling. So the code of an override runs, before and after its
// call of the base form alike, before the node's Apply and before anything below the node is walked (not after
// that, as in a recursive walk); an override that does not call the base form leaves the node, or the definition,
// out with everything below it. Called from outside a walk, a form runs the whole walk before it returns.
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
    // the identity, Apply, then, when Apply answers true, this form for every child with its own copy of the
    // matrix and, for a document instance, the document form for its definition with the instance as parent.
    // Called within a walk (as the walk calls it), it schedules the node and returns; see above.
    virtual void Traverse(CMorvekSceneNode* node, CMorvekMatrix accumulated, CMorvekSceneNode* parent);
    // Walks every root of the document (nothing for null) through the node form, each with its own copy of the
    // matrix, which itself is not changed. Called within a walk, it schedules the roots and returns.
    virtual void Traverse(CMorvekDocument* document, CMorvekMatrix& accumulated, CMorvekSceneNode* parent);

protected:
    ~CMorvekNodeVisitor();

private:
    class ActiveWalk;

    // Runs a walk of the node or, when node is null, of the document's roots; a walk started while another one
    // runs (from Apply, say) continues its bookkeeping.
    void RunWalk(CMorvekSceneNode* node, CMorvekDocument* document, CMorvekMatrix& accumulated,
                 CMorvekSceneNode* parent);

    // The walk in progress; null between walks.
    ActiveWalk* m_walk;
};

} // namespace Morvek
