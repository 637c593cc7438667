#include "document/CMorvekDocument.h"

#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekEntityKinds.h"

#include <vector>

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
                // Identifiers keep the entity they cache: the undo gives them their index back. Index 0 would put
                // the back-references among the others out of order, so they are held apart meanwhile.
                if (entity->IsDeleted())
                {
                    entity->HoldReferencesApart();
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
    // The entities whose back-references are held apart from their collections' order while the table is renumbered.
    std::vector<CMorvekEntity*> held_apart;
    for (int position = 0; position < kEntityKindCount; ++position)
    {
        std::unique_ptr<SavedTable> saved = std::move(m_savedTables[position]);
        if (saved == nullptr)
        {
            continue;
        }
        Table& table = m_tables[position];
        Table& slots = saved->entities;
        held_apart.clear();
        // The renumbering in place below keeps the order of the entities, and so of the back-references filed
        // under their indexes, except for those ModifyID moved: theirs leave the order first.
        if (saved->moved != 0)
        {
            for (CMorvekEntity* entity : slots)
            {
                if (entity != nullptr && entity->m_movedWhilePrepared)
                {
                    entity->m_movedWhilePrepared = false;
                    entity->HoldReferencesApart();
                    held_apart.push_back(entity);
                }
            }
        }
        // Entities stored while the table was prepared stood behind the compacted ones; they follow the restored
        // ones now, in slots of their own, unless ModifyID gave them one.
        for (std::size_t index = saved->preparedLength; index < table.size(); ++index)
        {
            CMorvekEntity* entity = table[index];
            if (entity != nullptr && !(entity->m_slot < slots.size() && slots[entity->m_slot] == entity))
            {
                // Slot 0 of a table without its default stays empty, as filing keeps it.
                if (slots.empty() && entity->m_slot != 0)
                {
                    slots.push_back(nullptr);
                }
                slots.push_back(entity);
                entity->m_slot = static_cast<unsigned>(slots.size() - 1);
            }
        }
        table.swap(slots);
        for (std::size_t index = 1; index < table.size(); ++index)
        {
            if (CMorvekEntity* entity = table[index])
            {
                // Left out of the write: its back-references were held apart.
                if (entity->ID().Index() == 0)
                {
                    held_apart.push_back(entity);
                }
                entity->RenumberInPlace(static_cast<unsigned>(index));
            }
        }
        for (CMorvekEntity* entity : held_apart)
        {
            entity->FileReferencesAgain();
        }
    }
}

} // namespace Morvek
