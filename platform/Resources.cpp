/*
 * Looks up resources in tables that modules register under their handles. RegisterModuleResources
 * fills a map guarded by a mutex, and FindResource scans the module's table for the id and type.
 * The handle it returns is the address of the table entry itself, which the other functions read
 * directly, so a handle is usable only as long as its table.
 */
#include "Resources.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

struct ResourceInfo
{
    MorvekPlatform::ResourceEntry entry;
};

namespace
{
std::mutex g_mutex;
// Built on first use, so a module that registers during static initialisation finds a ready map.
// Callers hold g_mutex.
std::map<HMODULE, const MorvekPlatform::ResourceTable*>& Tables()
{
    static std::map<HMODULE, const MorvekPlatform::ResourceTable*> tables;
    return tables;
}

// The mutex covers the map alone: the table is read after it is released, so it must stay in place
// while lookups run.
const MorvekPlatform::ResourceTable* TableOf(HMODULE module)
{
    const std::lock_guard lock(g_mutex);
    const auto found = Tables().find(module);
    return found == Tables().end() ? nullptr : found->second;
}
} // namespace

void MorvekPlatform::RegisterModuleResources(HMODULE module, const ResourceTable* table)
{
    const std::lock_guard lock(g_mutex);
    if (table == nullptr)
    {
        Tables().erase(module);
    }
    else
    {
        Tables()[module] = table;
    }
}

HRSRC FindResource(HMODULE module, UINT id, const char* type)
{
    const MorvekPlatform::ResourceTable* table = TableOf(module);
    if (table == nullptr || type == nullptr)
    {
        return nullptr;
    }
    for (std::size_t i = 0; i < table->count; ++i)
    {
        const MorvekPlatform::ResourceEntry& entry = table->entries[i];
        // Types are compared by content, so an entry need not use the RT_ constants themselves.
        // The first match wins.
        if (entry.id == id && std::strcmp(entry.type, type) == 0)
        {
            // The entry's layout is the resource handle's.
            return reinterpret_cast<HRSRC>(&entry);
        }
    }
    return nullptr;
}

const void* LockResource(HMODULE /*module*/, HRSRC resource)
{
    return resource == nullptr ? nullptr : resource->entry.data;
}

DWORD SizeofResource(HMODULE /*module*/, HRSRC resource)
{
    return resource == nullptr ? 0 : static_cast<DWORD>(resource->entry.size);
}

int LoadString(HINSTANCE module, UINT id, LPOLESTR buffer, int max_count)
{
    const HRSRC resource = FindResource(module, id, RT_STRING);
    if (resource == nullptr || buffer == nullptr || max_count < 0)
    {
        return 0;
    }
    const auto* text = static_cast<const OLECHAR*>(resource->entry.data);
    const int length = static_cast<int>(resource->entry.size / sizeof(OLECHAR));
    if (max_count == 0)
    {
        *reinterpret_cast<LPCOLESTR*>(buffer) = text;
        return length;
    }
    // Keeps one unit for the terminator: a text of 5 units with max_count 4 copies 3, and
    // max_count 1 stores the terminator alone.
    const int copied = length < max_count - 1 ? length : max_count - 1;
    std::memcpy(buffer, text, static_cast<std::size_t>(copied) * sizeof(OLECHAR));
    buffer[copied] = 0;
    return copied;
}

const char16_t* MorvekPlatform::QueryVersionString(HMODULE module, const char16_t* key)
{
    const HRSRC resource = FindResource(module, 1, RT_VERSION);
    if (resource == nullptr || key == nullptr)
    {
        return nullptr;
    }
    const auto* block = static_cast<const VersionBlock*>(resource->entry.data);
    for (std::size_t i = 0; i < block->string_count; ++i)
    {
        // Keys must match exactly, including case.
        if (std::u16string_view(block->strings[i].key) == key)
        {
            return block->strings[i].value;
        }
    }
    return nullptr;
}
