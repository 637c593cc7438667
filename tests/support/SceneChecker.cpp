/*
 * Checks a set of documents from outside and gives back what is wrong as text, an empty text
 * meaning nothing was found. Check reads the documents once into a SceneView, which indexes
 * entities by place and by identifier value, and passes it to the chosen properties, each
 * gathering its lines in a Faults. The file property also writes the container, reads the bytes
 * into a fresh one and compares two Outlines whose numbering does not depend on slots. The view
 * keeps raw pointers and values read at its making, so the scene must not change while it is in
 * use. Snapshots work apart from all this and compare the slots of documents as they stand at two
 * moments.
 */
#include "support/SceneChecker.h"

#include "archive/BinaryArchive.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekTransform.h"
#include "foundation/CMorvekUUID.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekNodeVisitor.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/CMorvekSceneNodeTestAccess.h"
#include "support/TokenArchive.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Morvek::Testing
{

namespace
{

using Access = CMorvekSceneNodeTestAccess;

// Past this many faults of one property the rest are only counted: one fault tends to show in many places.
constexpr std::size_t kMostFaultsShown = 16;

// Indexed by the position that KindAt turns into a kind, so the order must follow the bits of the
// kinds: "transform node" stands at 10 and belongs to the bit 1 << 10. The assertion below catches
// a missing name, but not two that have changed places.
const char* const kKindNames[] = {
    "3D object",       "camera",
    "material",        "geometry",
    "polygons table",  "texture coordinates table",
    "transform",       "vertex normals table",
    "vertices table",  "image",
    "transform node",  "document instance",
    "decal",           "light",
    "B-spline",        "light source",
    "3D character",    "3D string",
    "3D string style", "material group",
    "section plane",   "decal object",
};
static_assert(std::size(kKindNames) == kEntityKindCount, "a name for every kind of entity");

// Each kind is a single bit, so position 3 gives 8. Loops over the kinds count positions and
// convert here, which keeps the position at hand for arrays such as kKindNames.
enumEntityType KindAt(int position)
{
    return static_cast<enumEntityType>(1 << position);
}

// Puts one '?' for each character above 127. Two texts that differ only in such characters come
// out alike, so the result serves for messages and not for comparing.
std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (const wchar_t ch : text)
    {
        narrow += ch < 128 ? static_cast<char>(ch) : '?';
    }
    return narrow;
}

std::string TextOf(const CMorvekUUID& uuid)
{
    return Narrow(uuid.ToText());
}

std::string HexOf(std::uint32_t value)
{
    std::ostringstream hex;
    hex << std::hex << value;
    return hex.str();
}

// Joins up to count tokens with single spaces, beginning at from. A range that runs past the end
// gives the tokens there are, and one that begins past it gives an empty text.
std::string TextOf(const ArchiveTokens& tokens, std::size_t from, std::size_t count)
{
    std::ostringstream out;
    for (std::size_t k = from; k < tokens.size() && k < from + count; ++k)
    {
        out << (k > from ? " " : "");
        PrintTo(tokens[k], &out);
    }
    return out.str();
}

// The value of an identifier, by which references are compared whether or not they resolve.
struct Key
{
    CMorvekUUID uuid;
    std::int32_t kind = 0;
    unsigned index = 0;

    // Copies the three parts, so the key keeps its value when the identifier is changed or
    // destroyed later.
    explicit Key(const CMorvekID& id) : uuid(id.DocumentUUID()), kind(id.EntityType()), index(id.Index()) {}
    Key(const CMorvekUUID& document, std::int32_t kind_bit, unsigned slot_index)
        : uuid(document), kind(kind_bit), index(slot_index)
    {
    }
    // Orders by kind, then index, and looks at the UUID only when both tie. It uses the same three
    // fields as the equality below, so a set or map of keys treats two as one exactly when ==
    // does.
    bool operator<(const Key& other) const
    {
        if (kind != other.kind)
        {
            return kind < other.kind;
        }
        if (index != other.index)
        {
            return index < other.index;
        }
        return uuid < other.uuid;
    }
    bool operator==(const Key& other) const { return kind == other.kind && index == other.index && uuid == other.uuid; }
    std::string Text() const
    {
        return "index " + std::to_string(index) + " of kind 0x" + HexOf(static_cast<std::uint32_t>(kind)) + " in " +
               TextOf(uuid);
    }
};

// The faults of one property, each a line that begins with the property's title.
class Faults
{
public:
    explicit Faults(std::string title) : m_title(std::move(title)) {}
    // Lines past the limit are counted and lost: twenty faults leave the first sixteen and the
    // closing line "and 4 more".
    void Add(const std::string& line)
    {
        if (m_lines.size() < kMostFaultsShown)
        {
            m_lines.push_back(line);
        }
        else
        {
            ++m_dropped;
        }
    }
    // The other's lines pass through Add and so fall under this object's limit; what the other had
    // dropped is added to the count. With 10 lines here, and 16 lines and 5 dropped there, 6 are
    // taken over, 10 are dropped, and the count ends at 15.
    void AddAll(const Faults& other, const std::string& prefix)
    {
        for (const std::string& line : other.m_lines)
        {
            Add(prefix + line);
        }
        m_dropped += other.m_dropped;
    }
    bool Empty() const { return m_lines.empty(); }
    void AppendTo(std::string& text) const
    {
        for (const std::string& line : m_lines)
        {
            text += m_title + ": " + line + "\n";
        }
        if (m_dropped > 0)
        {
            text += m_title + ": and " + std::to_string(m_dropped) + " more\n";
        }
    }

private:
    std::string m_title;
    std::vector<std::string> m_lines;
    std::size_t m_dropped = 0;
};

// Asks whether the container holds this very object under its UUID. Another document filed under
// the same UUID gives false, and so does having no container. Checks that resolve identifiers
// through the container stay with filed documents.
bool IsFiled(const CMorvekDocument* document)
{
    const CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::pDocumentsContainer;
    return container != nullptr && container->At(document->UUID()) == document;
}

// A document made without defaults files its first entity of each kind at slot 0, which then counts as any
// other; the default entities of a document that has them are no part of its scene. Such a document is told by
// a table it has never filed anything in, which every other document fills with its default (and keeps, if only
// as a null slot, while its tables are prepared for a write).
bool HoldsDefaults(const CMorvekDocument* document)
{
    // A kind for which Find gives nothing is passed over, so its empty table is not taken as a
    // sign that the document lacks defaults.
    for (int position = 0; position < kEntityKindCount; ++position)
    {
        const enumEntityType kind = KindAt(position);
        if (CMorvekEntityKinds::Find(kind) != nullptr && document->TableSize(kind) == 0)
        {
            return false;
        }
    }
    return true;
}

// Where an entity was found: the document's position in the view, the position of the kind's
// table, and the slot. It holds what the tables show, whatever the entity's own identifier claims,
// and File compares the two.
struct Located
{
    int document = -1;
    int position = 0;
    unsigned slot = 0;
};

// What the checks know of a set of documents: where every entity sits and which entity each identifier value
// names, read once slot by slot.
class SceneView
{
public:
    // Reads documents, kinds and slots in rising order, so the lists below and the messages made
    // from them come in the same order on each run over the same documents. The first slot of a
    // document must be noted before its entities are filed, because File asks for it.
    explicit SceneView(std::vector<CMorvekDocument*> documents) : m_documents(std::move(documents))
    {
        for (int d = 0; d < static_cast<int>(m_documents.size()); ++d)
        {
            const CMorvekDocument* document = m_documents[d];
            m_firstSlots.push_back(HoldsDefaults(document) ? 1 : 0);
            // If two documents carry the same UUID, the later one takes the entry and DocumentOf
            // answers with it.
            m_byUUID[document->UUID()] = d;
            for (int position = 0; position < kEntityKindCount; ++position)
            {
                const enumEntityType kind = KindAt(position);
                // Default entities are read too, so that their places and identifiers are checked;
                // File keeps them out of the index by value and out of the list of nodes.
                for (unsigned slot = 0; slot < document->TableSize(kind); ++slot)
                {
                    CMorvekEntity* entity = document->EntityAt(kind, slot);
                    if (entity != nullptr)
                    {
                        File(entity, Located{d, position, slot});
                    }
                }
            }
        }
    }

    const std::vector<CMorvekDocument*>& Documents() const { return m_documents; }
    const std::vector<CMorvekEntity*>& Entities() const { return m_entities; }
    const std::vector<CMorvekSceneNode*>& Nodes() const { return m_nodes; }
    const std::vector<CMorvekDocumentInstance*>& Instances() const { return m_instances; }
    // The identity faults found while reading: entities in the wrong table, sharing an identifier, or whose own
    // identifier names another place.
    const Faults& IdentityFaults() const { return m_identityFaults; }
    unsigned FirstSlot(int document) const { return m_firstSlots[document]; }

    // Null for an entity that sits in no slot of the documents, so only callers that took the
    // entity from the view's own lists may dereference the answer unasked.
    const Located* Place(const CMorvekEntity* entity) const
    {
        const auto found = m_places.find(entity);
        return found != m_places.end() ? &found->second : nullptr;
    }
    // The entity of the documents whose own identifier has the identifier's value; null for the null reference
    // and for a value none has.
    CMorvekEntity* Named(const CMorvekID& id) const { return id.IsDefault() ? nullptr : Named(Key(id)); }
    // Looks only among the values read when the view was made. It asks no container and follows no
    // cached pointer, so it works alike for documents that are not filed and gives null where a
    // reference leads nowhere.
    CMorvekEntity* Named(const Key& key) const
    {
        const auto found = m_byValue.find(key);
        return found != m_byValue.end() ? found->second : nullptr;
    }
    // Null both when the value names nothing and when it names an entity that is no scene node;
    // Naming tells the two apart in a message.
    CMorvekSceneNode* NamedNode(const CMorvekID& id) const { return dynamic_cast<CMorvekSceneNode*>(Named(id)); }
    // How many entries of the node's children list name the value.
    std::size_t TimesListed(const CMorvekSceneNode* parent, const Key& child) const
    {
        const auto found = m_listed.find({parent, child});
        return found != m_listed.end() ? found->second : 0;
    }
    // The position of the document with the UUID; -1 when none of them has it.
    int DocumentOf(const CMorvekUUID& uuid) const
    {
        const auto found = m_byUUID.find(uuid);
        return found != m_byUUID.end() ? found->second : -1;
    }
    std::string DocumentText(int document) const
    {
        return "document " + std::to_string(document) + " " + TextOf(m_documents[document]->UUID());
    }
    std::string Where(const Located& place) const
    {
        return DocumentText(place.document) + ", " + kKindNames[place.position] + " at slot " +
               std::to_string(place.slot);
    }
    // Accepts null and entities outside the view, so a message can be built from whatever a
    // reference led to. An outside entity is asked for its identifier and must therefore still be
    // alive.
    std::string Where(const CMorvekEntity* entity) const
    {
        if (entity == nullptr)
        {
            return "none";
        }
        const Located* place = Place(entity);
        return place != nullptr ? Where(*place)
                                : "the entity of " + Key(entity->ID()).Text() + " outside the documents";
    }
    // What an identifier names, for a message.
    std::string Naming(const CMorvekID& id) const
    {
        if (id.IsDefault())
        {
            return "none";
        }
        const CMorvekEntity* entity = Named(id);
        return entity != nullptr ? Where(entity) : Key(id).Text() + ", which no entity of the documents carries";
    }
    // Whether a value that names nothing is a fault: it names a document of the view.
    bool Knows(const CMorvekID& id) const { return DocumentOf(id.DocumentUUID()) >= 0; }

private:
    // Files one entity in every index it belongs in. An identity fault is noted and the work goes
    // on, since the later checks still need the entity's place to describe it.
    void File(CMorvekEntity* entity, const Located& place)
    {
        const enumEntityType kind = KindAt(place.position);
        m_places[entity] = place;
        m_entities.push_back(entity);
        if (entity->EntityType() != kind)
        {
            m_identityFaults.Add(Where(place) + ": holds an entity of kind 0x" +
                                 HexOf(static_cast<std::uint32_t>(entity->EntityType())));
        }
        const CMorvekID& own = entity->ID();
        const CMorvekDocument* document = m_documents[place.document];
        if (own.DocumentUUID() != document->UUID() || own.EntityType() != kind || own.Index() != place.slot)
        {
            m_identityFaults.Add(Where(place) + ": its own identifier names " + Key(own).Text() +
                                 ", not the slot it sits in");
        }
        // Leaves out the default entity at slot 0 of a document that has defaults, and any entity
        // whose own identifier is null. When two entities carry one value, the first filed keeps
        // it and the later one is reported, so Named answers with the first.
        if (place.slot >= m_firstSlots[place.document] && !own.IsDefault())
        {
            const auto [where, added] = m_byValue.try_emplace(Key(own), entity);
            if (!added)
            {
                m_identityFaults.Add(Where(place) + ": carries the identifier " + Key(own).Text() + " of " +
                                     Where(where->second) + " too");
            }
        }
        if (place.slot < m_firstSlots[place.document])
        {
            return;
        }
        if (auto* node = dynamic_cast<CMorvekSceneNode*>(entity))
        {
            m_nodes.push_back(node);
            for (const CMorvekID* child : Access::ChildReferences(*node))
            {
                if (!child->IsDefault())
                {
                    // Counting the entries here turns the question whether a parent lists a child
                    // into one lookup. Searching the list for each child instead would take up to
                    // a million steps in a group of a thousand.
                    ++m_listed[{node, Key(*child)}];
                }
            }
            if (auto* instance = dynamic_cast<CMorvekDocumentInstance*>(node))
            {
                m_instances.push_back(instance);
            }
        }
    }

    std::vector<CMorvekDocument*> m_documents;
    // By document position: 1 where slot 0 holds defaults, otherwise 0, so a loop from this slot
    // meets only entities of the scene.
    std::vector<unsigned> m_firstSlots;
    std::map<CMorvekUUID, int> m_byUUID;
    std::map<const CMorvekEntity*, Located> m_places;
    std::map<Key, CMorvekEntity*> m_byValue;
    // Entries per pair of parent and child value. Null entries are not counted, and a pair that
    // never occurs has no entry, which TimesListed answers with 0.
    std::map<std::pair<const CMorvekSceneNode*, Key>, std::size_t> m_listed;
    std::vector<CMorvekEntity*> m_entities;
    std::vector<CMorvekSceneNode*> m_nodes;
    std::vector<CMorvekDocumentInstance*> m_instances;
    // This title is not printed: ReadEverything passes the lines on under the title of its own
    // property. A check that leaves out that property therefore does not show the identity faults
    // of the scene.
    Faults m_identityFaults{"identity"};
};

// Reads what each node it reaches holds, and walks below every one.
class ReadingVisitor final : public CMorvekNodeVisitor
{
public:
    bool Apply(CMorvekSceneNode* node, CMorvekMatrix&, CMorvekSceneNode* parent) override
    {
        // The sum has no meaning of its own. Adding the answers up makes the walk really read the
        // node and its parent, so that a freed one is touched here, where a memory sanitizer can
        // report it.
        m_read += node->EntityType() + (node->IsDeleted() ? 1 : 0) + (node->IsHidden() ? 1 : 0);
        if (parent != nullptr)
        {
            m_read += parent->EntityType();
        }
        return true;
    }
    std::uint64_t Read() const { return m_read; }

private:
    std::uint64_t m_read = 0;
};

// Asks an entity reached through a reference what it is, which reads it.
std::uint64_t Touch(const CMorvekEntity* entity)
{
    return entity != nullptr ? static_cast<std::uint64_t>(entity->EntityType()) + (entity->IsDeleted() ? 1 : 0) : 0;
}

// Property 1 past the identities: everything each entity and document answers, and every identifier resolved.
void ReadEverything(const SceneView& view, Faults& faults)
{
    faults.AddAll(view.IdentityFaults(), "");
    std::uint64_t read = 0;
    std::vector<CMorvekID*> ids;
    std::vector<CMorvekSceneNode*> nodes;
    for (CMorvekEntity* entity : view.Entities())
    {
        // The lookup cannot fail, as File gives a place to each entity it puts in this list.
        const Located& place = *view.Place(entity);
        // Decides whether identifiers are resolved below. The container does not give this
        // document back under its UUID when it is not filed, so resolving could end at another
        // document's entity or at none.
        const bool filed = IsFiled(view.Documents()[place.document]);
        TokenArchive record;
        // Writing makes the entity go through what its record holds, its references included; the
        // tokens are only counted and then dropped.
        entity->WriteIntoArchive(&record);
        read += record.Tokens().size();
        const CMorvekID& own = entity->ID();
        if (filed && !own.IsDefault() && own.Entity() != entity)
        {
            faults.Add(view.Where(place) + ": its own identifier resolves to " + view.Where(own.Entity()));
        }
        ids.clear();
        entity->ListIDsReferencingThisEntity(ids, false);
        for (const CMorvekID* id : ids)
        {
            // An identifier that has cached a pointer to this entity must also carry the entity's
            // value. If the two differ, the identifier leads to one entity by its cache and to
            // another by its value.
            if (!(Key(*id) == Key(own)))
            {
                faults.Add(view.Where(place) + ": an identifier that caches it names " + Key(*id).Text());
            }
        }
        const auto* node = dynamic_cast<const CMorvekSceneNode*>(entity);
        if (node == nullptr)
        {
            continue;
        }
        read += Touch(node->Parent(false)) + Touch(node->Parent(true)) + Touch(node->LocalTransform());
        if (const CMorvekDocument* definition = node->DefinitionDocument())
        {
            read += definition->TableSize(ENTITY_TRANSFORM_NODE);
        }
        nodes.clear();
        node->Children(nodes, true);
        for (const CMorvekSceneNode* child : nodes)
        {
            read += Touch(child);
        }
        if (filed)
        {
            // Goes over the links once more through the stored references themselves, so each
            // entry of the children list is resolved whether or not the public listing gave it.
            read +=
                Touch(Access::ParentReference(*node).Entity()) + Touch(Access::LocalTransformReference(*node).Entity());
            for (const CMorvekID* child : Access::ChildReferences(*node))
            {
                read += Touch(child->Entity());
            }
        }
    }
    for (CMorvekDocument* document : view.Documents())
    {
        nodes.clear();
        document->ListAllSceneNodes(nodes, true);
        document->ListRootSceneNodes(nodes);
        for (const CMorvekSceneNode* node : nodes)
        {
            read += Touch(node);
        }
        ReadingVisitor visitor;
        CMorvekMatrix identity;
        // Reaches the nodes by the visitor's walk, beside the two listings above, so each of the
        // three routes has to lead to living nodes.
        visitor.Traverse(document, identity, nullptr);
        read += visitor.Read();
        std::vector<CMorvekDocumentInstance*> instances;
        document->ListInstancesReferencingThisDocument(instances);
        for (const CMorvekDocumentInstance* instance : instances)
        {
            read += Touch(instance);
        }
        TokenArchive record;
        document->WriteIntoArchive(&record);
        read += record.Tokens().size();
    }
    // The sum only keeps the reads from being left out.
    if (read == 0 && !view.Entities().empty())
    {
        faults.Add("nothing was read of the entities");
    }
}

// Every children list against its children's parent references, both ways, by value.
void CheckChildrenLists(const SceneView& view, Faults& faults)
{
    for (const CMorvekSceneNode* node : view.Nodes())
    {
        const Key own(node->ID());
        const CMorvekID& parent_id = Access::ParentReference(*node);
        // A node without a parent has nothing to compare in this direction. The children it lists
        // are still checked below.
        if (!parent_id.IsDefault())
        {
            const CMorvekSceneNode* parent = view.NamedNode(parent_id);
            if (parent == nullptr)
            {
                // A reference that finds no node is a fault only if it names a document of the
                // view. What a document outside the view holds is unknown here, so such a
                // reference is passed over.
                if (view.Knows(parent_id))
                {
                    faults.Add(view.Where(node) + ": its parent reference names " + view.Naming(parent_id));
                }
            }
            else if (view.TimesListed(parent, own) == 0)
            {
                faults.Add(view.Where(node) + ": its parent " + view.Where(parent) + " does not list it");
            }
        }
        // Holds the values met so far in this list. A repeated entry is reported and then skipped,
        // so the list A, B, A gives one line about the second A and judges A's parent reference
        // once.
        std::set<Key> listed;
        for (const CMorvekID* child_id : Access::ChildReferences(*node))
        {
            if (child_id->IsDefault())
            {
                continue;
            }
            if (!listed.insert(Key(*child_id)).second)
            {
                faults.Add(view.Where(node) + ": lists " + view.Naming(*child_id) + " twice");
                continue;
            }
            const CMorvekSceneNode* child = view.NamedNode(*child_id);
            if (child == nullptr)
            {
                if (view.Knows(*child_id))
                {
                    faults.Add(view.Where(node) + ": lists " + view.Naming(*child_id) + " as a child");
                }
                continue;
            }
            const CMorvekID& childs_parent = Access::ParentReference(*child);
            // The other direction of the link. A child that has moved to a new parent but is still
            // in the old parent's list is caught here; one that its new parent does not list is
            // caught by the test above.
            if (!(Key(childs_parent) == own))
            {
                faults.Add(view.Where(node) + ": lists " + view.Where(child) + ", whose parent reference names " +
                           view.Naming(childs_parent));
            }
        }
    }
}

// The nodes above each node, by value: its parent, or at a root every instance placing its document (those the
// document lists and those whose definition it is).
class AncestorGraph
{
public:
    explicit AncestorGraph(const SceneView& view) : m_view(view), m_placing(view.Documents().size())
    {
        // Nodes become numbers, their positions in the view's list, so the colours and the links
        // can be kept in vectors.
        for (std::size_t k = 0; k < view.Nodes().size(); ++k)
        {
            m_index[view.Nodes()[k]] = k;
        }
        for (const CMorvekDocumentInstance* instance : view.Instances())
        {
            const int definition = view.DocumentOf(instance->DefinitionUUID());
            if (definition >= 0)
            {
                Place(definition, instance);
            }
        }
        for (int d = 0; d < static_cast<int>(view.Documents().size()); ++d)
        {
            // The documents' own lists are read as well as the definitions above, because the two
            // can disagree. A ring that shows through either of them is found, and Place drops
            // what both of them give.
            view.Documents()[d]->InstancesReferencingThisDocument().ForEachEntry([&](const CMorvekID& id)
                                                                                 { Place(d, view.NamedNode(id)); });
        }
    }

    // Fills above with the positions of the nodes directly over this one. A node whose parent the
    // view finds has that single ancestor; otherwise it counts as a root of its document and has
    // each instance placing the document above it. If an instance in document A places document B,
    // it is thus above every root of B.
    void Above(std::size_t node, std::vector<std::size_t>& above) const
    {
        above.clear();
        const CMorvekSceneNode* below = m_view.Nodes()[node];
        if (const CMorvekSceneNode* parent = m_view.NamedNode(Access::ParentReference(*below)))
        {
            const auto found = m_index.find(parent);
            if (found != m_index.end())
            {
                above.push_back(found->second);
            }
            return;
        }
        const std::vector<std::size_t>& placing = m_placing[m_view.Place(below)->document];
        above.assign(placing.begin(), placing.end());
    }

    // Reports each ring of ancestors once, found by a walk up from every node that keeps its own stack.
    void ReportRings(Faults& faults) const
    {
        // OnPath marks the nodes of the path being walked, Done those whose ancestors have all
        // been followed. Meeting an OnPath node closes a ring, while a Done node needs no second
        // walk, so each link is followed once however many nodes share their ancestors.
        enum class Colour : std::uint8_t
        {
            Unseen,
            OnPath,
            Done
        };
        std::vector<Colour> colours(m_view.Nodes().size(), Colour::Unseen);
        // One level of the walk: the node, the ancestors found for it, and the position of the
        // next one to follow. These stand in for recursion, so a deep tree costs memory in the
        // vector and not call stack.
        struct Step
        {
            std::size_t node;
            std::vector<std::size_t> above;
            std::size_t next;
        };
        std::vector<Step> path;
        for (std::size_t start = 0; start < colours.size(); ++start)
        {
            if (colours[start] != Colour::Unseen)
            {
                continue;
            }
            path.push_back(Step{start, {}, 0});
            Above(start, path.back().above);
            colours[start] = Colour::OnPath;
            while (!path.empty())
            {
                // This reference points into path and is void once a step is pushed or popped. The
                // next ancestor is therefore copied out and the position moved on before either
                // happens, and the walk later resumes behind it.
                Step& step = path.back();
                if (step.next == step.above.size())
                {
                    colours[step.node] = Colour::Done;
                    path.pop_back();
                    continue;
                }
                const std::size_t up = step.above[step.next++];
                if (colours[up] == Colour::OnPath)
                {
                    std::string ring;
                    bool on_ring = false;
                    // The ring is the part of the path from up to the end. With the path a, b, c
                    // and up equal to b, the text names b and c and leaves out a, which only leads
                    // into the ring.
                    for (const Step& member : path)
                    {
                        on_ring = on_ring || member.node == up;
                        if (on_ring)
                        {
                            ring += " -> " + m_view.Where(m_view.Nodes()[member.node]);
                        }
                    }
                    faults.Add(m_view.Where(m_view.Nodes()[up]) + ": is its own ancestor:" + ring + " -> itself");
                }
                else if (colours[up] == Colour::Unseen)
                {
                    // Coloured before the step is pushed, so that meeting this node again further
                    // up is recognised as a ring and not walked into.
                    colours[up] = Colour::OnPath;
                    Step next{up, {}, 0};
                    Above(up, next.above);
                    path.push_back(std::move(next));
                }
            }
        }
    }

private:
    void Place(int document, const CMorvekSceneNode* instance)
    {
        // Null and nodes the graph has no number for find no entry and are left out, so callers
        // can pass on a lookup that failed.
        const auto found = m_index.find(instance);
        if (found == m_index.end())
        {
            return;
        }
        if (m_placed.insert({document, found->second}).second)
        {
            m_placing[document].push_back(found->second);
        }
    }

    // Held by reference, so the view has to outlive the graph.
    const SceneView& m_view;
    std::map<const CMorvekSceneNode*, std::size_t> m_index;
    // By document position, the numbers of the instances placing that document. Every root of the
    // document has this same list above it.
    std::vector<std::vector<std::size_t>> m_placing;
    // The pairs already in m_placing. They keep an instance found both by its definition and in
    // the document's list from giving two links, and with them the same ring twice.
    std::set<std::pair<int, std::size_t>> m_placed;
};

// The library's own climb, Parent(true), from every node of a filed document: it must reach a node without a
// parent. Each climb keeps what it visited and stops at a node it has seen end before, so the whole costs a step
// per node and a ring is met, never followed.
void CheckClimbs(const SceneView& view, Faults& faults)
{
    std::set<const CMorvekSceneNode*> ending;
    std::set<const CMorvekSceneNode*> climbed;
    for (const CMorvekSceneNode* node : view.Nodes())
    {
        if (!IsFiled(view.Documents()[view.Place(node)->document]))
        {
            continue;
        }
        climbed.clear();
        const CMorvekSceneNode* step = node;
        while (step != nullptr && !ending.contains(step))
        {
            // The insertion fails only for a node already met in this climb, which means that the
            // climb has come round.
            if (!climbed.insert(step).second)
            {
                faults.Add(view.Where(node) + ": climbing Parent(true) from it comes back to " + view.Where(step));
                break;
            }
            step = step->Parent(true);
        }
        // The nodes of a climb that came round are added too, not only those of a climb that
        // ended. A later climb that leads into the same ring then stops at once, and the ring is
        // reported once, from the first node that led to it.
        ending.insert(climbed.begin(), climbed.end());
    }
}

// Tells three cases apart for a message: a document of the view, a valid UUID that none of them
// has, and a UUID that is not valid.
std::string DocumentNamed(const SceneView& view, const CMorvekUUID& uuid)
{
    const int document = view.DocumentOf(uuid);
    if (document >= 0)
    {
        return view.DocumentText(document);
    }
    return uuid.IsValid() ? "the document " + TextOf(uuid) + " outside those checked" : "no document";
}

// Each document's list of placing instances against the instances whose definition it is, both ways.
void CheckPlacingInstances(const SceneView& view, Faults& faults)
{
    for (int d = 0; d < static_cast<int>(view.Documents().size()); ++d)
    {
        const CMorvekDocument* document = view.Documents()[d];
        std::set<Key> listed;
        document->InstancesReferencingThisDocument().ForEachEntry(
            [&](const CMorvekID& id)
            {
                // A null entry is a fault in this list, unlike in a children list, where
                // CheckChildrenLists passes over it.
                if (id.IsDefault())
                {
                    faults.Add(view.DocumentText(d) + ": its list of placing instances holds a null reference");
                    return;
                }
                listed.insert(Key(id));
                const CMorvekEntity* entity = view.Named(id);
                const auto* instance = dynamic_cast<const CMorvekDocumentInstance*>(entity);
                if (instance == nullptr)
                {
                    // Faulty if the value names an entity that is no instance, or names nothing
                    // although its document is in the view. An entry that points into a document
                    // outside the view cannot be judged and is let pass.
                    if (entity != nullptr || view.Knows(id))
                    {
                        faults.Add(view.DocumentText(d) + ": lists as placing it " + view.Naming(id));
                    }
                    return;
                }
                if (instance->DefinitionUUID() != document->UUID())
                {
                    faults.Add(view.DocumentText(d) + ": lists as placing it " + view.Where(instance) +
                               ", which places " + DocumentNamed(view, instance->DefinitionUUID()));
                }
            });
        // The other direction: an instance that places this document must be among the values just
        // read. They are compared by value, so an entry counts even if it would not resolve.
        for (const CMorvekDocumentInstance* instance : view.Instances())
        {
            if (instance->DefinitionUUID() == document->UUID() && !listed.contains(Key(instance->ID())))
            {
                faults.Add(view.Where(instance) + ": places " + view.DocumentText(d) +
                           ", whose list of placing instances lacks it");
            }
        }
    }
}

// Each node's transform lists the node, and each transform lists only nodes that use it; through the public
// listings, so in filed documents only. Each transform is listed once.
void CheckTransforms(const SceneView& view, Faults& faults)
{
    std::map<const CMorvekTransform*, std::vector<CMorvekSceneNode*>> users;
    const auto users_of = [&users](const CMorvekTransform* transform) -> const std::vector<CMorvekSceneNode*>&
    {
        // Asks a transform for its users at the first need and keeps the answer sorted by address,
        // as the binary search below requires. A thousand nodes sharing one transform then cost
        // one listing and a thousand short searches.
        const auto [found, added] = users.try_emplace(transform);
        if (added)
        {
            transform->ListSceneNodesReferencingThisTransform(found->second, false);
            std::sort(found->second.begin(), found->second.end());
        }
        // Entries of a std::map stay where they are when others are added, so this reference
        // remains good across later calls.
        return found->second;
    };
    for (const CMorvekSceneNode* node : view.Nodes())
    {
        const CMorvekTransform* transform = node->LocalTransform();
        if (transform == nullptr || !IsFiled(view.Documents()[view.Place(node)->document]))
        {
            continue;
        }
        const std::vector<CMorvekSceneNode*>& listed = users_of(transform);
        if (!std::binary_search(listed.begin(), listed.end(), node))
        {
            faults.Add(view.Where(node) + ": uses " + view.Where(transform) + ", which does not list it");
        }
    }
    // Goes through all the entities instead of the transforms already asked, so that a transform
    // no node uses is checked as well: if it still lists a node, that is a fault.
    for (const CMorvekEntity* entity : view.Entities())
    {
        const auto* transform = dynamic_cast<const CMorvekTransform*>(entity);
        if (transform == nullptr || !IsFiled(view.Documents()[view.Place(entity)->document]))
        {
            continue;
        }
        for (const CMorvekSceneNode* node : users_of(transform))
        {
            if (node->LocalTransform() != transform)
            {
                faults.Add(view.Where(transform) + ": lists " + view.Where(node) + ", which uses " +
                           view.Where(node->LocalTransform()));
            }
        }
    }
}

// Each check runs to its end whatever the ones before it found, so one broken link can show under
// several of them.
void TreeFaults(const SceneView& view, Faults& faults)
{
    CheckChildrenLists(view, faults);
    AncestorGraph(view).ReportRings(faults);
    CheckClimbs(view, faults);
    CheckPlacingInstances(view, faults);
    CheckTransforms(view, faults);
}

// A live entity of the written documents as the write numbers it: the document's place in the list written, the
// kind, and the rank among the live entities of its table. A document of -1 is no live entity written.
struct Ref
{
    int document = -1;
    int position = 0;
    unsigned rank = 0;
    // Compares document, position and rank in the order they are declared. The maps and sorted
    // lists of the outline rest on this order, so moving a member would change it for all of them.
    auto operator<=>(const Ref& other) const = default;
};

// The links of one node in terms of Refs. The children stay in list order, since that order is
// compared. A definition of -1 stands for a node that is no instance and for an instance whose
// document is not among those written.
struct NodeOutline
{
    Ref parent;
    std::vector<Ref> children;
    Ref transform;
    int definition = -1;
};

// The identifiers a record holds, each an index, a UUID and a single kind bit in a row; null references and
// records of UUIDs alone are no identifiers.
std::vector<Key> IdentifiersIn(const ArchiveTokens& record)
{
    std::vector<Key> keys;
    // Written as k + 2 < size, and not as k < size - 2, because the latter would wrap round for a
    // record of fewer than two tokens.
    for (std::size_t k = 0; k + 2 < record.size(); ++k)
    {
        const ArchiveToken& index = record[k];
        const ArchiveToken& uuid = record[k + 1];
        const ArchiveToken& kind = record[k + 2];
        if (index.kind != TokenKind::Unsigned || index.unsigned_value == 0 || uuid.kind != TokenKind::String ||
            kind.kind != TokenKind::Unsigned || CMorvekEntityKinds::Position(kind.unsigned_value) < 0)
        {
            continue;
        }
        // A name that happens to stand between two fitting numbers gets this far, so the text
        // counts only if it makes a valid UUID.
        const CMorvekUUID document = CMorvekUUID::FromText(uuid.string_value);
        if (document.IsValid())
        {
            keys.push_back(Key(document, static_cast<std::int32_t>(kind.unsigned_value), index.unsigned_value));
            // Together with the loop's own step this moves three tokens on, so the kind just read
            // cannot be taken for the index of another identifier. Where nothing fits, the window
            // moves on by one token.
            k += 2;
        }
    }
    return keys;
}

// The written documents as the comparison of a scene with its read-back sees them: the live entities of each kind
// per document; the links between live entities written that a file keeps: parents and children as both sides of
// the link agree on them, transforms, definitions and placing instances; and, for every live entity written, the
// live entities written that the identifiers of its record name (itself, and a node's parent and children apart), as a
// sorted list, since the order of a collection follows the identifiers' values, which a write renumbers.
class Outline
{
public:
    Outline(const SceneView& view, const std::vector<CMorvekDocument*>& written)
        : m_counts(written.size()), m_instances(written.size())
    {
        std::map<CMorvekUUID, int> written_at;
        std::map<const CMorvekEntity*, Ref> ranks;
        for (int w = 0; w < static_cast<int>(written.size()); ++w)
        {
            const CMorvekDocument* document = written[w];
            written_at[document->UUID()] = w;
            m_counts[w].fill(0);
            const int d = view.DocumentOf(document->UUID());
            for (int position = 0; position < kEntityKindCount; ++position)
            {
                const enumEntityType kind = KindAt(position);
                // Slot 0 is left out where it holds defaults. A document the view does not know is
                // read from slot 1, as if it had them.
                for (unsigned slot = d >= 0 ? view.FirstSlot(d) : 1; slot < document->TableSize(kind); ++slot)
                {
                    const CMorvekEntity* entity = document->EntityAt(kind, slot);
                    if (entity != nullptr && !entity->IsDeleted())
                    {
                        // Deleted entities and empty slots take no rank. Live entities at slots 1,
                        // 3 and 4 get the ranks 0, 1 and 2, which still fit after a read that
                        // files them at 1, 2 and 3 in the same order.
                        const Ref ref{w, position, m_counts[w][position]++};
                        ranks[entity] = ref;
                        m_entities[ref] = entity;
                    }
                }
            }
        }
        // Turns null, deleted and default entities alike into the empty Ref, so a link to any of
        // them compares as no link.
        const auto canonical = [&ranks](const CMorvekEntity* entity)
        {
            const auto found = ranks.find(entity);
            return found != ranks.end() ? found->second : Ref{};
        };
        // A pass of its own, because a record can name an entity of a later table or document, and
        // its rank must be known by then.
        for (const auto& [entity, ref] : ranks)
        {
            std::vector<Ref>& references = m_references[ref];
            TokenArchive record;
            const_cast<CMorvekEntity*>(entity)->WriteIntoArchive(&record);
            for (const Key& key : IdentifiersIn(record.Tokens()))
            {
                // Its own identifier, and those its helpers keep of their owner, say nothing of the links.
                const Ref named = canonical(view.Named(key));
                if (named.document >= 0 && named != ref)
                {
                    references.push_back(named);
                }
            }
            std::sort(references.begin(), references.end());
            const auto* node = dynamic_cast<const CMorvekSceneNode*>(entity);
            if (node != nullptr)
            {
                m_nodes[ref] = NodeOf(*node, view, canonical, written_at);
                // The tree links are compared as trees, above.
                std::vector<Ref> links{canonical(view.Named(Access::ParentReference(*node)))};
                for (const CMorvekID* child_id : Access::ChildReferences(*node))
                {
                    links.push_back(canonical(view.Named(*child_id)));
                }
                std::sort(links.begin(), links.end());
                std::vector<Ref> others;
                // Both lists have to be sorted for this, and the result needs a vector of its own,
                // as the output may not overlap the input. One occurrence goes for each link: a
                // child that the record names twice and the children list once stays once. Empty
                // Refs among the links match nothing, since none were put into the references.
                std::set_difference(references.begin(), references.end(), links.begin(), links.end(),
                                    std::back_inserter(others));
                references = std::move(others);
            }
        }
        for (int w = 0; w < static_cast<int>(written.size()); ++w)
        {
            const CMorvekDocument* document = written[w];
            document->InstancesReferencingThisDocument().ForEachEntry(
                [&](const CMorvekID& id)
                {
                    const auto* instance = dynamic_cast<const CMorvekDocumentInstance*>(view.Named(id));
                    const Ref ref = canonical(instance);
                    // When the entry names no instance, the pointer is null and its Ref empty, so
                    // the first test keeps the second from dereferencing it.
                    if (ref.document >= 0 && instance->DefinitionUUID() == document->UUID())
                    {
                        m_instances[w].push_back(ref);
                    }
                });
            std::sort(m_instances[w].begin(), m_instances[w].end());
        }
        // Has to come last, as it reads the parents and definitions of all nodes and takes entries
        // out of the finished lists of placing instances.
        LeaveOutPlacementsClosingRings();
    }

    // The faults of read_back against this outline of the scene written; tree links compared whole while trees
    // are bound, else only those the scene agrees on.
    void Compare(const Outline& read_back, const SceneView& view, const std::vector<CMorvekDocument*>& written,
                 bool trees_bound, Faults& faults) const
    {
        bool same_counts = true;
        for (std::size_t w = 0; w < m_counts.size(); ++w)
        {
            for (int position = 0; position < kEntityKindCount; ++position)
            {
                if (m_counts[w][position] != read_back.m_counts[w][position])
                {
                    same_counts = false;
                    faults.Add(WrittenText(written, static_cast<int>(w)) + ", " + kKindNames[position] + ": " +
                               std::to_string(m_counts[w][position]) + " live entities written, " +
                               std::to_string(read_back.m_counts[w][position]) + " read back");
                }
            }
        }
        // With different counts a rank no longer means the same entity on both sides, and a Ref of
        // the scene may have no entry in the read-back, where at() would throw. The counts are
        // then all that is reported.
        if (!same_counts)
        {
            return;
        }
        for (const auto& [ref, node] : m_nodes)
        {
            const NodeOutline& back = read_back.m_nodes.at(ref);
            const std::string where = view.Where(m_entities.at(ref));
            // With trees bound, the parent must come back as it was, none included. Otherwise a
            // node whose link the two sides did not agree on has no parent in the outline, and
            // whatever was read back for it is accepted.
            const bool parent_kept =
                trees_bound ? node.parent == back.parent : node.parent.document < 0 || node.parent == back.parent;
            if (!parent_kept)
            {
                faults.Add(where + ": its parent is " + RefText(node.parent, view) + ", read back " +
                           RefText(back.parent, view));
            }
            // Without bound trees the read-back may list further children, but those that the
            // scene agrees on must all be there and in the same order.
            if (!(trees_bound ? node.children == back.children : IsSubsequence(node.children, back.children)))
            {
                faults.Add(where + ": its children are " + RefsText(node.children, view) + ", read back " +
                           RefsText(back.children, view));
            }
            if (node.transform != back.transform)
            {
                faults.Add(where + ": its transform is " + RefText(node.transform, view) + ", read back " +
                           RefText(back.transform, view));
            }
            if (node.definition != back.definition)
            {
                faults.Add(where + ": it places written document " + std::to_string(node.definition) + ", read back " +
                           std::to_string(back.definition));
            }
        }
        for (const auto& [ref, references] : m_references)
        {
            const std::vector<Ref>& back = read_back.m_references.at(ref);
            if (references != back)
            {
                faults.Add(view.Where(m_entities.at(ref)) + ": refers to " + RefsText(references, view) +
                           ", read back " + RefsText(back, view));
            }
        }
        for (std::size_t w = 0; w < m_instances.size(); ++w)
        {
            if (m_instances[w] != read_back.m_instances[w])
            {
                faults.Add(WrittenText(written, static_cast<int>(w)) + ": placed by " + RefsText(m_instances[w], view) +
                           ", read back " + RefsText(read_back.m_instances[w], view));
            }
        }
    }

private:
    // A file leaves out the placements that would close a ring once the links it cannot hold are gone: an instance
    // places its definition below the document its chain of parents, as the outline keeps them, ends in; walking
    // down the placements from each document written in turn, each document's instances in order, an instance met
    // placing a document the walk is within is written placing nothing, and its definition does not list it.
    void LeaveOutPlacementsClosingRings()
    {
        // By written document, the instances whose chain of parents ends in it. They come in the
        // order of their Refs, because m_nodes is gone through in that order.
        std::vector<std::vector<Ref>> shown_in(m_instances.size());
        for (const auto& [ref, node] : m_nodes)
        {
            if (node.definition < 0)
            {
                continue;
            }
            Ref top = ref;
            std::set<Ref> climbed{ref};
            // The set ends the climb if the parents themselves form a ring; the last node reached
            // then stands for the top. The lookup cannot fail, since a parent with a document is a
            // ranked node and has its outline.
            for (Ref parent = node.parent; parent.document >= 0 && climbed.insert(parent).second;
                 parent = m_nodes.at(parent).parent)
            {
                top = parent;
            }
            shown_in[static_cast<std::size_t>(top.document)].push_back(ref);
        }
        enum class Walk
        {
            Unseen,
            Within,
            Done
        };
        std::vector<Walk> walks(m_instances.size(), Walk::Unseen);
        std::vector<std::pair<int, std::size_t>> path;
        for (int start = 0; start < static_cast<int>(walks.size()); ++start)
        {
            if (walks[static_cast<std::size_t>(start)] != Walk::Unseen)
            {
                continue;
            }
            walks[static_cast<std::size_t>(start)] = Walk::Within;
            path.emplace_back(start, 0);
            while (!path.empty())
            {
                // Both names refer into the last step of path and are void once it grows or
                // shrinks, so next is moved on before a document is pushed.
                auto& [document, next] = path.back();
                const std::vector<Ref>& instances = shown_in[static_cast<std::size_t>(document)];
                if (next >= instances.size())
                {
                    walks[static_cast<std::size_t>(document)] = Walk::Done;
                    path.pop_back();
                    continue;
                }
                const Ref instance = instances[next++];
                // A reference into the outline, so that setting it to -1 below removes the
                // placement there. It is a valid index here: only instances with a definition were
                // gathered, each stands in one list, and each list is walked once.
                int& placed = m_nodes.at(instance).definition;
                Walk& walk = walks[static_cast<std::size_t>(placed)];
                if (walk == Walk::Within)
                {
                    // Suppose an instance in document 0 places document 1, and one in document 1
                    // places document 0. The walk from 0 enters 1 and meets the second instance
                    // while 0 is still Within, so the second placement goes and the first stays.
                    std::vector<Ref>& placing = m_instances[static_cast<std::size_t>(placed)];
                    placing.erase(std::remove(placing.begin(), placing.end(), instance), placing.end());
                    placed = -1;
                }
                else if (walk == Walk::Unseen)
                {
                    walk = Walk::Within;
                    path.emplace_back(placed, 0);
                }
            }
        }
    }

    // Gathers a node's links by value and keeps those that both ends hold: the parent if its list
    // has this node, a child if its parent reference names this node. Only a child's first entry
    // counts, so the list A, B, A gives A, B.
    template <class Canonical>
    static NodeOutline NodeOf(const CMorvekSceneNode& node, const SceneView& view, const Canonical& canonical,
                              const std::map<CMorvekUUID, int>& written_at)
    {
        const Key own(node.ID());
        NodeOutline outline;
        const CMorvekSceneNode* parent = view.NamedNode(Access::ParentReference(node));
        if (parent != nullptr && view.TimesListed(parent, own) > 0)
        {
            outline.parent = canonical(parent);
        }
        std::set<Ref> listed;
        for (const CMorvekID* child_id : Access::ChildReferences(node))
        {
            const CMorvekSceneNode* child = view.NamedNode(*child_id);
            const Ref child_ref = canonical(child);
            // The Ref is tested first because a child that was not found has an empty one, and the
            // test after it dereferences the child.
            if (child_ref.document >= 0 && Key(Access::ParentReference(*child)) == own &&
                listed.insert(child_ref).second)
            {
                outline.children.push_back(child_ref);
            }
        }
        outline.transform = canonical(view.Named(Access::LocalTransformReference(node)));
        if (const auto* instance = dynamic_cast<const CMorvekDocumentInstance*>(&node))
        {
            const auto found = written_at.find(instance->DefinitionUUID());
            outline.definition = found != written_at.end() ? found->second : -1;
        }
        return outline;
    }
    static std::string WrittenText(const std::vector<CMorvekDocument*>& written, int w)
    {
        return "written document " + std::to_string(w) + " " + TextOf(written[w]->UUID());
    }
    // Serves for Refs of the read-back too. They are looked up among the entities of the written
    // scene, so both halves of a message speak of the same places.
    std::string RefText(const Ref& ref, const SceneView& view) const
    {
        if (ref.document < 0)
        {
            return "none";
        }
        const auto found = m_entities.find(ref);
        return "live " + std::string(kKindNames[ref.position]) + " " + std::to_string(ref.rank) +
               " of written document " + std::to_string(ref.document) +
               (found != m_entities.end() ? " (" + view.Where(found->second) + ")" : "");
    }
    std::string RefsText(const std::vector<Ref>& refs, const SceneView& view) const
    {
        std::string text = "[";
        for (const Ref& ref : refs)
        {
            text += (text.size() > 1 ? "; " : "") + RefText(ref, view);
        }
        return text + "]";
    }
    // Searches for each Ref behind the match before it, so order and repeats count: [a, c] is
    // found in [a, b, c], while [c, a] and [a, a] are not. An empty part is found in every list.
    static bool IsSubsequence(const std::vector<Ref>& part, const std::vector<Ref>& whole)
    {
        auto next = whole.begin();
        for (const Ref& ref : part)
        {
            next = std::find(next, whole.end(), ref);
            if (next == whole.end())
            {
                return false;
            }
            ++next;
        }
        return true;
    }

    // Live entities by written document and kind position. While the constructor counts, the
    // number reached so far is the rank of the next entity.
    std::vector<std::array<unsigned, kEntityKindCount>> m_counts;
    std::map<Ref, NodeOutline> m_nodes;
    std::map<Ref, std::vector<Ref>> m_references;
    std::vector<std::vector<Ref>> m_instances;
    // Needed only to describe a Ref in a message. The pointers are not owned, so the scene must
    // outlast the comparison.
    std::map<Ref, const CMorvekEntity*> m_entities;
};

// Sets the current container aside for a fresh one of the check's own, and puts it back as it goes, once the fresh
// one and its documents are gone.
class ContainerAside
{
public:
    ContainerAside() : m_aside(CMorvekDocumentsContainer::pDocumentsContainer)
    {
        // With the pointer cleared, the call that follows makes a new container instead of handing
        // out the scene's own.
        CMorvekDocumentsContainer::pDocumentsContainer = nullptr;
        m_fresh = CMorvekDocumentsContainer::DocumentsContainer();
    }
    ~ContainerAside()
    {
        // The order matters: the documents read go while their container is still the current one,
        // then that container is ended, and only then does the old pointer return. If it returned
        // earlier, Terminate would end the scene's own container.
        m_fresh->Reset(true);
        CMorvekDocumentsContainer::Terminate();
        CMorvekDocumentsContainer::pDocumentsContainer = m_aside;
    }
    // A copy would bring a second destructor run, which would end the container that the first had
    // just put back.
    ContainerAside(const ContainerAside&) = delete;
    ContainerAside& operator=(const ContainerAside&) = delete;

    CMorvekDocumentsContainer* Fresh() const { return m_fresh; }

private:
    CMorvekDocumentsContainer* m_aside;
    CMorvekDocumentsContainer* m_fresh = nullptr;
};

// Property 3: the write, the read into a fresh container, and the read-back against the scene.
void SceneFileFaults(const SceneView& view, bool trees_bound, bool bracket_open, Faults& faults)
{
    CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::pDocumentsContainer;
    std::vector<CMorvekDocument*> written;
    container->ListDocuments(written);
    // Taken before the write and before the containers change places, so it shows the scene as it
    // was handed over, whatever the write does to the tables.
    const Outline scene(view, written);
    BinaryArchive bytes;
    if (!CMorvekDocumentsContainerTestAccess::WriteInsideTheBracket(&bytes, bracket_open))
    {
        faults.Add("the container's write answers false (" + bytes.FailureText() + ")");
        return;
    }

    // From here to the end of the function the fresh container is the current one, and each return
    // below puts the old one back. The view and the outline of the scene stay usable because they
    // work from what they read earlier and ask no container.
    const ContainerAside aside;
    CMorvekDocumentsContainer* fresh = aside.Fresh();
    BinaryArchive reading = BinaryArchive::ForReading(std::string(bytes.Bytes()));
    if (!fresh->ReadFromArchive(&reading))
    {
        faults.Add("reading what the container wrote answers false" +
                   (reading.Failure() ? " (" + reading.FailureText() + ")" : std::string()));
        return;
    }
    // Bytes left over are a fault, but the documents have been read by then, so the comparison
    // still goes on.
    if (!reading.Finish())
    {
        faults.Add("reading what the container wrote leaves bytes unread (" + reading.FailureText() + ")");
    }
    std::vector<CMorvekDocument*> read_back;
    for (std::size_t w = 0; w < written.size(); ++w)
    {
        // Looked up under what ReplacedUUID gives for the written UUID, not under that UUID
        // itself. Each result, null included, takes the same position as in written, because
        // Compare pairs the two lists by position.
        read_back.push_back(fresh->At(fresh->ReplacedUUID(written[w]->UUID())));
        if (read_back.back() == nullptr)
        {
            faults.Add("written document " + std::to_string(w) + " " + TextOf(written[w]->UUID()) +
                       " is not read back");
        }
    }
    // The loop above looks only for the documents written, so a read-back that holds one more than
    // that shows only in this count.
    std::vector<CMorvekDocument*> listed;
    fresh->ListDocuments(listed);
    if (listed.size() != written.size())
    {
        faults.Add(std::to_string(written.size()) + " documents written, " + std::to_string(listed.size()) +
                   " read back");
    }
    // The outline of the read-back dereferences each of these documents, so the comparison stops
    // if one is missing; the loop above has already reported it.
    if (std::count(read_back.begin(), read_back.end(), nullptr) > 0)
    {
        return;
    }

    std::vector<CMorvekDocument*> filed;
    CMorvekDocumentsContainerTestAccess::ListFiledDocuments(filed);
    const SceneView back(filed);
    // Needs no title, since its lines go on into the caller's faults with the prefix "the
    // read-back: " before them.
    Faults whole("");
    ReadEverything(back, whole);
    if (trees_bound)
    {
        TreeFaults(back, whole);
    }
    faults.AddAll(whole, "the read-back: ");
    scene.Compare(Outline(back, read_back), view, written, trees_bound, faults);
}

std::string PointerText(const void* pointer)
{
    std::ostringstream out;
    out << pointer;
    return out.str();
}

} // namespace

// Null and a document already named are ignored. Naming a document twice is therefore undone by
// forgetting it once.
void SceneChecker::NameDocument(CMorvekDocument* document)
{
    if (document != nullptr && std::find(m_named.begin(), m_named.end(), document) == m_named.end())
    {
        m_named.push_back(document);
    }
}

void SceneChecker::ForgetDocument(CMorvekDocument* document)
{
    // Compares pointers without reading the document. A named document must be forgotten before
    // the next check or snapshot once it is gone, because both read every document named.
    m_named.erase(std::remove(m_named.begin(), m_named.end(), document), m_named.end());
}

std::vector<CMorvekDocument*> SceneChecker::Documents() const
{
    std::vector<CMorvekDocument*> documents;
    CMorvekDocumentsContainerTestAccess::ListFiledDocuments(documents);
    // Named documents follow the filed ones, and each is looked for among the filed ones only.
    // That suffices because m_named holds no pointer twice.
    const std::size_t filed = documents.size();
    for (CMorvekDocument* document : m_named)
    {
        if (std::find(documents.begin(), documents.begin() + static_cast<std::ptrdiff_t>(filed), document) ==
            documents.begin() + static_cast<std::ptrdiff_t>(filed))
        {
            documents.push_back(document);
        }
    }
    return documents;
}

// The properties are bits that can be combined, and each chosen one adds its lines to the text in
// turn. The tree property also needs m_treesBound and the file property a container; where these
// are lacking it is passed over without a line.
std::string SceneChecker::Check(unsigned properties) const
{
    const bool had_container = CMorvekDocumentsContainer::pDocumentsContainer != nullptr;
    std::string text;
    {
        // The view lives in a block of its own, so it is gone before a container made during the
        // checks is ended below.
        const SceneView view(Documents());
        if ((properties & kNothingFreedReachable) != 0)
        {
            Faults faults("property 1 (nothing freed reachable)");
            ReadEverything(view, faults);
            faults.AppendTo(text);
        }
        if ((properties & kEveryTreeATree) != 0 && m_treesBound)
        {
            Faults faults("property 2 (every tree a tree)");
            TreeFaults(view, faults);
            faults.AppendTo(text);
        }
        // Without a container there is nothing to write.
        if ((properties & kSceneFileKeepsScene) != 0 && had_container)
        {
            Faults faults("property 3 (the scene file keeps the scene)");
            SceneFileFaults(view, m_treesBound, m_bracketOpen, faults);
            faults.AppendTo(text);
        }
    }
    // Resolving an identifier makes a container where there is none; the check leaves none, as it found none.
    if (!had_container && CMorvekDocumentsContainer::pDocumentsContainer != nullptr)
    {
        CMorvekDocumentsContainer::Terminate();
    }
    return text;
}

SceneChecker::Snapshot SceneChecker::TakeSnapshot() const
{
    return SnapshotOf(Documents());
}

// Writes one line for each document's list of placing instances and one for every slot, with empty
// and default slots included, so a slot taken, freed or added shows as a change.
SceneChecker::Snapshot SceneChecker::SnapshotOf(const std::vector<CMorvekDocument*>& documents)
{
    Snapshot snapshot;
    for (std::size_t d = 0; d < documents.size(); ++d)
    {
        const CMorvekDocument* document = documents[d];
        const std::string name = "document " + std::to_string(d) + " " + TextOf(document->UUID());
        std::string placing = name + ": placed by";
        document->InstancesReferencingThisDocument().ForEachEntry([&placing](const CMorvekID& id)
                                                                  { placing += " [" + Key(id).Text() + "]"; });
        snapshot.lines.push_back(placing);
        for (int position = 0; position < kEntityKindCount; ++position)
        {
            const enumEntityType kind = KindAt(position);
            for (unsigned slot = 0; slot < document->TableSize(kind); ++slot)
            {
                std::string line = name + ", " + kKindNames[position] + " at slot " + std::to_string(slot) + ": ";
                if (CMorvekEntity* entity = document->EntityAt(kind, slot))
                {
                    TokenArchive record;
                    entity->WriteIntoArchive(&record);
                    // The address is part of the line, so an entity replaced by an equal one in
                    // the same slot counts as a difference. Snapshots can for that reason be
                    // compared only within one run of the program.
                    line += PointerText(entity) + " " + TextOf(record.Tokens(), 0, record.Tokens().size());
                }
                else
                {
                    line += "empty";
                }
                snapshot.lines.push_back(line);
            }
        }
    }
    return snapshot;
}

std::string SceneChecker::Difference(const Snapshot& before, const Snapshot& after)
{
    const std::size_t common = std::min(before.lines.size(), after.lines.size());
    for (std::size_t k = 0; k < common; ++k)
    {
        if (before.lines[k] != after.lines[k])
        {
            return "line " + std::to_string(k) + " before: " + before.lines[k] + "\nline " + std::to_string(k) +
                   " after:  " + after.lines[k];
        }
    }
    if (before.lines.size() == after.lines.size())
    {
        return "";
    }
    // By now the common lines are equal and the lengths differ, so the longer list has a line at
    // this position. With 5 lines before and 7 after, the line at position 5 is shown as added.
    const bool more_before = before.lines.size() > after.lines.size();
    return std::to_string(before.lines.size()) + " lines before, " + std::to_string(after.lines.size()) +
           " after; the first " + (more_before ? "lost: " + before.lines[common] : "added: " + after.lines[common]);
}

} // namespace Morvek::Testing
