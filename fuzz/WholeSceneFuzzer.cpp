// Whole scenes under any sequence of public calls: the bytes choose the steps, each an operation a caller makes
// on documents in every state (filed, kept past the end of their container, filed again, material libraries),
// with the write bracket opened and closed anywhere between them. After every step the scene must hold nothing
// freed reachable and every tree must be a tree (while the caller's copies leave them bound), and every few steps
// and at the end its file must read back with what the documents held (see SceneChecker). A fault the checker
// finds ends the run with the steps that led there, as a crash the sanitizers find ends it; with MORVEK_FUZZ_STEPS
// set, each step is printed as it begins, which shows the steps before such a crash.

#include "appearance/CMorvekDecal.h"
#include "appearance/CMorvekDecalObject.h"
#include "appearance/CMorvekImage.h"
#include "appearance/CMorvekLight.h"
#include "appearance/CMorvekLightSource.h"
#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekMaterialGroup.h"
#include "archive/BinaryArchive.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransform.h"
#include "foundation/CMorvekUUID.h"
#include "geometry/CMorvekGeometry.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekBSpline.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekNodeVisitor.h"
#include "scenegraph/CMorvekSectionPlane.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/SceneChecker.h"
#include "support/TestTextGenerator.h"
#include "text/CMorvekString3D.h"
#include "text/CMorvekString3DInfo.h"
#include "viewing/CMorvekCamera.h"

#include "fuzz/FuzzChecks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace Morvek;
using Testing::SceneChecker;

// More steps find little more: a fault shows within a few calls, and a short run checks more sequences.
constexpr int kMostSteps = 48;
// Every read of the scene's file doubles the documents; a read is left out once the container files more.
constexpr std::size_t kMostDocumentsRead = 8;
// The scene file is checked after every this many steps, and at the end.
constexpr int kFileCheckEvery = 4;

const enumEntityType kNodeKinds[] = {
    ENTITY_TRANSFORM_NODE, ENTITY_3D_OBJECT,         ENTITY_CAMERA,    ENTITY_LIGHT_SOURCE, ENTITY_BSPLINE,
    ENTITY_SECTION_PLANE,  ENTITY_DOCUMENT_INSTANCE, ENTITY_STRING_3D, ENTITY_CHAR_3D,      ENTITY_DECAL_OBJECT,
};
const enumEntityType kResourceKinds[] = {
    ENTITY_TRANSFORM, ENTITY_MATERIAL, ENTITY_MATERIAL_GROUP, ENTITY_GEOMETRY,
    ENTITY_IMAGE,     ENTITY_DECAL,    ENTITY_LIGHT,          ENTITY_STRING_3D_INFO,
};

// The operations, as their names appear in a report.
enum class Operation : std::uint8_t
{
    MakeDocument,
    MakeDocumentWithoutDefaults,
    KeepDocument,
    MakeLibrary,
    EndContainer,
    FileAgain,
    ResetContainer,
    ResetDocument,
    MakeNode,
    MakeResource,
    SetParent,
    SetTransform,
    Destroy,
    MarkAsDeleted,
    DeleteDocumentScene,
    ReplaceByRelative,
    ReplaceByAny,
    ReplaceByUnheld,
    ModifyIDOntoFree,
    ModifyIDOntoHeld,
    StoreNodeCopy,
    StoreDecalObjectCopy,
    SetDefinition,
    ReadOwnRecord,
    OpenBracket,
    WriteInBracket,
    CloseBracket,
    WalkDestroying,
    TreeCopy,
    ReadWrittenFile,
    // Records read alone, outside a file's read, into entities the documents hold.
    ReadRecordIntoAnother,
    // Nodes that are children of other documents' nodes, with instances below them.
    MakePlacedChild,
    kCount
};

const char* const kOperationNames[] = {
    "MakeDocument",
    "MakeDocumentWithoutDefaults",
    "KeepDocument",
    "MakeLibrary",
    "EndContainer",
    "FileAgain",
    "ResetContainer",
    "ResetDocument",
    "MakeNode",
    "MakeResource",
    "SetParent",
    "SetTransform",
    "Destroy",
    "MarkAsDeleted",
    "DeleteDocumentScene",
    "ReplaceByRelative",
    "ReplaceByAny",
    "ReplaceByUnheld",
    "ModifyIDOntoFree",
    "ModifyIDOntoHeld",
    "StoreNodeCopy",
    "StoreDecalObjectCopy",
    "SetDefinition",
    "ReadOwnRecord",
    "OpenBracket",
    "WriteInBracket",
    "CloseBracket",
    "WalkDestroying",
    "TreeCopy",
    "ReadWrittenFile",
    // Records read alone, outside a file's read, into entities the documents hold.
    "ReadRecordIntoAnother",
    // Nodes that are children of other documents' nodes, with instances below them.
    "MakePlacedChild",
};
static_assert(std::size(kOperationNames) == static_cast<std::size_t>(Operation::kCount), "a name per operation");

// Destroys, while the walk applies to its chosen visit, the node visited, a sibling or an uncle the walk has
// scheduled, a child or the parent; then walks on below it.
class DestroyingVisitor final : public CMorvekNodeVisitor
{
public:
    enum class Victim : std::uint8_t
    {
        Visited,
        Sibling,
        Uncle,
        Child,
        Parent,
        kCount
    };

    DestroyingVisitor(int visit, Victim victim) : m_visit(visit), m_victim(victim) {}

    bool Apply(CMorvekSceneNode* node, CMorvekMatrix&, CMorvekSceneNode* parent) override
    {
        if (m_visits++ != m_visit)
        {
            return true;
        }
        CMorvekSceneNode* victim = nullptr;
        switch (m_victim)
        {
        case Victim::Visited:
            victim = node;
            break;
        case Victim::Sibling:
            victim = NextOf(parent, node);
            break;
        case Victim::Uncle:
            victim = parent != nullptr ? NextOf(parent->Parent(false), parent) : nullptr;
            break;
        case Victim::Child:
            victim = FirstChildOf(node);
            break;
        case Victim::Parent:
            victim = parent;
            break;
        case Victim::kCount:
            break;
        }
        CMorvekEntity::Destroy(victim);
        return true;
    }

private:
    // The child of parent listed after node, which the walk has scheduled; null when there is none.
    static CMorvekSceneNode* NextOf(const CMorvekSceneNode* parent, const CMorvekSceneNode* node)
    {
        if (parent == nullptr)
        {
            return nullptr;
        }
        std::vector<CMorvekSceneNode*> children;
        parent->Children(children, false);
        const auto at = std::find(children.begin(), children.end(), node);
        return at != children.end() && at + 1 != children.end() ? *(at + 1) : nullptr;
    }
    static CMorvekSceneNode* FirstChildOf(const CMorvekSceneNode* node)
    {
        std::vector<CMorvekSceneNode*> children;
        node->Children(children, false);
        return children.empty() ? nullptr : children.front();
    }

    int m_visit;
    Victim m_victim;
    int m_visits = 0;
};

// The input read front to back, a byte per choice whatever the choice is among, so that a seed is written step by
// step: the operation's byte, then a fixed number of bytes for its operands. Past the end every choice is 0.
class ByteSource
{
public:
    ByteSource(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_next >= m_size; }
    // One of count choices (0 when count is 0).
    std::size_t Choose(std::size_t count)
    {
        const std::uint8_t byte = m_next < m_size ? m_data[m_next] : 0;
        ++m_next;
        return count == 0 ? 0 : byte % count;
    }
    bool Flag() { return Choose(2) == 1; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_next = 0;
};

// One run: the documents, the checker, the state of the bracket and the steps taken.
class Run
{
public:
    explicit Run(ByteSource& bytes) : m_bytes(bytes) {}

    void Steps()
    {
        for (int step = 0; step < kMostSteps && !m_bytes.Empty(); ++step)
        {
            const auto operation = static_cast<Operation>(m_bytes.Choose(static_cast<std::size_t>(Operation::kCount)));
            m_steps += std::string(m_steps.empty() ? "" : ", ") + kOperationNames[static_cast<int>(operation)];
            if (m_tracing)
            {
                std::fprintf(stderr, "step %d: %s\n", step, kOperationNames[static_cast<int>(operation)]);
            }
            Perform(operation);
            unsigned properties = SceneChecker::kNothingFreedReachable | SceneChecker::kEveryTreeATree;
            if (step % kFileCheckEvery == kFileCheckEvery - 1)
            {
                properties |= SceneChecker::kSceneFileKeepsScene;
            }
            Require(m_checker.Check(properties));
        }
        Require(m_checker.Check());
    }

    // Every document goes: the container's with its reset, those filed nowhere by hand, as their caller would.
    void End()
    {
        std::vector<CMorvekDocument*> unfiled = Unfiled();
        if (CMorvekDocumentsContainer::pDocumentsContainer != nullptr)
        {
            CMorvekDocumentsContainer::pDocumentsContainer->Reset(true);
        }
        CMorvekDocumentsContainer::Terminate();
        for (CMorvekDocument* document : unfiled)
        {
            delete document;
        }
    }

private:
    void Require(const std::string& faults) const
    {
        if (!faults.empty())
        {
            std::fprintf(stderr, "After the steps %s:\n%s", m_steps.c_str(), faults.c_str());
        }
        MorvekFuzz::Require(faults.empty());
    }

    static CMorvekDocumentsContainer* Container() { return CMorvekDocumentsContainer::DocumentsContainer(); }
    static bool HasContainer() { return CMorvekDocumentsContainer::pDocumentsContainer != nullptr; }
    static bool IsFiled(const CMorvekDocument* document)
    {
        return HasContainer() && CMorvekDocumentsContainer::pDocumentsContainer->At(document->UUID()) == document;
    }
    std::vector<CMorvekDocument*> Unfiled() const
    {
        std::vector<CMorvekDocument*> unfiled;
        for (CMorvekDocument* document : m_checker.Documents())
        {
            if (!IsFiled(document))
            {
                unfiled.push_back(document);
            }
        }
        return unfiled;
    }

    // Every pick reads the same number of bytes whatever it finds, so that the bytes of a step are fixed by its
    // operation. A document of the scene (one byte); null when there is none.
    CMorvekDocument* PickDocument()
    {
        const std::vector<CMorvekDocument*> documents = m_checker.Documents();
        const std::size_t choice = m_bytes.Choose(documents.size());
        return documents.empty() ? nullptr : documents[choice];
    }
    // A document that a container files (one byte), made when the one picked is filed nowhere.
    CMorvekDocument* PickFiledDocument()
    {
        CMorvekDocument* document = PickDocument();
        return document != nullptr && IsFiled(document) ? document : CMorvekDocument::Create(true);
    }
    template <std::size_t count> enumEntityType PickKind(const enumEntityType (&kinds)[count])
    {
        return kinds[m_bytes.Choose(count)];
    }
    // An entity of the kind in some document (two bytes: the document, the slot), from slot 1 where slot 0 holds
    // the document's default, which is no part of its scene; null for an empty slot.
    CMorvekEntity* PickEntity(enumEntityType kind)
    {
        CMorvekDocument* document = PickDocument();
        const unsigned size = document != nullptr ? document->TableSize(kind) : 0;
        const unsigned first = size > 0 && HoldsDefaults(document) ? 1 : 0;
        const auto slot = static_cast<unsigned>(first + m_bytes.Choose(size - first));
        return document != nullptr ? document->EntityAt(kind, slot) : nullptr;
    }
    // Whether the document was made with defaults: a document made without leaves the table of every kind it has
    // not filed empty.
    static bool HoldsDefaults(const CMorvekDocument* document)
    {
        for (int position = 0; position < kEntityKindCount; ++position)
        {
            const auto kind = static_cast<enumEntityType>(1 << position);
            if (CMorvekEntityKinds::Find(kind) != nullptr && document->TableSize(kind) == 0)
            {
                return false;
            }
        }
        return true;
    }
    // A scene node of any kind (three bytes).
    CMorvekSceneNode* PickNode()
    {
        const enumEntityType kind = PickKind(kNodeKinds);
        return dynamic_cast<CMorvekSceneNode*>(PickEntity(kind));
    }
    // Sets a flag of what was picked (nothing when nothing was) to the next byte's choice.
    template <class Target> void SetFlagOf(Target* target, void (Target::*setter)(bool))
    {
        const bool flag = m_bytes.Flag();
        if (target != nullptr)
        {
            (target->*setter)(flag);
        }
    }
    // The implicit copy of a picked entity of the kind, filed into a picked document by the store given (which
    // answers whether it filed the copy). A copy takes its parent and children member by member, which callers
    // own: the trees are theirs from here on.
    template <class Copied, class Store> void StoreCopy(enumEntityType kind, Store store)
    {
        auto* original = PickOf<Copied>(kind);
        CMorvekDocument* document = PickFiledDocument();
        if (original != nullptr)
        {
            m_checker.SetTreesBound(false);
            auto* copy = new Copied(*original);
            if (!store(copy, document))
            {
                delete copy;
            }
        }
    }
    // An entity of any kind named (four bytes).
    CMorvekEntity* PickAnyEntity()
    {
        const bool node = m_bytes.Flag();
        const enumEntityType kind = node ? PickKind(kNodeKinds) : PickKind(kResourceKinds);
        return PickEntity(kind);
    }
    template <class T> T* PickOf(enumEntityType kind) { return dynamic_cast<T*>(PickEntity(kind)); }

    void Perform(Operation operation)
    {
        switch (operation)
        {
        case Operation::MakeDocument:
            CMorvekDocument::Create(true);
            break;
        case Operation::MakeDocumentWithoutDefaults:
            CMorvekDocument::Create(false);
            break;
        case Operation::KeepDocument:
            SetFlagOf(PickDocument(), &CMorvekDocument::MarkAsCannotBeReseted);
            break;
        case Operation::MakeLibrary:
            SetFlagOf(PickDocument(), &CMorvekDocument::SetAsMaterialLibrary);
            break;
        case Operation::EndContainer:
            NameSurvivors();
            CMorvekDocumentsContainer::Terminate();
            CloseBracketState();
            break;
        case Operation::FileAgain:
        {
            const std::vector<CMorvekDocument*> unfiled = Unfiled();
            const std::size_t choice = m_bytes.Choose(unfiled.size());
            if (!unfiled.empty())
            {
                Container()->SetActiveDocument(unfiled[choice]);
            }
            break;
        }
        case Operation::ResetContainer:
        {
            const bool all = m_bytes.Flag();
            if (HasContainer())
            {
                if (all)
                {
                    ForgetFiled();
                }
                else
                {
                    NameSurvivors();
                }
                Container()->Reset(all);
                CloseBracketState();
            }
            break;
        }
        case Operation::ResetDocument:
            if (CMorvekDocument* document = PickDocument())
            {
                document->Reset();
            }
            break;
        case Operation::MakeNode:
            MakeNode();
            break;
        case Operation::MakeResource:
        {
            CMorvekDocument* document = PickFiledDocument();
            MakeResource(document, PickKind(kResourceKinds));
            break;
        }
        case Operation::SetParent:
        {
            CMorvekSceneNode* node = PickNode();
            const bool to_parent = m_bytes.Flag();
            CMorvekSceneNode* parent = PickNode();
            if (node != nullptr)
            {
                node->SetParent(to_parent ? parent : nullptr);
            }
            break;
        }
        case Operation::SetTransform:
        {
            CMorvekSceneNode* node = PickNode();
            CMorvekTransform* transform = PickOf<CMorvekTransform>(ENTITY_TRANSFORM);
            if (node != nullptr)
            {
                node->SetLocalTransform(transform);
            }
            break;
        }
        case Operation::Destroy:
            CMorvekEntity::Destroy(PickAnyEntity());
            break;
        case Operation::MarkAsDeleted:
            SetFlagOf(PickAnyEntity(), &CMorvekEntity::MarkAsDeleted);
            break;
        case Operation::DeleteDocumentScene:
            SetFlagOf(PickDocument(), &CMorvekDocument::MarkAsDeleted);
            break;
        case Operation::ReplaceByRelative:
        {
            CMorvekSceneNode* node = PickNode();
            const std::size_t relation = m_bytes.Choose(4);
            if (node != nullptr)
            {
                CMorvekEntity::ReplaceEntity(node, Relative(node, relation));
            }
            break;
        }
        case Operation::ReplaceByAny:
        {
            CMorvekEntity* replaced = PickAnyEntity();
            CMorvekEntity* replacement = PickEntity(replaced != nullptr ? replaced->EntityType() : ENTITY_TRANSFORM);
            CMorvekEntity::ReplaceEntity(replaced, replacement);
            break;
        }
        case Operation::ReplaceByUnheld:
        {
            auto* copied = PickOf<CMorvekTransformNode>(ENTITY_TRANSFORM_NODE);
            auto* replaced = PickOf<CMorvekTransformNode>(ENTITY_TRANSFORM_NODE);
            if (copied != nullptr)
            {
                auto* unheld = new CMorvekTransformNode(*copied);
                CMorvekEntity::ReplaceEntity(replaced, unheld);
                // No document holds it, so it stays the caller's, whatever the replacement answered.
                delete unheld;
            }
            break;
        }
        case Operation::ModifyIDOntoFree:
        {
            CMorvekEntity* entity = PickAnyEntity();
            const auto beyond = static_cast<unsigned>(m_bytes.Choose(4));
            if (entity != nullptr)
            {
                const CMorvekDocument* document = entity->ID().Document();
                const unsigned size = document != nullptr ? document->TableSize(entity->EntityType()) : 1;
                // What it answers depends on the revision of the library; only the scene counts here.
                static_cast<void>(entity->ModifyID(size + beyond));
            }
            break;
        }
        case Operation::ModifyIDOntoHeld:
        {
            CMorvekEntity* entity = PickAnyEntity();
            const CMorvekEntity* other = PickEntity(entity != nullptr ? entity->EntityType() : ENTITY_TRANSFORM);
            if (entity != nullptr && other != nullptr)
            {
                static_cast<void>(entity->ModifyID(other->ID().Index()));
            }
            break;
        }
        case Operation::StoreNodeCopy:
            StoreCopy<CMorvekTransformNode>(ENTITY_TRANSFORM_NODE,
                                            [](CMorvekTransformNode* copy, CMorvekDocument* document)
                                            { return document->Store(copy) != 0; });
            break;
        case Operation::StoreDecalObjectCopy:
            StoreCopy<CMorvekDecalObject>(ENTITY_DECAL_OBJECT, [](CMorvekDecalObject* copy, CMorvekDocument* document)
                                          { return copy->Store(document); });
            break;
        case Operation::SetDefinition:
        {
            auto* instance = PickOf<CMorvekDocumentInstance>(ENTITY_DOCUMENT_INSTANCE);
            const bool placing = m_bytes.Flag();
            CMorvekDocument* definition = PickDocument();
            if (instance != nullptr)
            {
                static_cast<void>(instance->SetDefinitionDocument(placing ? definition : nullptr));
            }
            break;
        }
        case Operation::ReadOwnRecord:
            if (CMorvekDocument* document = PickDocument(); document != nullptr && HasContainer())
            {
                CMorvekDocumentsContainerTestAccess::ReadOwnRecordBack(document, m_checker.Documents());
            }
            break;
        case Operation::OpenBracket:
            Container()->PrepareToWriteIntoArchive();
            m_checker.SetBracketOpen(true);
            break;
        case Operation::WriteInBracket:
            if (m_checker.BracketOpen())
            {
                BinaryArchive archive;
                Container()->WriteIntoArchive(&archive);
            }
            break;
        case Operation::CloseBracket:
            if (HasContainer())
            {
                Container()->PrepareToWriteIntoArchiveUndo();
            }
            CloseBracketState();
            break;
        case Operation::WalkDestroying:
        {
            CMorvekDocument* document = PickDocument();
            const auto visit = static_cast<int>(m_bytes.Choose(8));
            const auto victim = static_cast<DestroyingVisitor::Victim>(
                m_bytes.Choose(static_cast<std::size_t>(DestroyingVisitor::Victim::kCount)));
            if (document != nullptr)
            {
                DestroyingVisitor visitor(visit, victim);
                CMorvekMatrix identity;
                visitor.Traverse(document, identity, nullptr);
            }
            break;
        }
        case Operation::TreeCopy:
        {
            CMorvekSceneNode* node = PickNode();
            CMorvekDocument* target = PickFiledDocument();
            if (node != nullptr)
            {
                node->CreateTreeCopy(target, nullptr, true);
            }
            break;
        }
        case Operation::ReadWrittenFile:
            ReadWrittenFile();
            break;
        // Records read alone, outside a file's read, into entities the documents hold.
        case Operation::ReadRecordIntoAnother:
            ReadRecordIntoAnother();
            break;
        // Nodes that are children of other documents' nodes, with instances below them.
        case Operation::MakePlacedChild:
            MakePlacedChild();
            break;
        case Operation::kCount:
            break;
        }
    }

    // Before the container's documents go: those that stay, filed nowhere, are the run's to check and delete; the
    // others are deleted, also those named before, which a caller may have let be reset since.
    void NameSurvivors()
    {
        if (!HasContainer())
        {
            return;
        }
        std::vector<CMorvekDocument*> filed;
        CMorvekDocumentsContainerTestAccess::ListFiledDocuments(filed);
        for (CMorvekDocument* document : filed)
        {
            if (!document->CanBeReseted() || document->IsMaterialLibrary())
            {
                m_checker.NameDocument(document);
            }
            else
            {
                m_checker.ForgetDocument(document);
            }
        }
    }
    // The checker stops checking the documents the container files, as resetting all of them deletes them.
    void ForgetFiled()
    {
        std::vector<CMorvekDocument*> filed;
        CMorvekDocumentsContainerTestAccess::ListFiledDocuments(filed);
        for (CMorvekDocument* document : filed)
        {
            m_checker.ForgetDocument(document);
        }
    }
    // Ending or resetting the container closes its bracket.
    void CloseBracketState() { m_checker.SetBracketOpen(false); }

    // A node of a kind picked in a filed document (nine bytes: the document, the kind, a document and a slot for
    // what the kind refers to, the text, whether it gets a transform, whether it gets a parent, then the parent).
    void MakeNode()
    {
        CMorvekDocument* document = PickFiledDocument();
        const enumEntityType kind = PickKind(kNodeKinds);
        CMorvekDocument* referred = PickDocument();
        const std::size_t slot = m_bytes.Choose(256);
        const bool short_text = m_bytes.Flag();
        const bool with_transform = m_bytes.Flag();
        const bool with_parent = m_bytes.Flag();
        CMorvekSceneNode* parent = PickNode();
        // What the new node refers to: an entity of the kind asked for in the document picked, if any.
        const auto referred_entity = [&](enumEntityType of) -> CMorvekEntity*
        {
            const unsigned size = referred != nullptr ? referred->TableSize(of) : 0;
            return size != 0 ? referred->EntityAt(of, static_cast<unsigned>(slot % size)) : nullptr;
        };
        CMorvekSceneNode* node = nullptr;
        switch (kind)
        {
        case ENTITY_3D_OBJECT:
        {
            CMorvek3DObject* object = CMorvek3DObject::Create(document);
            object->SetGeometry(CMorvekGeometry::CreateBox(document));
            object->SetMaterial(dynamic_cast<CMorvekMaterial*>(referred_entity(ENTITY_MATERIAL)));
            object->SetDecal(dynamic_cast<CMorvekDecal*>(referred_entity(ENTITY_DECAL)), 0);
            node = object;
            break;
        }
        case ENTITY_CAMERA:
            node = CMorvekCamera::Create(document);
            break;
        case ENTITY_LIGHT_SOURCE:
        {
            CMorvekLightSource* source = CMorvekLightSource::Create(document, true);
            source->SetLight(dynamic_cast<CMorvekLight*>(referred_entity(ENTITY_LIGHT)));
            node = source;
            break;
        }
        case ENTITY_BSPLINE:
            node = CMorvekBSpline::Create(document);
            break;
        case ENTITY_SECTION_PLANE:
            node = CMorvekSectionPlane::Create(document);
            break;
        case ENTITY_DOCUMENT_INSTANCE:
        {
            CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(document);
            static_cast<void>(instance->SetDefinitionDocument(referred));
            node = instance;
            break;
        }
        case ENTITY_STRING_3D:
        case ENTITY_CHAR_3D:
        {
            CMorvekString3D* string = CMorvekString3D::Create(document);
            string->SetString3DInfo(dynamic_cast<CMorvekString3DInfo*>(referred_entity(ENTITY_STRING_3D_INFO)));
            string->SetString(short_text ? L"Ab" : L"xyz");
            const Testing::TestTextGenerator generator(document);
            string->RegenerateChars3D(dynamic_cast<CMorvekMaterial*>(referred_entity(ENTITY_MATERIAL)));
            node = string;
            break;
        }
        case ENTITY_DECAL_OBJECT:
        {
            auto* object = new CMorvekDecalObject();
            if (!object->Store(document))
            {
                delete object;
                return;
            }
            node = object;
            break;
        }
        default:
            node = CMorvekTransformNode::Create(document);
            break;
        }
        if (with_transform)
        {
            CMorvekTransform* transform = CMorvekTransform::Create(document);
            transform->LoadMatrix(CMorvekMatrix::CreateTranslation(1, 0, 0));
            node->SetLocalTransform(transform);
        }
        if (with_parent)
        {
            node->SetParent(parent);
        }
    }

    static void MakeResource(CMorvekDocument* document, enumEntityType kind)
    {
        switch (kind)
        {
        case ENTITY_TRANSFORM:
            CMorvekTransform::Create(document);
            break;
        case ENTITY_MATERIAL:
            CMorvekMaterial::Create(document);
            break;
        case ENTITY_MATERIAL_GROUP:
        {
            CMorvekMaterialGroup* group = CMorvekMaterialGroup::Create(document);
            CMorvekMaterial::Create(document)->SetGroup(group);
            CMorvekMaterial::Create(document)->SetGroup(group);
            break;
        }
        case ENTITY_GEOMETRY:
            CMorvekGeometry::CreateBox(document);
            break;
        case ENTITY_IMAGE:
            CMorvekImage::Create(document);
            break;
        case ENTITY_DECAL:
            CMorvekDecal::Create(document);
            break;
        case ENTITY_LIGHT:
            CMorvekLight::Create(document, L"CMorvekBasicPointLight");
            break;
        default:
            CMorvekString3DInfo::Create(document);
            break;
        }
    }

    // The node's parent, child, the root above it or a node below its child: what replacing it by must refuse or
    // keep a tree.
    static CMorvekSceneNode* Relative(CMorvekSceneNode* node, std::size_t relation)
    {
        std::vector<CMorvekSceneNode*> children;
        node->Children(children, false);
        switch (relation)
        {
        case 0:
            return node->Parent(false);
        case 1:
            return children.empty() ? nullptr : children.front();
        case 2:
        {
            // At most as many steps as the scene has slots, so that a ring is left, not followed.
            CMorvekSceneNode* top = node;
            for (int steps = 0; steps < 64 && top->Parent(false) != nullptr; ++steps)
            {
                top = top->Parent(false);
            }
            return top;
        }
        default:
        {
            if (children.empty())
            {
                return nullptr;
            }
            std::vector<CMorvekSceneNode*> below;
            children.front()->Children(below, false);
            return below.empty() ? nullptr : below.front();
        }
        }
    }

    // The container's file, written (inside the bracket when it is open) and read into the container beside what
    // it holds, as opening a file the scene was saved to does; nothing once the container files many documents.
    void ReadWrittenFile()
    {
        CMorvekDocumentsContainer* container = Container();
        std::vector<CMorvekDocument*> filed;
        CMorvekDocumentsContainerTestAccess::ListFiledDocuments(filed);
        if (filed.size() > kMostDocumentsRead)
        {
            return;
        }
        BinaryArchive written;
        if (CMorvekDocumentsContainerTestAccess::WriteInsideTheBracket(&written, m_checker.BracketOpen()))
        {
            BinaryArchive reading = BinaryArchive::ForReading(std::string(written.Bytes()));
            container->ReadFromArchive(&reading);
        }
    }

    // Records read alone, outside a file's read, into entities the documents hold. The record of an entity of the
    // documents (seven bytes: the entity, whether its copy is the one read into, then an entity of its kind) read
    // into the entity of its kind picked, or, as its copy, into the one in that entity's document at the slot of
    // the entity written, which a file read back into the same container makes of it. What the read answers is
    // the library's to say; only the scene counts here.
    void ReadRecordIntoAnother()
    {
        CMorvekEntity* written = PickAnyEntity();
        const bool into_its_copy = m_bytes.Flag();
        CMorvekEntity* target = PickEntity(written != nullptr ? written->EntityType() : ENTITY_TRANSFORM);
        if (written == nullptr || target == nullptr)
        {
            return;
        }
        if (into_its_copy)
        {
            const CMorvekDocument* document = target->ID().Document();
            target = document != nullptr ? document->EntityAt(written->EntityType(), written->ID().Index()) : nullptr;
        }
        BinaryArchive record;
        if (target != nullptr && written->WriteIntoArchive(&record))
        {
            BinaryArchive reading = BinaryArchive::ForReading(std::string(record.Bytes()));
            static_cast<void>(target->ReadFromArchive(&reading));
        }
    }

    // Nodes that are children of other documents' nodes, with instances below them. A transform node of a filed
    // document made the child of the node picked, or a root when none is, and an instance in a filed document
    // placing the document picked made its child (six bytes: the parent, the node's document, the instance's, the
    // document placed), in the order a caller builds the shape: the instance places, then joins its parent. What
    // the calls answer is the library's to say; only the scene counts here.
    void MakePlacedChild()
    {
        CMorvekSceneNode* parent = PickNode();
        CMorvekDocument* document = PickFiledDocument();
        CMorvekDocument* instance_document = PickFiledDocument();
        CMorvekDocument* placed = PickDocument();
        CMorvekTransformNode* child = CMorvekTransformNode::Create(document);
        child->SetParent(parent);
        CMorvekDocumentInstance* instance = CMorvekDocumentInstance::Create(instance_document);
        static_cast<void>(instance->SetDefinitionDocument(placed));
        instance->SetParent(child);
    }

    ByteSource& m_bytes;
    SceneChecker m_checker;
    std::string m_steps;
    // Each step is printed as it begins, so that a crash the sanitizers report shows the steps that led there.
    const bool m_tracing = std::getenv("MORVEK_FUZZ_STEPS") != nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMorvekUUID::UseSequentialGeneration(true);
    CMorvekDocumentsContainer::Terminate();
    ByteSource bytes(data, size);
    Run run(bytes);
    run.Steps();
    run.End();
    return 0;
}
