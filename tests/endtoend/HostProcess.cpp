// The stand-in host in a process of its own, as the CAD host runs the add-in: it loads and connects the add-ins
// registered in the platform's registry file (MORVEK_REGISTRY_FILE), enters an environment for the first time,
// then reads command indexes from its standard input, one a line, runs each on its active part and answers each
// with a line holding the HRESULT in hexadecimal. At the end of its input it disconnects and releases the add-ins
// and exits as a host does, the add-in libraries still loaded until the process ends. Exits with 1 when no add-in
// connects or a line is no command index.
#include "platform/host/CSolidEdgeHost.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

namespace
{
constexpr char16_t kAllDocumentEnvironments[] = u"{BAD41B8D-18FF-42C9-9611-8A00E6921AE8}";
} // namespace

int main()
{
    MorvekPlatform::CSolidEdgeHost host;
    if (host.LoadAddIns() != S_OK || host.AddInCount() == 0 ||
        host.ConnectEnvironment(kAllDocumentEnvironments, VARIANT_TRUE) != S_OK)
    {
        return 1;
    }
    for (std::string line; std::getline(std::cin, line);)
    {
        LONG command_index = 0;
        const char* end = line.data() + line.size();
        const auto [stop, error] = std::from_chars(line.data(), end, command_index);
        if (line.empty() || error != std::errc() || stop != end)
        {
            return 1;
        }
        std::printf("%08X\n", static_cast<unsigned>(host.RunCommand(command_index)));
        std::fflush(stdout);
    }
    return host.DisconnectAddIns() == S_OK && host.ReleaseAddIns() == S_OK ? 0 : 1;
}
