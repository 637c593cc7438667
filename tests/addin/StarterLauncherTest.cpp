#include "../platform/ProcessConditions.h"
#include "AddInFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace
{
class StarterLauncherTest : public AddInFixture
{
protected:
    // Runs command, a shell command line; answers its wait status and sets output to what it wrote on its standard
    // output and error.
    static int Run(const std::string& command, std::string& output)
    {
        output.clear();
        std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
        if (pipe == nullptr)
        {
            return -1;
        }
        char buffer[256];
        for (std::size_t read_size = 0; (read_size = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        {
            output.append(buffer, read_size);
        }
        return pclose(pipe);
    }
};

// The add-in's end (the host's exit) ends its starters that still run, and no other process: a starter that the
// host has waited for itself, whose process id the system has since given to another child of the host, leaves that
// child running. The host runs in a process-id namespace of its own, where the id is given again on purpose.
TEST_F(StarterLauncherTest, AddInsEndLeavesTheChildThatHasAnEndedStartersIdRunning)
{
    ASSERT_EQ(m_register(), S_OK);
    const std::filesystem::path config = m_folder / "config";
    std::filesystem::create_directories(config / "Morvek");
    // A starter that ends at once, so that the host can wait for it.
    std::ofstream(config / "Morvek" / "Starter.conf") << "[General]\nMorvekStarter=/bin/true\n";
    const EnvironmentVariable config_home("XDG_CONFIG_HOME", config.c_str());

    std::string output;
    const int status = Run("'" MORVEK_REAPING_HOST "'", output);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    if (WEXITSTATUS(status) == 77)
    {
        GTEST_SKIP() << "the host's own process-id namespace cannot be made here: " << output;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}
} // namespace
