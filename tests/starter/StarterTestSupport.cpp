#include "StarterTestSupport.h"

#include "StarterResources.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryFile>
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
        giveTheOffscreenPlatformTheSmallScreen();
        m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
        m_resources = std::make_unique<StarterResources>();
    }

    void TearDown() override
    {
        m_resources.reset();
        m_application.reset();
    }

private:
    // The platform without a display gives one screen of 800 x 600 unless told otherwise; the dialogs are made to
    // fit the smallest screen they are shown on, kSmallScreen.
    void giveTheOffscreenPlatformTheSmallScreen()
    {
        if (qgetenv("QT_QPA_PLATFORM") != "offscreen" || !m_screen_configuration.open())
        {
            return;
        }
        m_screen_configuration.write(QStringLiteral("{\"screens\": [{\"name\": \"Small\", \"x\": 0, \"y\": 0, "
                                                    "\"width\": %1, \"height\": %2, \"logicalDpi\": 96}]}")
                                         .arg(kSmallScreen.width())
                                         .arg(kSmallScreen.height())
                                         .toUtf8());
        m_screen_configuration.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(m_screen_configuration.fileName()));
    }

    QTemporaryFile m_screen_configuration;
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
