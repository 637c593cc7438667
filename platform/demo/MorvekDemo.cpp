// Registers the add-in, lets the stand-in host find, load and connect it through that registration, enters an
// environment and shows the buttons the add-in added and every call the host received. Everything happens in a
// sandbox folder (registry file, settings folder, exchange folder) that is removed at the end; nothing of the
// user's is touched. Exits with 0 when every step worked.
#include "platform/Resources.h"
#include "platform/TextConversion.h"
#include "platform/host/CSolidEdgeHost.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using MorvekPlatform::CSolidEdgeHost;

// Passes ok through, so that a step can be printed and tested in one expression.
bool Check(bool ok, const char* what)
{
    std::printf("%-58s %s\n", what, ok ? "ok" : "FAILED");
    return ok;
}

std::string HResultText(HRESULT hr)
{
    // Room for "0x", eight digits and the terminator, 11 characters in all.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// The caption of a command: the second of the texts of its string.
std::string Caption(HMODULE module, UINT id)
{
    LPCOLESTR text = nullptr;
    // With a buffer size of 0, LoadString stores a pointer to the text itself instead of copying
    // it; its end is known only from the returned length.
    const int length = LoadString(module, id, reinterpret_cast<LPOLESTR>(&text), 0);
    const std::string all =
        MorvekPlatform::ToUtf8(std::u16string_view(text == nullptr ? u"" : text, static_cast<std::size_t>(length)));
    const std::size_t first = all.find('\n');
    const std::size_t second = first == std::string::npos ? first : all.find('\n', first + 1);
    // For "a\nb\nc", first is 1 and second is 3, so one character from position 2 is taken: "b".
    // Without a second newline the count is huge and substr stops at the end of the text; without
    // a first one the whole text is the caption.
    return first == std::string::npos ? all : all.substr(first + 1, second - first - 1);
}

int Run(const std::filesystem::path& sandbox)
{
    // The variables are set before the library is loaded, so that its code finds the sandbox paths
    // from the start.
    const std::string registry_file = (sandbox / "HKEY_CLASSES_ROOT.reg").string();
    setenv("MORVEK_REGISTRY_FILE", registry_file.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (sandbox / "config").c_str(), 1);
    setenv("MORVEK_TEMP_DIR", (sandbox.string() + "/").c_str(), 1);

    std::printf("Sandbox: %s\n\n", sandbox.c_str());
    const HMODULE module = LoadLibrary(MORVEK_PLUGIN_LIBRARY);
    if (!Check(module != nullptr, "load the add-in library"))
    {
        return 1;
    }
    const auto register_server = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"));
    const auto unregister_server = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllUnregisterServer"));
    // The || stops at the first failure, so register_server is called only once both pointers are
    // known to be non-null.
    if (!Check(register_server != nullptr && unregister_server != nullptr, "find the registration entry points") ||
        !Check(SUCCEEDED(register_server()), "register the add-in (DllRegisterServer)"))
    {
        return 1;
    }

    // From here on a failure is only recorded: &= still evaluates its right side, so the later
    // steps, unregistering included, run after a failed check.
    bool ok = true;
    {
        // The enclosing block destroys the host before the add-in is unregistered.
        CSolidEdgeHost host(registry_file);
        ok &= Check(SUCCEEDED(host.LoadAddIns()) && host.AddInCount() == 1,
                    "host finds, loads and connects the add-in by its registration");
        const std::string category = MorvekPlatform::GuidText(SolidEdgeFramework::CATID_SEAllDocumentEnvironments);
        ok &= Check(SUCCEEDED(host.ConnectEnvironment(MorvekPlatform::FromUtf8(category), VARIANT_TRUE)),
                    "host enters an environment for the first time");

        std::printf("\nButtons added:\n");
        for (const MorvekPlatform::HostButton& button : host.Buttons())
        {
            // The strings of the commands start at 201: command 0 has string 201, command 6 has
            // string 207.
            std::printf("  command %ld  bar '%s'  style %ld  %s\n", static_cast<long>(button.command_index),
                        button.bar_name.c_str(), static_cast<long>(button.style),
                        Caption(module, 201 + static_cast<UINT>(button.command_index)).c_str());
        }
        std::printf("\nCalls the host received:\n");
        for (const MorvekPlatform::HostCall& call : host.Calls())
        {
            std::string arguments;
            for (const std::string& argument : call.arguments)
            {
                arguments += (arguments.empty() ? "" : ", ") + argument;
            }
            // Arguments may hold newlines, which would break the table of one line per call.
            for (char& c : arguments)
            {
                c = c == '\n' ? '|' : c;
            }
            // The dispid borrows the HRESULT formatter for its eight hexadecimal digits; it is not
            // a result code.
            std::printf("  %-12s %-8s %-10s %s\n", call.object.c_str(), call.kind.c_str(),
                        HResultText(call.dispid).c_str(), arguments.c_str());
        }
        std::printf("\n");
        std::size_t bar_buttons = 0;
        for (const MorvekPlatform::HostButton& button : host.Buttons())
        {
            bar_buttons += button.bar_name == "Morvek" && button.style == 5 ? 1 : 0;
        }
        ok &= Check(bar_buttons == 7, "seven buttons on the command bar \"Morvek\"");
        ok &= Check(SUCCEEDED(host.DisconnectAddIns()), "host disconnects the add-in");
        // Compared with S_OK because SUCCEEDED would also accept S_FALSE, the answer of
        // DllCanUnloadNow while a library is still in use.
        ok &= Check(host.ReleaseAddIns() == S_OK, "add-in released, library can be unloaded (DllCanUnloadNow)");
    }
    ok &= Check(SUCCEEDED(unregister_server()), "unregister the add-in (DllUnregisterServer)");
    return ok ? 0 : 1;
}
} // namespace

int main()
{
    // mkdtemp replaces the six X's in place, so the string must be writable and holds the real
    // folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "MorvekDemo.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
    {
        std::fprintf(stderr, "MorvekDemo: cannot create a sandbox folder\n");
        return 1;
    }
    const std::filesystem::path sandbox(pattern);
    const int result = Run(sandbox);
    std::error_code error;
    // The error_code overload reports a failed removal without throwing; the error is ignored, so
    // the exit code depends on the steps of Run alone.
    std::filesystem::remove_all(sandbox, error);
    std::printf("\n%s\n", result == 0 ? "Demo finished." : "Demo FAILED.");
    return result;
}
