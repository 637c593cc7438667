#include "document/CMorvekDocument.h"

#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekEntityKinds.h"

namespace Morvek
{

namespace
{

// The information of 3D strings is written as it stands, holes and deleted entries included.
bool IsPreparedForWrite(int position)
{
    return position != CMorvekEntityKinds::Position(ENTITY_STRING_3D_INFO);
}

} // namespace

void CMorvekDocument::PrepareToWriteIntoArchive()
{
    for (int position = 0; position < kEntityKindCount; ++position)
    {
        std::unique_ptr<SavedTable>& saved = m_savedTables[position];
        if (saved != nullptr || !IsPreparedForWrite(position))
        {
            continue;
        }
        saved = std::make_unique<SavedTable>();
        Table& table = m_tables[position];
        saved->entities.swap(table);
        // A table without even its default entity stays empty.
        if (!saved->entities.empty())
        {
            table.reserve(saved->entities.size());
            table.push_back(nullptr);
            for (std::size_t index = 1; index < saved->entities.size(); ++index)
            {
                CMorvekEntity* entity = saved->entities[index];
                if (entity == nullptr)
                {
                    continue;
                }
                // Identifiers keep the entity they cache: the undo gives them their index back.
                if (entity->IsDeleted())
                {
                    entity->RenumberInPlace(0);
                    continue;
                }
                entity->RenumberInPlace(static_cast<unsigned>(table.size()));
                table.push_back(entity);
            }
        }
        saved->preparedLength = table.size();
    }
}

void CMorvekDocument::PrepareToWriteIntoArchiveUndo()
{
    for (int position = 0; position < kEntityKindCount; ++position)
    {
        std::unique_ptr<SavedTable> saved = std::move(m_savedTables[position]);
        if (saved == nullptr)
        {
            continue;
        }
        Table& table = m_tables[position];
        table.swap(saved->entities);
        const Table& prepared = saved->entities;
        for (std::size_t index = 1; index < table.size(); ++index)
        {
            if (CMorvekEntity* entity = table[index])
            {
                entity->RenumberInPlace(static_cast<unsigned>(index));
            }
        }
        // Entities stored while the table was prepared stood behind the compacted ones; they follow the restored
        // ones now, in slots of their own, renumbered as any entity is, since every identifier of the table is back
        // in its place.
        for (std::size_t index = saved->preparedLength; index < prepared.size(); ++index)
        {
            if (CMorvekEntity* entity = prepared[index])
            {
                table.push_back(entity);
                entity->m_slot = static_cast<unsigned>(table.size() - 1);
                entity->ModifyID(entity->m_slot);
            }
        }
    }
}

} // namespace Morvek
