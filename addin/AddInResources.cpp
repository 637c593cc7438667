#include "AddInResources.h"

#include "CommandStripData.h"
#include "RegistrarScriptData.h"

#include <cstddef>

namespace
{
using MorvekPlatform::ResourceEntry;

template <std::size_t N> constexpr ResourceEntry StringEntry(UINT id, const char16_t (&text)[N])
{
    return ResourceEntry{RT_STRING, id, text, (N - 1) * sizeof(char16_t)};
}

constexpr MorvekPlatform::VersionString kVersionStrings[] = {
    {u"FileDescription", u"Morvek Plugin for SolidEdge"},
    {u"FileVersion", u"1.0.0.1"},
    {u"ProductName", u"Morvek Plugin for SolidEdge"},
    {u"ProductVersion", u"1.0.0.1"},
};

constexpr MorvekPlatform::VersionBlock kVersion = {
    {0x00010000, 0x00000001, 0x00010000, 0x00000001},     0x0409, 1200, kVersionStrings,
    sizeof(kVersionStrings) / sizeof(kVersionStrings[0]),
};

// Constant data only, so that the table is in place before any code of the library runs.
constexpr ResourceEntry kEntries[] = {
    StringEntry(IDS_ADDIN_DESCRIPTION, u"Morvek Plugin"),
    // The caption of command 1 ends with a blank, and the short text of command 6 repeats its description
    // without the full stop, as the host has always shown them.
    StringEntry(201, u"Command1\nExport\nExport current scene.\nExport"),
    StringEntry(202, u"Command2\nExport to iPad \nExport current scene to iPad.\nExport to iPad"),
    StringEntry(203, u"Command3\nExport to pdf\nExport current scene to pdf.\nExport to pdf"),
    StringEntry(204, u"Command4\n3D pdf Settings\nControl 3D pdf Settings.\n3D pdf Settings"),
    StringEntry(205, u"Command5\nTransfer to Morvek\nTransfer current scene to Morvek stager.\nTransfer to Morvek"),
    StringEntry(206, u"Command6\nRender\nRender current scene.\nRender"),
    StringEntry(207, u"Command7\nTesselate in morvek\nTesselate current scene in Morvek.\n"
                     u"Tesselate current scene in Morvek"),
    {RT_REGISTRY, IDR_CONNECT_REGISTRY, AddInResourceData::kRegistrarScript,
     sizeof(AddInResourceData::kRegistrarScript) - 1},
    {RT_BITMAP, IDB_COMMAND_STRIP, AddInResourceData::kCommandStrip, sizeof(AddInResourceData::kCommandStrip) - 1},
    {RT_VERSION, 1, &kVersion, sizeof(kVersion)},
};
} // namespace

constinit const MorvekPlatform::ResourceTable g_add_in_resources = {kEntries, sizeof(kEntries) / sizeof(kEntries[0])};
