#pragma once

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransform.h"
#include "operations/SceneFileRead.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/FreshContainerTest.h"
#include "support/OlderRecords.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Morvek
{

// A node of any kind, made with or without non-renderable geometry, that no document stores: a kind whose class
// is not built yet, or a node for the properties alone. As a light source its own content is a point at its
// origin, and it serves as the end of a node path.
class UnstoredNode : public CMorvekSceneNode
{
public:
    explicit UnstoredNode(enumEntityType kind = ENTITY_LIGHT_SOURCE, bool has_non_renderable_geometry = false)
        : CMorvekSceneNode(has_non_renderable_geometry), m_kind(kind)
    {
    }
    enumEntityType EntityType() const override { return m_kind; }

protected:
    CMorvekSceneNode* CreateDirectCopy(CMorvekDocument*, bool) const override { return nullptr; }
    void CreateDirectResourcesCopy(CMorvekDocument*, unsigned int) override {}

private:
    enumEntityType m_kind;
};

// Makes the instance place the definition as a file may hold it, whether or not SetDefinitionDocument would
// refuse it (a ring of documents): the instance's record is read again naming the definition, as a file's read
// takes it, and the definition's record lists the instance. The instance has no children, which a record's read
// would add again.
inline void PlaceAsAFileMay(CMorvekDocumentInstance* instance, CMorvekDocument* definition)
{
    ASSERT_EQ(instance->getNumChildren(false), 0);
    // The record names the instance's own document and its parent's, which a file read renews alike.
    for (const CMorvekUUID& uuid : {instance->ID().DocumentUUID(), definition->UUID()})
    {
        CMorvekDocumentsContainerTestAccess::SetReplacedUUID(uuid, uuid);
    }
    if (const CMorvekSceneNode* parent = instance->Parent(false))
    {
        CMorvekDocumentsContainerTestAccess::SetReplacedUUID(parent->ID().DocumentUUID(), parent->ID().DocumentUUID());
    }
    Testing::ArchiveTokens tokens =
        Testing::WrittenTokens([instance](CMorvekArchiveBase* archive) { return instance->WriteIntoArchive(archive); });
    tokens.back() = Testing::S(definition->UUID().ToText());
    {
        const SceneFileRead file;
        Testing::TokenArchive archive(tokens);
        ASSERT_TRUE(instance->ReadFromArchive(&archive));
    }
    ASSERT_EQ(instance->DefinitionDocument(), definition);
    definition->AddDocumentInstanceToInstancesReferencingThisDocument(instance);
}

// A fresh container with one initialised document, read as files of the current version are read, and small
// builders of trees.
class SceneGraphTest : public FreshContainerTest
{
protected:
    void SetUp() override
    {
        FreshContainerTest::SetUp();
        m_document = CMorvekDocument::Create(true);
        CMorvekDocumentsContainerTestAccess::SetLastReadVersion(CMorvekDocumentsContainer::kCurrentVersion);
        KeepUUIDWhenRead(m_document);
    }

    // Records written from the document read back naming it, as in a file read whole, whose documents and
    // references to them are renewed alike.
    static void KeepUUIDWhenRead(const CMorvekDocument* document)
    {
        CMorvekDocumentsContainerTestAccess::SetReplacedUUID(document->UUID(), document->UUID());
    }

    // A new transform node of the document (the test document when null) under parent (none when null).
    CMorvekTransformNode* Node(CMorvekSceneNode* parent = nullptr, CMorvekDocument* document = nullptr) const
    {
        CMorvekTransformNode* node = CMorvekTransformNode::Create(document != nullptr ? document : m_document);
        node->SetParent(parent);
        return node;
    }

    // A new transform of the matrix in the test document, set as the node's local transform when one is given.
    CMorvekTransform* Place(CMorvekSceneNode* node, const CMorvekMatrix& matrix) const
    {
        CMorvekTransform* transform = CMorvekTransform::Create(m_document);
        transform->LoadMatrix(matrix);
        if (node != nullptr)
        {
            node->SetLocalTransform(transform);
        }
        return transform;
    }

    static std::vector<CMorvekSceneNode*> ChildrenOf(const CMorvekSceneNode* node, bool through_instances = false)
    {
        std::vector<CMorvekSceneNode*> children;
        node->Children(children, through_instances);
        return children;
    }

    static std::vector<CMorvekSceneNode*> Nodes(std::initializer_list<CMorvekSceneNode*> nodes) { return nodes; }

    // Whether the nodes of the documents form trees, through document instances too: every child a node lists
    // names it as parent and is listed once anywhere, every node with a parent is listed by it, no climb through
    // parents and placing instances comes back to a node, and each document lists exactly the instances that
    // place it.
    static ::testing::AssertionResult FormTrees(const std::vector<const CMorvekDocument*>& documents)
    {
        std::vector<CMorvekSceneNode*> nodes;
        for (const CMorvekDocument* document : documents)
        {
            document->ListAllSceneNodes(nodes, false);
        }
        std::erase(nodes, nullptr);
        std::map<const CMorvekSceneNode*, const CMorvekSceneNode*> listed_by;
        for (const CMorvekSceneNode* node : nodes)
        {
            for (const CMorvekSceneNode* child : ChildrenOf(node))
            {
                if (child->Parent(false) != node || !listed_by.emplace(child, node).second)
                {
                    return ::testing::AssertionFailure() << Named(child) << " is listed where it does not hang";
                }
            }
        }
        for (const CMorvekSceneNode* node : nodes)
        {
            const CMorvekSceneNode* parent = node->Parent(false);
            if (parent != nullptr && (!listed_by.contains(node) || listed_by.at(node) != parent))
            {
                return ::testing::AssertionFailure() << Named(node) << " is not listed by its parent";
            }
            std::size_t steps = 0;
            for (parent = node->Parent(true); parent != nullptr && parent != node && steps <= nodes.size();
                 parent = parent->Parent(true))
            {
                ++steps;
            }
            if (parent != nullptr)
            {
                return ::testing::AssertionFailure() << Named(node) << " lies below itself or a loop";
            }
        }
        for (const CMorvekDocument* document : documents)
        {
            std::vector<CMorvekDocumentInstance*> listed;
            document->ListInstancesReferencingThisDocument(listed);
            std::set<const CMorvekSceneNode*> placing;
            for (const CMorvekSceneNode* node : nodes)
            {
                if (node->DefinitionDocument() == document)
                {
                    placing.insert(node);
                }
            }
            if (std::set<const CMorvekSceneNode*>(listed.begin(), listed.end()) != placing ||
                listed.size() != placing.size())
            {
                return ::testing::AssertionFailure() << "a document does not list exactly the instances placing it";
            }
        }
        return ::testing::AssertionSuccess();
    }

    // The node's name, for messages.
    static std::string Named(const CMorvekSceneNode* node)
    {
        const std::wstring name(node->Name());
        std::string named = "node ";
        named.append(name.begin(), name.end());
        return named;
    }

    static void ExpectNear(const CMorvekMatrix& actual, const CMorvekMatrix& expected)
    {
        for (int k = 0; k < 16; ++k)
        {
            EXPECT_NEAR(actual.M(k), expected.M(k), 1e-12) << "element " << k;
        }
    }

    static void ExpectNear(const CMorvek3DVertex& actual, double x, double y, double z)
    {
        EXPECT_NEAR(actual.X(), x, 1e-12);
        EXPECT_NEAR(actual.Y(), y, 1e-12);
        EXPECT_NEAR(actual.Z(), z, 1e-12);
    }

    // The identifier record of an entity.
    static Testing::ArchiveTokens IDRecord(const CMorvekEntity* entity)
    {
        return {Testing::U(entity->ID().Index()), Testing::S(entity->ID().DocumentUUID().ToText()),
                Testing::U(static_cast<uint32_t>(entity->EntityType()))};
    }

    static Testing::ArchiveTokens Record(CMorvekSceneNode* node)
    {
        return Testing::WrittenTokens([node](CMorvekArchiveBase* archive) { return node->WriteIntoArchive(archive); });
    }

    // The record of source as the reader of target finds it in a file: with target's own identifier, which a
    // current node record holds after fixed, hidden, name and chooser flag.
    static Testing::ArchiveTokens RecordFor(CMorvekSceneNode* source, const CMorvekSceneNode* target)
    {
        Testing::ArchiveTokens tokens = Record(source);
        tokens[4] = Testing::U(target->ID().Index());
        return tokens;
    }

    static void Append(Testing::ArchiveTokens& tokens, const Testing::ArchiveTokens& more)
    {
        tokens.insert(tokens.end(), more.begin(), more.end());
    }

    static Testing::ArchiveTokens NullIDRecord()
    {
        return Testing::WrittenTokens([](CMorvekArchiveBase* archive)
                                      { return CMorvekID().WriteIntoArchive(archive); });
    }

    // Reads into the node a record naming the parent and the children (appended to those it has; any entity may be
    // named), as a file's read takes them whatever the other records say.
    static void Link(CMorvekSceneNode* node, const CMorvekSceneNode* parent,
                     std::initializer_list<const CMorvekEntity*> children)
    {
        Testing::ArchiveTokens tokens{Testing::B(false), Testing::B(false)};
        Append(tokens, Testing::WrittenTokens([node](CMorvekArchiveBase* archive)
                                              { return node->CMorvekEntity::WriteIntoArchive(archive); }));
        Append(tokens, parent != nullptr ? IDRecord(parent) : NullIDRecord());
        Append(tokens, NullIDRecord());
        tokens.push_back(Testing::U(static_cast<uint32_t>(children.size())));
        for (const CMorvekEntity* child : children)
        {
            Append(tokens, IDRecord(child));
        }
        tokens.push_back(Testing::U(node->NodeType()));
        const CMorvekMatrix identity;
        for (int k = 0; k < 16; ++k)
        {
            tokens.push_back(Testing::D(identity.M(k)));
        }
        Append(tokens, {Testing::B(false), Testing::B(true), Testing::U(0), Testing::U(0)});
        const SceneFileRead file;
        Testing::TokenArchive archive(tokens);
        ASSERT_TRUE(node->ReadFromArchive(&archive));
    }

    // A node record as files of the version hold it, for the node of the identifier without parent, transform or
    // children, hidden and with non-renderable geometry not hidden, no behaviour and no helper; the other fields
    // as given, each present as the version has it.
    static Testing::ArchiveTokens VersionedNodeRecord(unsigned version, const CMorvekID& id, const CMorvekString& name,
                                                      CMorvekSceneNode::enumNodeType type, const CMorvekMatrix& pivot,
                                                      bool fixed, bool has_non_renderable_geometry)
    {
        return Testing::NodeRecordOfVersion(version,
                                            {Testing::U(id.Index()), Testing::S(id.DocumentUUID().ToText()),
                                             Testing::U(static_cast<uint32_t>(id.EntityType()))},
                                            std::wstring(name), static_cast<uint32_t>(type), pivot, fixed,
                                            has_non_renderable_geometry);
    }

    CMorvekDocument* m_document = nullptr;
};

} // namespace Morvek
