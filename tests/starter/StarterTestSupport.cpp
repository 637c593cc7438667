#include "StarterTestSupport.h"

#include "StarterResources.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
// The application object of the whole test program. It is torn down after the last test, as the starter's own
// leaves with main, so that the toolkit frees what it holds (the font configuration among it).
class ApplicationEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
        m_resources = std::make_unique<StarterResources>();
    }

    void TearDown() override
    {
        m_resources.reset();
        m_application.reset();
    }

private:
    int m_argc = 1;
    char m_name[19] = "MorvekStarterTests";
    std::array<char*, 2> m_argv = {m_name, nullptr};
    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<StarterResources> m_resources;
};

// Registered before main runs, as the test framework requires of global environments.
[[maybe_unused]] testing::Environment* const kApplicationEnvironment =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
} // namespace

bool saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(MORVEK_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    return widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
