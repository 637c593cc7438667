#pragma once

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekUUID.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekSceneNode.h"

#include <functional>

namespace Morvek
{

class CMorvekDocument;

// A scene node that places a whole other document, its definition document, named by UUID, in a scene, any
// number of times without copying it: every walk that reaches an instance goes on into the definition's roots.
// The definition keeps the identifiers of the instances that place it; the instance keeps that set current when
// its definition changes, and uses it to hide the definition's scene when no live instance shows it any more.
class MORVEK_EXPORT CMorvekDocumentInstance : public CMorvekSceneNode
{
public:
    // A new instance without definition, of node type assembly, stored in the document (the active one when
    // null), which names it "Assembly~<index>"; null when the document does not take it.
    static CMorvekDocumentInstance* Create(CMorvekDocument* document);

    // Copies as the scene node copies, with the same definition UUID; no set of instances changes.
    CMorvekDocumentInstance(const CMorvekDocumentInstance& other);
    CMorvekDocumentInstance& operator=(const CMorvekDocumentInstance& other);
    ~CMorvekDocumentInstance() override;

    // The scene-node record, then the definition UUID as text. Reading renews the UUID as the file's documents
    // are renewed; the definition's own record lists its instances, so reading enters the instance in no
    // document's set.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // ENTITY_DOCUMENT_INSTANCE.
    enumEntityType EntityType() const override;
    // Deletes or restores as every node does; then, whether or not the flag changed: deleting the last live
    // instance of the definition deletes the definition's live roots, flagged as deleted by traversal, and
    // restoring any instance restores the roots so flagged.
    void MarkAsDeleted(bool deleted) override;
    // Nothing when hidden or deleted; otherwise as every node, the definition's scene being the instance's own
    // content.
    void ListBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds) override;
    // The document the container holds under the definition UUID; null for the nil UUID and for one it does not
    // hold.
    CMorvekDocument* DefinitionDocument() const override;
    // A twin in the document (the scratch document when null) with this instance's name, a copy of its children
    // list and parent reference, its own copy of the transform and the same definition; it is entered nowhere:
    // not in the parent's list, not in the definition's set. Null, making nothing, when the document does not take
    // it and when the twin would lie below the definition's roots (see SetDefinitionDocument): it names this
    // instance's parent, and, listed by none, hangs below the instances placing the document too.
    virtual CMorvekDocumentInstance* CreateCopy(CMorvekDocument* document) const;

    // Leaves the current definition's set of instances, then places the definition (null for none) and joins its
    // set. False, with nothing changed, when the definition's roots, which then hang below the instance, would lie
    // above it: when the instance lies in the definition's scene, through its instances and the children of
    // nodes of other documents, at any depth, whether or not a container files the documents on the way (every
    // node there would lie below itself; see AncestryGuard). The search costs about twice the shorter of the climb
    // from the instance and the walk down the definition's scene.
    bool SetDefinitionDocument(CMorvekDocument* definition);
    const CMorvekUUID& DefinitionUUID() const;
    // Calls visit with every instance that exists whose definition UUID is the UUID, whether a document holds it
    // and whether a container files that document or not, whatever the document's set of instances lists: a
    // search for rings of documents follows through it every placement a container may file again.
    static void ForEachPlacing(const CMorvekUUID& uuid,
                               const std::function<void(const CMorvekDocumentInstance&)>& visit);

protected:
    CMorvekDocumentInstance();

    // A new instance in target (the active document when null) with this definition, unless it would close a ring
    // there, and name; deep is not used: a tree copy copies the definition itself, once per pass
    // (CMorvekSceneNode::CreateTreeCopy).
    CMorvekSceneNode* CreateDirectCopy(CMorvekDocument* target, bool deep) const override;
    // Nothing: a resources copy gives the definition its own copies itself, once per pass
    // (CMorvekSceneNode::CreateReferencedResourcesCopy).
    void CreateDirectResourcesCopy(CMorvekDocument* target, unsigned int kinds) override;
    // As every node; first the instance leaves its definition's set, which lists the instances that place the
    // document: the replacement places its own definition, if any, whose set lists it already.
    void HandOverTo(CMorvekEntity& replacement) override;

private:
    // Leaves the set of instances of every document under the definition UUID, filed or not.
    void LeaveDefinitionsSet();
    // Takes the UUID (nil for none) as the definition UUID, which ForEachPlacing finds it under.
    void Place(const CMorvekUUID& uuid);

    CMorvekUUID m_definitionUUID;
    // Every walk through the instance asks for its definition.
    mutable CMorvekDocumentsContainer::Remembered m_definition;
};

} // namespace Morvek
