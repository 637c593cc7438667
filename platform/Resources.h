#pragma once

#include "Module.h"

// Resources compiled into a library: each library registers its table under its module handle when it is
// loaded, and looks its entries up by type and id.

namespace MorvekPlatform
{
struct ResourceEntry
{
    const char* type; // "STRING" (UTF-16 units), "BITMAP" (a BMP file), "VERSION", "REGISTRY" (UTF-8 text)
    UINT id;
    const void* data;
    std::size_t size; // bytes
};

struct ResourceTable
{
    const ResourceEntry* entries;
    std::size_t count;
};

// Makes table the resources of module; the table must outlive the module's registration. A null table withdraws
// them.
MORVEK_PLATFORM_EXPORT void RegisterModuleResources(HMODULE module, const ResourceTable* table);
} // namespace MorvekPlatform

struct ResourceInfo;
using HRSRC = const ResourceInfo*;

inline constexpr char RT_STRING[] = "STRING";
inline constexpr char RT_BITMAP[] = "BITMAP";
inline constexpr char RT_VERSION[] = "VERSION";
// A registrar script (UTF-8 text).
inline constexpr char RT_REGISTRY[] = "REGISTRY";

// The resource of type and id in module, or null.
MORVEK_PLATFORM_EXPORT HRSRC FindResource(HMODULE module, UINT id, const char* type);
MORVEK_PLATFORM_EXPORT const void* LockResource(HMODULE module, HRSRC resource);
MORVEK_PLATFORM_EXPORT DWORD SizeofResource(HMODULE module, HRSRC resource);
// Copies string id of module's string table into buffer (max_count units, terminated); answers the count copied
// without the terminator, 0 when there is no such string. With max_count 0 it stores a pointer to the read-only
// text into *buffer (interpreted as LPCOLESTR*) and answers its length.
MORVEK_PLATFORM_EXPORT int LoadString(HINSTANCE module, UINT id, LPOLESTR buffer, int max_count);

// The version block resource (type RT_VERSION, id 1).
struct VS_FIXEDFILEINFO
{
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
};

namespace MorvekPlatform
{
struct VersionString
{
    const char16_t* key;
    const char16_t* value;
};

struct VersionBlock
{
    VS_FIXEDFILEINFO fixed;
    WORD language;
    WORD code_page;
    const VersionString* strings;
    std::size_t string_count;
};

// The value of key ("FileDescription", "ProductName", ...) in module's version block, or null.
MORVEK_PLATFORM_EXPORT const char16_t* QueryVersionString(HMODULE module, const char16_t* key);
} // namespace MorvekPlatform
