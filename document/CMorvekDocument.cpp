#include "document/CMorvekDocument.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/DestructionBatch.h"
#include "foundation/DestructionWatch.h"
#include "foundation/KindListCheck.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace Morvek
{

namespace
{

// A new document receives the default of every registered kind in this order.
constexpr enumEntityType kKindsInCreationOrder[] = {
    ENTITY_TRANSFORM,
    ENTITY_TRANSFORM_NODE,
    ENTITY_3D_OBJECT,
    ENTITY_GEOMETRY,
    ENTITY_MATERIAL,
    ENTITY_VERTICES_TABLE,
    ENTITY_VERTICES_NORMALS_TABLE,
    ENTITY_POLYGONS_TABLE,
    ENTITY_TEXTURE_COORDINATES_TABLE,
    ENTITY_CAMERA,
    ENTITY_IMAGE,
    ENTITY_DOCUMENT_INSTANCE,
    ENTITY_DECAL,
    ENTITY_LIGHT_SOURCE,
    ENTITY_LIGHT,
    ENTITY_BSPLINE,
    ENTITY_CHAR_3D,
    ENTITY_STRING_3D,
    ENTITY_STRING_3D_INFO,
    ENTITY_MATERIAL_GROUP,
    ENTITY_SECTION_PLANE,
    ENTITY_DECAL_OBJECT,
};

// Entities are deleted table by table in this order.
constexpr enumEntityType kKindsInDestroyOrder[] = {
    ENTITY_CAMERA,
    ENTITY_3D_OBJECT,
    ENTITY_GEOMETRY,
    ENTITY_MATERIAL,
    ENTITY_TEXTURE_COORDINATES_TABLE,
    ENTITY_TRANSFORM,
    ENTITY_IMAGE,
    ENTITY_VERTICES_TABLE,
    ENTITY_VERTICES_NORMALS_TABLE,
    ENTITY_POLYGONS_TABLE,
    ENTITY_TRANSFORM_NODE,
    ENTITY_DOCUMENT_INSTANCE,
    ENTITY_DECAL,
    ENTITY_LIGHT_SOURCE,
    ENTITY_LIGHT,
    ENTITY_BSPLINE,
    ENTITY_CHAR_3D,
    ENTITY_STRING_3D,
    ENTITY_STRING_3D_INFO,
    ENTITY_MATERIAL_GROUP,
    ENTITY_SECTION_PLANE,
    ENTITY_DECAL_OBJECT,
};

// Each order names every kind once: a table left out would keep its entities past the document, or go without
// its default.
static_assert(ListsEachKindOnce<kKindsInCreationOrder, kAllEntityKinds>());
static_assert(ListsEachKindOnce<kKindsInDestroyOrder, kAllEntityKinds>());

// The documents that exist, by UUID, searched at every step of a search for rings through placements. Never
// freed: a document may go after every static of the library.
using DocumentsUnderUUIDs = std::unordered_map<CMorvekUUID, std::vector<CMorvekDocument*>, CMorvekUUID::Hash>;

DocumentsUnderUUIDs& DocumentsByUUID()
{
    static auto* documents = new DocumentsUnderUUIDs();
    return *documents;
}

void LeaveDocumentsByUUID(const CMorvekUUID& uuid, const CMorvekDocument* document)
{
    auto& documents = DocumentsByUUID();
    const auto found = documents.find(uuid);
    if (found == documents.end())
    {
        return;
    }
    std::erase(found->second, document);
    if (found->second.empty())
    {
        documents.erase(found);
    }
}

} // namespace

CMorvekDocument* CMorvekDocument::Create(bool initialize)
{
    return CMorvekDocumentsContainer::DocumentsContainer()->MakeDocument(initialize);
}

CMorvekDocument::CMorvekDocument()
    : m_kindsFiledPastDefaults(0), m_defaultBeingMade(0), m_partsAndAssemblies(false), m_textureAttributesUsed(false),
      m_textureAttributesReset(true), m_materialLibrary(false), m_canBeReset(true), m_destroying(false),
      m_container(nullptr)
{
}

CMorvekDocument::~CMorvekDocument()
{
    // A walk that placed the document passes it over from now on.
    DestructionWatch::Record(this);
    Destroy();
    LeaveDocumentsByUUID(m_uuid, this);
}

unsigned CMorvekDocument::Store(CMorvekEntity* entity)
{
    // The entity's own Store files it here and gives it its identifier, so that what a copy filed this way writes
    // names it.
    return entity != nullptr && entity->Store(this) ? entity->ID().Index() : 0;
}

CMorvekEntity* CMorvekDocument::EntityAt(enumEntityType kind, unsigned index) const
{
    const Table* table = TableOf(kind);
    return table != nullptr && index < table->size() ? (*table)[index] : nullptr;
}

const CMorvekEntityTable* CMorvekDocument::Entities(enumEntityType kind) const
{
    return TableOf(kind);
}

unsigned CMorvekDocument::TableSize(enumEntityType kind) const
{
    const Table* table = TableOf(kind);
    return table != nullptr ? static_cast<unsigned>(table->size()) : 0;
}

CMorvekEntity* CMorvekDocument::TransformNodes(unsigned index) const
{
    return EntityAt(ENTITY_TRANSFORM_NODE, index);
}

CMorvekEntity* CMorvekDocument::Objects(unsigned index) const
{
    return EntityAt(ENTITY_3D_OBJECT, index);
}

CMorvekEntity* CMorvekDocument::Geometries(unsigned index) const
{
    return EntityAt(ENTITY_GEOMETRY, index);
}

CMorvekEntity* CMorvekDocument::Materials(unsigned index) const
{
    return EntityAt(ENTITY_MATERIAL, index);
}

CMorvekEntity* CMorvekDocument::Transforms(unsigned index) const
{
    return EntityAt(ENTITY_TRANSFORM, index);
}

CMorvekEntity* CMorvekDocument::VerticiesTables(unsigned index) const
{
    return EntityAt(ENTITY_VERTICES_TABLE, index);
}

CMorvekEntity* CMorvekDocument::VerticiesNormalsTables(unsigned index) const
{
    return EntityAt(ENTITY_VERTICES_NORMALS_TABLE, index);
}

CMorvekEntity* CMorvekDocument::PolygonsTables(unsigned index) const
{
    return EntityAt(ENTITY_POLYGONS_TABLE, index);
}

CMorvekEntity* CMorvekDocument::TextureCoordinatesTables(unsigned index) const
{
    return EntityAt(ENTITY_TEXTURE_COORDINATES_TABLE, index);
}

CMorvekEntity* CMorvekDocument::Cams(unsigned index) const
{
    return EntityAt(ENTITY_CAMERA, index);
}

CMorvekEntity* CMorvekDocument::Images(unsigned index) const
{
    return EntityAt(ENTITY_IMAGE, index);
}

CMorvekEntity* CMorvekDocument::DocumentsInstances(unsigned index) const
{
    return EntityAt(ENTITY_DOCUMENT_INSTANCE, index);
}

CMorvekEntity* CMorvekDocument::Decals(unsigned index) const
{
    return EntityAt(ENTITY_DECAL, index);
}

CMorvekEntity* CMorvekDocument::LightSources(unsigned index) const
{
    return EntityAt(ENTITY_LIGHT_SOURCE, index);
}

CMorvekEntity* CMorvekDocument::Lights(unsigned index) const
{
    return EntityAt(ENTITY_LIGHT, index);
}

CMorvekEntity* CMorvekDocument::BSplines(unsigned index) const
{
    return EntityAt(ENTITY_BSPLINE, index);
}

CMorvekEntity* CMorvekDocument::Chars3D(unsigned index) const
{
    return EntityAt(ENTITY_CHAR_3D, index);
}

CMorvekEntity* CMorvekDocument::String3D(unsigned index) const
{
    return EntityAt(ENTITY_STRING_3D, index);
}

CMorvekEntity* CMorvekDocument::String3DInfo(unsigned index) const
{
    return EntityAt(ENTITY_STRING_3D_INFO, index);
}

CMorvekEntity* CMorvekDocument::MaterialGroup(unsigned index) const
{
    return EntityAt(ENTITY_MATERIAL_GROUP, index);
}

CMorvekEntity* CMorvekDocument::SectionPlane(unsigned index) const
{
    return EntityAt(ENTITY_SECTION_PLANE, index);
}

CMorvekEntity* CMorvekDocument::DecalObject(unsigned index) const
{
    return EntityAt(ENTITY_DECAL_OBJECT, index);
}

const CMorvekUUID& CMorvekDocument::UUID() const
{
    return m_uuid;
}

std::span<CMorvekDocument* const> CMorvekDocument::WithUUID(const CMorvekUUID& uuid)
{
    const auto& documents = DocumentsByUUID();
    const auto found = documents.find(uuid);
    return found != documents.end() ? std::span<CMorvekDocument* const>(found->second)
                                    : std::span<CMorvekDocument* const>();
}

void CMorvekDocument::Reset()
{
    Destroy();
    Initialize();
}

void CMorvekDocument::SetAsMaterialLibrary(bool library)
{
    m_materialLibrary = library;
}

bool CMorvekDocument::IsMaterialLibrary() const
{
    return m_materialLibrary;
}

void CMorvekDocument::MarkAsCannotBeReseted(bool cannot)
{
    m_canBeReset = !cannot;
}

bool CMorvekDocument::CanBeReseted() const
{
    return m_canBeReset;
}

enumLengthUnit CMorvekDocument::LengthUnit() const
{
    return m_lengthUnit.GetLengthUnit();
}

void CMorvekDocument::SetLengthUnit(enumLengthUnit unit)
{
    m_lengthUnit.SetLengthUnit(unit);
}

const CMorvekIDCollection& CMorvekDocument::InstancesReferencingThisDocument() const
{
    return m_referencingInstances;
}

void CMorvekDocument::SetUUID(const CMorvekUUID& uuid)
{
    LeaveDocumentsByUUID(m_uuid, this);
    m_uuid = uuid;
    if (m_uuid.IsValid())
    {
        DocumentsByUUID()[m_uuid].push_back(this);
    }
}

void CMorvekDocument::Initialize()
{
    for (const enumEntityType kind : kKindsInCreationOrder)
    {
        if (const CMorvekEntityKind* descriptor = CMorvekEntityKinds::Find(kind))
        {
            MakeDefault(*descriptor);
        }
    }
    const CMorvekEntity* camera = Cams(0);
    m_activeCameraID = camera != nullptr ? camera->ID() : CMorvekID();
    const CMorvekEntity* image = Images(0);
    m_activeImageID = image != nullptr ? image->ID() : CMorvekID();
    m_partsAndAssemblies = false;
    m_textureAttributesUsed = false;
    m_textureAttributesReset = true;
    m_materialLibrary = false;
}

void CMorvekDocument::UnconfirmReferrers()
{
    const auto drop = [](const Table& table)
    {
        for (CMorvekEntity* entity : table)
        {
            if (entity != nullptr)
            {
                entity->UnconfirmReferrers();
            }
        }
    };
    for (const Table& table : m_tables)
    {
        drop(table);
    }
    // A table prepared for a write keeps its deleted entities apart.
    for (const auto& saved : m_savedTables)
    {
        if (saved != nullptr)
        {
            drop(saved->entities);
        }
    }
}

void CMorvekDocument::Destroy()
{
    // The entities go as one: what their deletion leaves to settle in other documents is settled once all are gone.
    const DestructionBatch batch;
    m_destroying = true;
    // Deleted entities are out of their tables while prepared: they come back first, to be deleted with the rest.
    PrepareToWriteIntoArchiveUndo();
    m_activeCameraID = CMorvekID();
    for (const enumEntityType kind : kKindsInDestroyOrder)
    {
        Table& table = *TableOf(kind);
        // Each slot is emptied before its entity is deleted: a destructor may resolve identifiers into this
        // very table.
        for (CMorvekEntity*& slot : table)
        {
            delete TakeOut(slot);
        }
        table.clear();
    }
    m_kindsFiledPastDefaults = 0;
    m_destroying = false;
}

CMorvekDocument::Table* CMorvekDocument::TableOf(enumEntityType kind)
{
    const int position = CMorvekEntityKinds::Position(kind);
    return position < 0 ? nullptr : &m_tables[position];
}

const CMorvekDocument::Table* CMorvekDocument::TableOf(enumEntityType kind) const
{
    const int position = CMorvekEntityKinds::Position(kind);
    return position < 0 ? nullptr : &m_tables[position];
}

bool CMorvekDocument::File(CMorvekEntity* entity, unsigned& index)
{
    index = 0;
    if (entity == nullptr)
    {
        return false;
    }
    const enumEntityType kind = entity->EntityType();
    const CMorvekEntityKind* descriptor = CMorvekEntityKinds::Find(kind);
    // An entity a document holds, this one or another, has an owner: filing it again would have it deleted twice.
    if (descriptor == nullptr || !descriptor->isOfKind(entity) || entity->IsInItsSlot())
    {
        return false;
    }
    const int position = CMorvekEntityKinds::Position(kind);
    Table& table = m_tables[position];
    // Slot 0 is the default's, which no identifier names and no file holds: an entity put there would be lost.
    if (table.empty() && static_cast<std::uint32_t>(kind) != m_defaultBeingMade)
    {
        table.push_back(nullptr);
    }
    table.push_back(entity);
    index = static_cast<unsigned>(table.size() - 1);
    entity->m_holder = this;
    entity->m_table = static_cast<std::uint8_t>(position);
    entity->m_slot = index;
    if (index > 0)
    {
        m_kindsFiledPastDefaults |= static_cast<std::uint32_t>(kind);
    }
    return true;
}

void CMorvekDocument::LetGo(CMorvekEntity& entity)
{
    if (entity.m_holder != this)
    {
        return;
    }
    const int position = entity.m_table;
    const auto empty_if_held = [&entity](Table& table, std::size_t index)
    {
        if (index < table.size() && table[index] == &entity)
        {
            table[index] = nullptr;
        }
    };
    // Outside a write preparation the table holds the entity at its slot. Inside it, an entity filed before sits at
    // its slot in the table as it was, which the undo puts back, and a live one also at its own identifier's index
    // in the compacted table; one filed inside sits at its slot in the compacted table.
    Table& table = m_tables[position];
    empty_if_held(table, entity.m_slot);
    if (SavedTable* saved = m_savedTables[position].get())
    {
        empty_if_held(saved->entities, entity.m_slot);
        empty_if_held(table, entity.ID().Index());
        if (entity.m_movedWhilePrepared)
        {
            --saved->moved;
        }
    }
    ClearHolder(entity);
}

CMorvekEntity* CMorvekDocument::MakeDefault(const CMorvekEntityKind& descriptor)
{
    const std::uint32_t outer = std::exchange(m_defaultBeingMade, static_cast<std::uint32_t>(descriptor.kind));
    CMorvekEntity* made = descriptor.makeDefault(this);
    m_defaultBeingMade = outer;
    return made;
}

bool CMorvekDocument::Move(CMorvekEntity& entity, unsigned index)
{
    if (entity.m_holder != this || index == 0 || entity.m_slot == 0)
    {
        return false;
    }
    const int position = entity.m_table;
    SavedTable* saved = m_savedTables[position].get();
    // Inside the write bracket the move is made in the table as the undo puts it back, where an entity stored inside
    // has no slot yet; the compacted table the write reads stays as it is.
    Table& slots = saved != nullptr ? saved->entities : m_tables[position];
    const bool placed = entity.m_slot < slots.size() && slots[entity.m_slot] == &entity;
    if (placed && index == entity.m_slot)
    {
        return true;
    }
    if (index < slots.size() ? slots[index] != nullptr : index - slots.size() >= kSlotsAModifyIDMayAdd)
    {
        return false;
    }
    if (index >= slots.size())
    {
        slots.resize(std::size_t{index} + 1, nullptr);
    }
    if (placed)
    {
        slots[entity.m_slot] = nullptr;
    }
    slots[index] = &entity;
    entity.m_slot = index;
    m_kindsFiledPastDefaults |= static_cast<std::uint32_t>(entity.EntityType());
    if (saved == nullptr)
    {
        entity.Renumber(index);
    }
    else if (!entity.m_movedWhilePrepared)
    {
        entity.m_movedWhilePrepared = true;
        ++saved->moved;
    }
    return true;
}

CMorvekEntity* CMorvekDocument::TakeOut(CMorvekEntity*& slot)
{
    CMorvekEntity* entity = slot;
    slot = nullptr;
    if (entity != nullptr)
    {
        ClearHolder(*entity);
    }
    return entity;
}

void CMorvekDocument::ClearHolder(CMorvekEntity& entity)
{
    entity.m_holder = nullptr;
    entity.m_movedWhilePrepared = false;
    entity.m_table = 0;
    entity.m_slot = 0;
}

} // namespace Morvek
