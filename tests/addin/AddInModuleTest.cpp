/*
 * Checks the built add-in library from outside: what registration writes, when the module may
 * unload, which resources it carries and how it loads. The fixture's tests call the entry points
 * found in SetUp and read the registry file back into a fresh CRegistry, so they compare what was
 * stored. DumpAll flattens a registry into a set of lines, which makes a missing key and a surplus
 * one both fail the comparison. The tests that need a first load of the library run it in a child
 * process, whose exit code carries the result.
 */
#include "AddInFixture.h"

#include "platform/CriticalSection.h"
#include "platform/Resources.h"
#include "platform/SystemErrors.h"
#include "platform/solidedge/SolidEdgeFramework.h"

#include <cstring>
#include <fstream>
#include <set>
#include <unistd.h>

namespace
{
using MorvekPlatform::CRegistry;

// Every key and value under path as "key" and "key|name=s:text" or "key|name=d:number" lines.
void Dump(const CRegistry& registry, const std::string& path, std::set<std::string>& lines)
{
    // The key gets a line even without values, so an empty key such as Programmable is compared
    // too.
    lines.insert(path);
    for (const std::string& name : registry.ValueNames(path))
    {
        const CRegistry::Value* value = registry.GetValue(path, name);
        // The default value has an empty name and comes out as "key|=s:text". The type letter
        // keeps the number 1 ("d:1") apart from the text 1 ("s:1").
        lines.insert(path + "|" + name + "=" +
                     (value->type == CRegistry::Value::Type::String ? "s:" + value->text
                                                                    : "d:" + std::to_string(value->number)));
    }
    // SubKeys gives names relative to path, so each is joined on before the descent; a key without
    // children ends it.
    for (const std::string& child : registry.SubKeys(path))
    {
        Dump(registry, path + "\\" + child, lines);
    }
}

// Starts with the keys below the unnamed root, so the root adds no empty line and a registry
// without keys gives an empty set.
std::set<std::string> DumpAll(const CRegistry& registry)
{
    std::set<std::string> lines;
    for (const std::string& top : registry.SubKeys(""))
    {
        Dump(registry, top, lines);
    }
    return lines;
}

// The whole registry after registration. Dump lists each key it passes, so keys that only hold
// others, such as "CLSID" and "Implemented Categories", need a line of their own. Texts are
// compared exactly, including the letter case of the GUIDs, and MORVEK_PLUGIN_LIBRARY has to be
// the very path under which the module registers itself.
std::set<std::string> ExpectedRegistration()
{
    const std::string key = "CLSID\\{A4EBBB11-6E51-453A-81E4-A87F6A44BF76}";
    return {
        "MorvekPlugin.Connect.1",
        "MorvekPlugin.Connect.1|=s:Connect Class",
        "MorvekPlugin.Connect.1\\CLSID",
        "MorvekPlugin.Connect.1\\CLSID|=s:{A4EBBB11-6E51-453A-81E4-A87F6A44BF76}",
        "CLSID",
        key,
        key + "|=s:Connect Class",
        key + "|409=s:MorvekPlugin",
        key + "|AutoConnect=d:1",
        key + "\\ProgID",
        key + "\\ProgID|=s:MorvekPlugin.Connect.1",
        key + "\\VersionIndependentProgID",
        key + "\\VersionIndependentProgID|=s:MorvekPlugin.Connect",
        key + "\\Programmable",
        key + "\\Environment Categories",
        key + "\\Environment Categories\\{BAD41B8D-18FF-42c9-9611-8A00E6921AE8}",
        key + "\\Environment Categories\\{BAD41B8D-18FF-42c9-9611-8A00E6921AE8}|=s:CATID_SEAllDocumentEnvrionments",
        key + "\\Implemented Categories",
        key + "\\Implemented Categories\\{26B1D2D1-2B03-11D2-B589-080036E8B802}",
        key + "\\InprocServer32",
        key + "\\InprocServer32|=s:" + std::string(MORVEK_PLUGIN_LIBRARY),
        key + "\\InprocServer32|ThreadingModel=s:Apartment",
        key + "\\Summary",
        key + "\\Summary|409=s:Morvek Plugin for SolidEdge",
        key + "\\TypeLib",
        key + "\\TypeLib|=s:{0BED8E21-1B5B-471B-9DD6-D4BCB3E79014}",
    };
}

using AddInModuleTest = AddInFixture;

TEST_F(AddInModuleTest, RegistersExactlyTheScriptsKeysOnceUnderAnyLocale)
{
    // A locale other than 0x0409: the values named "409" must be written all the same, and the
    // caller's locale must be unchanged afterwards.
    SetThreadLocale(0x0407);
    ASSERT_EQ(m_register(), S_OK);
    EXPECT_EQ(GetThreadLocale(), 0x0407u);
    EXPECT_EQ(DumpAll(*LoadRegistry()), ExpectedRegistration());

    // A stale subkey under the class key goes: the class key is forced out and rewritten.
    {
        CRegistry registry;
        // Loaded first, so that the saved file holds the registration plus the stale key, which is
        // the state the second registration has to clear up.
        ASSERT_TRUE(registry.Load(m_registry_file));
        registry.CreateKey(std::string(kClassKey) + "\\Stale");
        ASSERT_TRUE(registry.Save(m_registry_file));
    }
    // The second run has another locale and an existing registration, and must still end in
    // exactly the same set of lines.
    SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
    ASSERT_EQ(m_register(), S_OK);
    EXPECT_EQ(DumpAll(*LoadRegistry()), ExpectedRegistration());
}

// A foreign class is placed under CLSID first. It shows that unregistering deletes only this class
// and its ProgID key, while the shared CLSID key and its other children stay.
TEST_F(AddInModuleTest, UnregisteringRemovesTheClassWithItsSubkeysAndKeepsClsid)
{
    {
        CRegistry registry;
        registry.CreateKey("CLSID\\{00000000-0000-0000-0000-000000000001}");
        ASSERT_TRUE(registry.Save(m_registry_file));
    }
    ASSERT_EQ(m_register(), S_OK);
    SetThreadLocale(0x0407);
    ASSERT_EQ(m_unregister(), S_OK);
    EXPECT_EQ(GetThreadLocale(), 0x0407u);
    EXPECT_EQ(DumpAll(*LoadRegistry()),
              (std::set<std::string>{"CLSID", "CLSID\\{00000000-0000-0000-0000-000000000001}"}));
    EXPECT_EQ(m_unregister(), S_OK) << "unregistering what is not there succeeds";
}

TEST_F(AddInModuleTest, RegistrationFailuresAreReturnedAndTheLocaleRestored)
{
    // A file where the registry's folder should be makes the registry unwritable: its path cannot be made.
    const std::string blocked = (m_folder / "file").string();
    {
        std::ofstream out(blocked);
    }
    // SetUp has already loaded the library with a usable path, so this change works only because
    // the variable is consulted when an entry point runs, not at load time.
    setenv("MORVEK_REGISTRY_FILE", (blocked + "/classes.reg").c_str(), 1);
    SetThreadLocale(0x0407);
    // The Win32 error 3 wrapped as an HRESULT, 0x80070003, must come through unchanged.
    EXPECT_EQ(m_register(), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetThreadLocale(), 0x0407u);
    EXPECT_EQ(m_unregister(), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetThreadLocale(), 0x0407u);
}

// Follows what keeps the module loaded: a live object or a server lock does, a class factory or a
// failed creation does not. Each hold is released again before the next step, so every S_FALSE has
// a single cause.
TEST_F(AddInModuleTest, ClassObjectIsOnlyForTheConnectClassAndRefusesAggregation)
{
    void* object = nullptr;
    // A category id is a well-formed GUID but not a class of this library, so it serves as the
    // unknown class.
    EXPECT_EQ(m_get_class_object(SolidEdgeFramework::CATID_SEAddIn, IID_IClassFactory, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(m_get_class_object(kClassId, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(m_can_unload(), S_OK) << "a class factory alone does not hold the module";
    // A non-null outer object is what asks for aggregation; the factory merely serves as a pointer
    // at hand.
    EXPECT_EQ(factory->CreateInstance(factory, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, &object), E_NOINTERFACE);
    EXPECT_EQ(m_can_unload(), S_OK) << "the object that answered no interface is gone";
    ASSERT_EQ(factory->CreateInstance(nullptr, UuidOf<SolidEdgeFramework::ISolidEdgeAddIn>(), &object), S_OK);
    // S_FALSE is a success code too, so the answers are compared by value; SUCCEEDED could not
    // tell them apart.
    EXPECT_EQ(m_can_unload(), S_FALSE);
    // The raw pointer owns the reference that CreateInstance gave out, so it has to be released by
    // hand before the module can go.
    static_cast<IUnknown*>(object)->Release();
    EXPECT_EQ(m_can_unload(), S_OK);
    factory->LockServer(TRUE);
    EXPECT_EQ(m_can_unload(), S_FALSE);
    factory->LockServer(FALSE);
    EXPECT_EQ(m_can_unload(), S_OK);
}

// Goes through the host's order of connect, disconnect and release. Disconnecting ends the
// subscriptions, but the host keeps its reference to the add-in until ReleaseAddIns.
TEST_F(AddInModuleTest, CanUnloadOnlyOnceTheHostReleasedTheConnection)
{
    auto host = ConnectedHost();
    EXPECT_EQ(m_can_unload(), S_FALSE);
    ASSERT_EQ(host->DisconnectAddIns(), S_OK);
    EXPECT_EQ(m_can_unload(), S_FALSE) << "the connection object still lives";
    EXPECT_EQ(host->ReleaseAddIns(), S_OK);
    EXPECT_EQ(m_can_unload(), S_OK);
}

// One string resource of the library, with the exact text expected under its id.
struct StringCase
{
    UINT id;
    // UTF-16 like the library's OLECHAR text, so the two compare without conversion.
    const char16_t* text;
};

// Names the case in test listings.
void PrintTo(const StringCase& c, std::ostream* out)
{
    *out << c.id;
}

// Gives each string a test of its own, with the fixture's sandbox and module handle.
class AddInStringTableTest : public AddInFixture, public ::testing::WithParamInterface<StringCase>
{
};

TEST_P(AddInStringTableTest, HoldsTheText)
{
    LPCOLESTR text = nullptr;
    // With a buffer size of 0, LoadString copies nothing: it stores a pointer to the resource text
    // in the buffer argument and returns the length. That text need not end in a null, so the view
    // below is built from pointer and length.
    const int length = LoadString(m_module, GetParam().id, reinterpret_cast<LPOLESTR>(&text), 0);
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::u16string_view(text, static_cast<std::size_t>(length)), GetParam().text);
}

// From 201 on, each text has four parts separated by line feeds; 201 splits into "Command1",
// "Export", "Export current scene." and "Export". The comparison is exact, so the space after
// "iPad" in the second part of 202 belongs to the text. CConnectTest expects the same seven
// command texts in the call that registers the commands.
const StringCase kStrings[] = {
    {100, u"Morvek Plugin"},
    {201, u"Command1\nExport\nExport current scene.\nExport"},
    {202, u"Command2\nExport to iPad \nExport current scene to iPad.\nExport to iPad"},
    {203, u"Command3\nExport to pdf\nExport current scene to pdf.\nExport to pdf"},
    {204, u"Command4\n3D pdf Settings\nControl 3D pdf Settings.\n3D pdf Settings"},
    {205, u"Command5\nTransfer to Morvek\nTransfer current scene to Morvek stager.\nTransfer to Morvek"},
    {206, u"Command6\nRender\nRender current scene.\nRender"},
    {207, u"Command7\nTesselate in morvek\nTesselate current scene in Morvek.\nTesselate current scene in Morvek"},
};

// The id becomes the end of the test's name, as in HoldsTheText/201, so no id may occur twice in
// the table.
INSTANTIATE_TEST_SUITE_P(Strings, AddInStringTableTest, ::testing::ValuesIn(kStrings),
                         [](const auto& info) { return std::to_string(info.param.id); });

TEST_F(AddInModuleTest, CarriesNoOtherStringsAndCopiesWithinTheBuffer)
{
    OLECHAR buffer[8];
    // 208 and 101 lie just past the last command text and just past the title; a missing string
    // gives length 0.
    EXPECT_EQ(LoadString(m_module, 208, buffer, 8), 0);
    EXPECT_EQ(LoadString(m_module, 101, buffer, 8), 0);
    // "Morvek Plugin" has 13 characters. A buffer of 8 takes 7 of them plus the null, which leaves
    // "Morvek " with its space, and the null is not counted in the result.
    EXPECT_EQ(LoadString(m_module, 100, buffer, 8), 7);
    EXPECT_EQ(std::u16string_view(buffer), u"Morvek ");
}

// Copies the bytes because BMP header fields lie at offsets such as 10, 18 and 22, which are not
// aligned for a 32-bit read. The fields are little-endian and are taken in the machine's own byte
// order.
std::uint32_t Read32(const unsigned char* bytes)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

TEST_F(AddInModuleTest, CommandStripHoldsSevenImagesOnWhite)
{
    const HRSRC resource = FindResource(m_module, 220, RT_BITMAP);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(FindResource(m_module, 219, RT_BITMAP), nullptr);
    const auto* bmp = static_cast<const unsigned char*>(LockResource(m_module, resource));
    // 224 pixels of 3 bytes make 672 bytes, a multiple of 4, so the BMP rows need no padding. The
    // size is then 54 bytes of headers plus 672 * 32, or 21558.
    const std::size_t row = 224 * 3;
    ASSERT_EQ(SizeofResource(m_module, resource), 54 + row * 32);
    // The resource is a complete BMP file including its file header, so the offsets below count
    // from the "BM" mark: 10 holds the start of the pixels, 18 the width, 22 the height and 28 the
    // bits per pixel.
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Read32(bmp + 18), 224u);
    EXPECT_EQ(Read32(bmp + 22), 32u);
    EXPECT_EQ(bmp[28], 24);
    const unsigned char* pixels = bmp + Read32(bmp + 10);
    const auto is_white = [&](std::size_t x, std::size_t y)
    {
        const unsigned char* p = pixels + y * row + x * 3;
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    };
    // The images stand side by side, 32 pixels wide: image 0 covers columns 0 to 31 and image 6
    // columns 192 to 223.
    for (std::size_t image = 0; image < 7; ++image)
    {
        const std::size_t left = image * 32;
        EXPECT_TRUE(is_white(left, 0) && is_white(left + 31, 0) && is_white(left, 31) && is_white(left + 31, 31))
            << "image " << image;
        std::size_t drawn = 0;
        for (std::size_t y = 0; y < 32; ++y)
        {
            for (std::size_t x = left; x < left + 32; ++x)
            {
                // Any pixel that is not pure white counts as drawn. More than 50 of the 1024 are
                // required, so a blank image fails.
                drawn += is_white(x, y) ? 0 : 1;
            }
        }
        EXPECT_GT(drawn, 50u) << "image " << image;
    }
}

TEST_F(AddInModuleTest, VersionBlockNamesTheProduct)
{
    const HRSRC resource = FindResource(m_module, 1, RT_VERSION);
    ASSERT_NE(resource, nullptr);
    const auto* block = static_cast<const MorvekPlatform::VersionBlock*>(LockResource(m_module, resource));
    // Each half packs two 16-bit numbers, so 0x00010000 and 0x00000001 together read as version
    // 1.0.0.1.
    EXPECT_EQ(block->fixed.dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(block->fixed.dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(block->fixed.dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(block->fixed.dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(block->language, 0x0409);
    EXPECT_EQ(block->code_page, 1200);
    EXPECT_EQ(std::u16string_view(MorvekPlatform::QueryVersionString(m_module, u"FileDescription")),
              u"Morvek Plugin for SolidEdge");
    EXPECT_EQ(std::u16string_view(MorvekPlatform::QueryVersionString(m_module, u"ProductName")),
              u"Morvek Plugin for SolidEdge");
}

// The library must not be loaded yet, so each case runs in a fresh process. The registration names the library
// by this path wherever the host runs.
TEST(AddInLibraryEntryDeathTest, LibraryLoadedByARelativePathThroughALinkKnowsItsCanonicalPath)
{
    // The threadsafe style starts the test program anew for the child. A plain fork would inherit
    // a library that an earlier test in this process had loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A failed expectation in the child would not reach the parent, so the outcome is folded into
    // the exit code. The child leaves its folder before deleting it, and _exit ends it without
    // running static destructors.
    EXPECT_EXIT(
        {
            const std::filesystem::path library = std::filesystem::canonical(MORVEK_PLUGIN_LIBRARY);
            const std::filesystem::path folder =
                std::filesystem::temp_directory_path() / ("MorvekLibraryLink." + std::to_string(getpid())) / "sub";
            std::filesystem::create_directories(folder);
            std::filesystem::create_symlink(library, folder / "link.so");
            std::filesystem::current_path(folder);
            const HMODULE module = LoadLibrary("../sub/./link.so");
            char path[4096] = {};
            const bool named = module != nullptr && GetModuleFileName(module, path, sizeof(path)) != 0;
            std::filesystem::current_path("/");
            std::filesystem::remove_all(folder.parent_path());
            _exit(named && path == library.string() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AddInLibraryEntryDeathTest, RegistersALibraryPathWithQuotesAndNonAsciiLetters)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The library is copied here because a link would be resolved to the original path, without
    // the odd characters. The folder name also holds a brace and "= s", which are script syntax,
    // and the UTF-8 bytes of a non-ASCII letter. The value is compared before the folder, which
    // contains the registry file, is removed.
    EXPECT_EXIT(
        {
            // The path stands between quotes in the registrar script: its own quotes must not end the text.
            const std::filesystem::path folder =
                std::filesystem::temp_directory_path() /
                ("Morvek 'quoted' J\xc3\xbcrgen } = s 'x' " + std::to_string(getpid()));
            std::filesystem::create_directories(folder);
            const std::filesystem::path library = folder / "libMorvekPluginSolidEdge.so";
            std::filesystem::copy_file(MORVEK_PLUGIN_LIBRARY, library);
            const std::string registry_file = (folder / "classes.reg").string();
            setenv("MORVEK_REGISTRY_FILE", registry_file.c_str(), 1);
            const HMODULE module = LoadLibrary(library.c_str());
            const auto register_server =
                module == nullptr ? nullptr
                                  : reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"));
            CRegistry registry;
            const bool registered =
                register_server != nullptr && register_server() == S_OK && registry.Load(registry_file);
            const CRegistry::Value* server =
                registry.GetValue("CLSID\\{A4EBBB11-6E51-453A-81E4-A87F6A44BF76}\\InprocServer32", "");
            const bool named = registered && server != nullptr && server->text == library.string();
            std::filesystem::remove_all(folder);
            _exit(named ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AddInLibraryEntryDeathTest, FailedModuleInitialisationRefusesTheLoad)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The failure has to be switched on before the library is first loaded, since a loaded module
    // is not initialised again. It stays on because the process ends right away.
    EXPECT_EXIT(
        {
            MorvekPlatform::SetCriticalSectionFailure(true);
            const HMODULE module = LoadLibrary(MORVEK_PLUGIN_LIBRARY);
            _exit(module == nullptr && GetLastError() == ERROR_DLL_INIT_FAILED ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
