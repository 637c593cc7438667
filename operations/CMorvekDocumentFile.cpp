// The document record of scene files: the document's identity, its active camera and image, its materials and
// the 21 other tables, reserved values and the instances that place the document.

#include "document/CMorvekDocument.h"

#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekMaterialGroup.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekString.h"
#include "foundation/KindListCheck.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/SceneFileWrite.h"

namespace Morvek
{

namespace
{

// Files before 10021 carry two strings after the document UUID; before 10029 each material names the class of its
// appearance after its identifier.
constexpr uint32_t kVersionWithoutDocumentStrings = 10021;
constexpr uint32_t kVersionWithoutMaterialClassNames = 10029;
// Files up to this version name each material's group instead of referring to it.
constexpr uint32_t kLastVersionNamingMaterialGroups = 10032;
// The values a document reserves at the end of its record, written as 0 and read past.
constexpr unsigned kReservedValueCount = 94;

// The tables in the order their sections follow the materials section.
constexpr enumEntityType kTablesInFileOrder[] = {
    ENTITY_TRANSFORM_NODE,
    ENTITY_3D_OBJECT,
    ENTITY_GEOMETRY,
    ENTITY_TRANSFORM,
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
// Every table but the materials' has its section here, the materials' comes before them all: a table left out
// would be lost from every file.
static_assert(ListsEachKindOnce<kTablesInFileOrder, kAllEntityKinds & ~static_cast<std::uint32_t>(ENTITY_MATERIAL)>());

uint32_t VersionRead()
{
    return CMorvekDocumentsContainer::DocumentsContainer()->VersionOfLastMvkFileReadFromArchive();
}

// Writes the slot count, then for every slot from 1 whether it holds an entity and, when it does, what
// write_entity writes of it.
template <class WriteEntity>
bool WriteSlots(CMorvekArchiveBase* archive, const CMorvekDocument& document, enumEntityType kind,
                WriteEntity write_entity)
{
    const unsigned size = document.TableSize(kind);
    if (!archive->WriteUnsigned(size))
    {
        return false;
    }
    for (unsigned index = 1; index < size; ++index)
    {
        CMorvekEntity* entity = document.EntityAt(kind, index);
        if (!archive->WriteBool(entity != nullptr) || (entity != nullptr && !write_entity(*entity)))
        {
            return false;
        }
    }
    return true;
}

bool WriteEntitiesIntoArchive(CMorvekArchiveBase* archive, const CMorvekDocument& document, enumEntityType kind)
{
    return WriteSlots(archive, document, kind,
                      [archive](CMorvekEntity& entity) { return entity.WriteIntoArchive(archive); });
}

// Reads the slot count, then for every slot from 1 its present flag: an empty slot is appended as null, a
// present one is read by read_present, which must fill that slot. The count comes from the file: slots are
// appended as their flags are read, never reserved from it.
template <class ReadPresent>
bool ReadSlots(CMorvekArchiveBase* archive, CMorvekEntityTable& table, ReadPresent read_present)
{
    unsigned size = 0;
    if (!archive->ReadUnsigned(size))
    {
        return false;
    }
    for (unsigned slot = 1; slot < size; ++slot)
    {
        bool present = false;
        if (!archive->ReadBool(present))
        {
            return false;
        }
        if (!present)
        {
            table.push_back(nullptr);
        }
        else if (!read_present(slot))
        {
            return false;
        }
    }
    return true;
}

} // namespace

bool CMorvekDocument::WriteIntoArchive(CMorvekArchiveBase* archive) const
{
    if (!m_uuid.WriteIntoArchive(archive) || !m_activeCameraID.WriteIntoArchive(archive) ||
        !m_activeImageID.WriteIntoArchive(archive) || !WriteMaterialsIntoArchive(archive))
    {
        return false;
    }
    for (const enumEntityType kind : kTablesInFileOrder)
    {
        if (!WriteEntitiesIntoArchive(archive, *this, kind))
        {
            return false;
        }
    }
    for (unsigned i = 0; i < kReservedValueCount; ++i)
    {
        if (!archive->WriteUnsigned(0))
        {
            return false;
        }
    }
    // Gathered first, so that the count written is the count of identifiers that follow.
    std::vector<const CMorvekID*> instances;
    for (const CMorvekID* id : m_referencingInstances.Entries())
    {
        // An instance of a document the file leaves out could not be found when it is read (see SceneFileWrite),
        // and one that places another document (a copy's assignment took its definition) is cut by the reader. One
        // the write leaves out is not listed while it is prepared; any other is written, deleted or not, and so
        // listed: marked deleted inside the bracket, it is written all the same. One the file writes placing
        // nothing, as its placement would close a ring there, is not listed either.
        const auto* instance = dynamic_cast<const CMorvekDocumentInstance*>(id->Entity());
        if (instance != nullptr && SceneFileWrite::Holds(*id, m_uuid) && instance->DefinitionUUID() == m_uuid &&
            !SceneFileWrite::LeavesOutPlacementOf(*instance))
        {
            instances.push_back(id);
        }
    }
    if (!archive->WriteUnsigned(static_cast<uint32_t>(instances.size())))
    {
        return false;
    }
    for (const CMorvekID* id : instances)
    {
        if (!id->WriteIntoArchive(archive))
        {
            return false;
        }
    }
    return true;
}

bool CMorvekDocument::WriteStandAloneIntoArchive(CMorvekArchiveBase* archive) const
{
    const SceneFileWrite file(*this);
    return archive->WriteUnsigned(CMorvekDocumentsContainer::kCurrentVersion) && archive->WriteUnsigned(1) &&
           m_uuid.WriteIntoArchive(archive) && WriteIntoArchive(archive) && m_uuid.WriteIntoArchive(archive);
}

bool CMorvekDocument::WriteMaterialsIntoArchive(CMorvekArchiveBase* archive) const
{
    return WriteSlots(archive, *this, ENTITY_MATERIAL,
                      [archive](CMorvekEntity& material)
                      { return material.ID().WriteIntoArchive(archive) && material.WriteIntoArchive(archive); });
}

bool CMorvekDocument::EmptyTableForReading(enumEntityType kind)
{
    Table& table = *TableOf(kind);
    for (CMorvekEntity*& slot : table)
    {
        delete TakeOut(slot);
    }
    table.clear();
    const CMorvekEntityKind* descriptor = CMorvekEntityKinds::Find(kind);
    return descriptor == nullptr || (MakeDefault(*descriptor) != nullptr && table.size() == 1);
}

bool CMorvekDocument::ReadEntityIntoNextSlot(CMorvekArchiveBase* archive, CMorvekEntity* entity, unsigned slot)
{
    // The entity must have landed in the slot the file gives it; its own read refuses a record naming another.
    return entity != nullptr && EntityAt(entity->EntityType(), slot) == entity && entity->ReadFromArchive(archive);
}

bool CMorvekDocument::ReadEntitiesFromArchive(CMorvekArchiveBase* archive, enumEntityType kind)
{
    const CMorvekEntityKind* descriptor = CMorvekEntityKinds::Find(kind);
    // A kind this library cannot make cannot be read past either: its record's length is its own.
    return EmptyTableForReading(kind) &&
           ReadSlots(archive, *TableOf(kind),
                     [&](unsigned slot) {
                         return descriptor != nullptr &&
                                ReadEntityIntoNextSlot(archive, descriptor->makeForReading(this), slot);
                     });
}

bool CMorvekDocument::ReadMaterialsFromArchive(CMorvekArchiveBase* archive)
{
    const auto read_material = [&](unsigned slot)
    {
        // Read for its place in the file only: the material takes the next slot, which its own record names.
        CMorvekID stored_id;
        if (!stored_id.ReadFromArchive(archive))
        {
            return false;
        }
        CMorvekMaterial* material = nullptr;
        if (VersionRead() < kVersionWithoutMaterialClassNames)
        {
            CMorvekString class_name;
            unsigned ignored = 0;
            if (!archive->ReadString(class_name) || !archive->ReadUnsigned(ignored))
            {
                return false;
            }
            material = CMorvekMaterial::CreateMaterial(class_name, this);
        }
        else
        {
            material = CMorvekMaterial::Create(this);
        }
        return ReadEntityIntoNextSlot(archive, material, slot);
    };
    return EmptyTableForReading(ENTITY_MATERIAL) && ReadSlots(archive, *TableOf(ENTITY_MATERIAL), read_material);
}

bool CMorvekDocument::ReadFromArchive(CMorvekArchiveBase* archive)
{
    // Only as a part of a scene file's read, which reads every document's record afresh. Read alone, the record
    // would make this document's entities anew while the other documents keep the other side of their links with
    // those it deletes (a child in another document, the users of a transform, what refers into it), and the
    // records that carry the other side of the links it reads are not read again.
    if (!CMorvekID::IsReadingMvkFile())
    {
        return false;
    }
    // The UUID is renewed as it is read; the container filed the document under that renewal already.
    CMorvekUUID uuid;
    if (!uuid.ReadFromArchive(archive) || uuid != m_uuid)
    {
        return false;
    }
    if (VersionRead() < kVersionWithoutDocumentStrings)
    {
        CMorvekString dropped;
        if (!archive->ReadString(dropped) || !archive->ReadString(dropped))
        {
            return false;
        }
    }
    // The camera and image readers make each one they read the active one: the stored choice is put in place
    // once the tables are in.
    CMorvekID active_camera;
    CMorvekID active_image;
    if (!active_camera.ReadFromArchive(archive, ENTITY_CAMERA) || !active_image.ReadFromArchive(archive, ENTITY_IMAGE))
    {
        return false;
    }
    // The tables are emptied and read afresh: a write preparation in force is undone first, so that what the tables
    // as they were still hold goes with the rest, and no undo later renumbers what the read freed.
    PrepareToWriteIntoArchiveUndo();
    if (!ReadMaterialsFromArchive(archive))
    {
        return false;
    }
    for (const enumEntityType kind : kTablesInFileOrder)
    {
        if (!ReadEntitiesFromArchive(archive, kind))
        {
            return false;
        }
        // Groups named by the materials of old files are made once the file's own groups are in: made earlier,
        // they would be emptied out with the table's defaults.
        if (kind == ENTITY_MATERIAL_GROUP && VersionRead() <= kLastVersionNamingMaterialGroups)
        {
            CMorvekMaterialGroup::MakeGroupsFromNamesRead(this);
        }
    }
    m_activeCameraID = active_camera;
    m_activeImageID = active_image;
    for (unsigned i = 0; i < kReservedValueCount; ++i)
    {
        unsigned reserved = 0;
        if (!archive->ReadUnsigned(reserved))
        {
            return false;
        }
    }
    unsigned instance_count = 0;
    if (!archive->ReadUnsigned(instance_count))
    {
        return false;
    }
    for (unsigned i = 0; i < instance_count; ++i)
    {
        CMorvekID instance;
        if (!instance.ReadFromArchive(archive, ENTITY_DOCUMENT_INSTANCE))
        {
            return false;
        }
        m_referencingInstances.Insert(instance);
    }
    return true;
}

} // namespace Morvek
