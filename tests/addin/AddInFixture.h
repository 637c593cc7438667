#pragma once

#include "platform/CRegistry.h"
#include "platform/Module.h"
#include "platform/host/CSolidEdgeHost.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// A sandbox for one test of the add-in: a registry file and a settings folder of its own, the add-in library
// loaded and its entry points found.
class AddInFixture : public ::testing::Test
{
protected:
    using EntryPoint = HRESULT (*)();
    using GetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);

    static constexpr char kClassKey[] = "CLSID\\{A4EBBB11-6E51-453A-81E4-A87F6A44BF76}";
    static constexpr CLSID kClassId = MorvekPlatform::GuidFromText("{A4EBBB11-6E51-453A-81E4-A87F6A44BF76}");

    void SetUp() override
    {
        ASSERT_FALSE(m_folder.empty());
        m_registry_file = (m_folder / "classes.reg").string();
        setenv("MORVEK_REGISTRY_FILE", m_registry_file.c_str(), 1);
        setenv("XDG_CONFIG_HOME", ConfigFolder().c_str(), 1);
        m_module = LoadLibrary(MORVEK_PLUGIN_LIBRARY);
        ASSERT_NE(m_module, nullptr);
        m_register = reinterpret_cast<EntryPoint>(GetProcAddress(m_module, "DllRegisterServer"));
        m_unregister = reinterpret_cast<EntryPoint>(GetProcAddress(m_module, "DllUnregisterServer"));
        m_can_unload = reinterpret_cast<EntryPoint>(GetProcAddress(m_module, "DllCanUnloadNow"));
        m_get_class_object = reinterpret_cast<GetClassObjectFunction>(GetProcAddress(m_module, "DllGetClassObject"));
        ASSERT_TRUE(m_register && m_unregister && m_can_unload && m_get_class_object);
    }

    void TearDown() override { SetThreadLocale(0x0409); }

    std::unique_ptr<MorvekPlatform::CRegistry> LoadRegistry() const
    {
        auto registry = std::make_unique<MorvekPlatform::CRegistry>();
        EXPECT_TRUE(registry->Load(m_registry_file));
        return registry;
    }

    // A host that has found, loaded and connected the registered add-in.
    std::unique_ptr<MorvekPlatform::CSolidEdgeHost> ConnectedHost()
    {
        EXPECT_EQ(m_register(), S_OK);
        auto host = std::make_unique<MorvekPlatform::CSolidEdgeHost>(m_registry_file);
        EXPECT_EQ(host->LoadAddIns(), S_OK);
        EXPECT_EQ(host->AddInCount(), 1u);
        return host;
    }

    // Makes the occurrence-th call of kind with dispid on object fail with fault, or answer a null object when
    // fault is S_OK.
    static void InjectFault(MorvekPlatform::CSolidEdgeHost& host, const char* object, const char* kind, DISPID dispid,
                            int occurrence, HRESULT fault)
    {
        if (fault == S_OK)
        {
            host.AnswerNull(object, kind, dispid, occurrence);
        }
        else
        {
            host.FailCall(object, kind, dispid, fault, occurrence);
        }
    }

    // The toolkit keeps the settings folder it found first for the whole process, so all tests of a process
    // share one settings folder; it is removed when the process ends.
    static const std::filesystem::path& ConfigFolder()
    {
        static const Morvek::Testing::ScratchFolder folder("MorvekAddInConfig");
        return folder.Path();
    }

    const Morvek::Testing::ScratchFolder m_scratch{"MorvekAddInTest"};
    const std::filesystem::path m_folder = m_scratch.Path();
    std::string m_registry_file;
    HMODULE m_module = nullptr;
    EntryPoint m_register = nullptr;
    EntryPoint m_unregister = nullptr;
    EntryPoint m_can_unload = nullptr;
    GetClassObjectFunction m_get_class_object = nullptr;
};
