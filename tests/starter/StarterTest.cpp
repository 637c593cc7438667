#include "Starter.h"

#include "MorvekInfoDlg.h"
#include "StagerSandbox.h"
#include "StarterSettings.h"
#include "StarterTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace
{
constexpr int kGuardMilliseconds = 30000;

class StarterTest : public testing::Test
{
protected:
    static QStringList commandArguments(const QString& folder)
    {
        return {QStringLiteral("-extExport"), folder + QStringLiteral("/tempMorvekFile.par"),
                folder + QStringLiteral("/tempMorvekFile.cam"), QStringLiteral("-app_name"),
                QStringLiteral("SolidEdge")};
    }

    StagerSandbox m_sandbox;
};

TEST_F(StarterTest, NoInstallationShowsTheInformationDialogAndFails)
{
    bool information_shown = false;
    bool has_parent = true;
    const auto watch = whenModalShown(
        [&](QWidget* modal)
        {
            information_shown = qobject_cast<MorvekInfoDlg*>(modal) != nullptr;
            has_parent = modal->parentWidget() != nullptr;
            auto* close = modal->findChild<QPushButton*>(QStringLiteral("pushButtonClose"));
            if (close != nullptr)
            {
                close->click();
            }
        });

    EXPECT_EQ(runStarter(commandArguments(m_sandbox.root()) << QStringLiteral("-wait")), -1);
    EXPECT_TRUE(information_shown);
    EXPECT_FALSE(has_parent);
    EXPECT_TRUE(m_sandbox.records().isEmpty());
}

TEST_F(StarterTest, OldVersionWarnsWithTheMakersAddressAndFails)
{
    m_sandbox.install(QStringLiteral("Morvek Kinetor"), QStringLiteral("2.29"));
    m_sandbox.setSetting(StarterSettings::kApplication, StarterSettings::kMakerWebAddressKey,
                         QStringLiteral("https://maker.example.net"));
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool parent_hidden_on_top = false;
    const auto watch = whenModalShown(
        [&](QWidget* modal)
        {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr)
            {
                modal->close();
                return;
            }
            title = box->windowTitle();
            text = box->text();
            buttons = box->standardButtons();
            icon = box->icon();
            QWidget* parent = box->parentWidget();
            parent_hidden_on_top =
                parent != nullptr && !parent->isVisible() && parent->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            saveScreenshot(*box, QStringLiteral("OldVersionWarning"));
            box->button(QMessageBox::Ok)->click();
        });

    EXPECT_EQ(runStarter(commandArguments(m_sandbox.root())), -1);
    EXPECT_EQ(title, QStringLiteral("Old Version"));
    EXPECT_EQ(text, QStringLiteral("This plugin requires Morvek Kinetor or Morvek Stager or Morvek Folium Version 2.3 "
                                   "or higher, please visit https://maker.example.net to get new version."));
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_TRUE(parent_hidden_on_top);
    EXPECT_TRUE(m_sandbox.records().isEmpty());
}

TEST_F(StarterTest, HandsTheArgumentsToTheInstallationAndSucceeds)
{
    m_sandbox.install(QStringLiteral("Morvek Folium"), QStringLiteral("2.3"));

    EXPECT_EQ(runStarter(commandArguments(m_sandbox.root()) << QStringLiteral("-wait")), 0);

    // Waited for: the stand-in had ended when the starter returned.
    const QList<QJsonObject> records = m_sandbox.records();
    EXPECT_EQ(startedArguments(records), commandArguments(m_sandbox.root()));
    EXPECT_EQ(countEvents(records, QStringLiteral("ended")), 1);
}

TEST_F(StarterTest, ProgramThatCannotStartStillSucceeds)
{
    m_sandbox.install(QStringLiteral("Morvek Stager"), QStringLiteral("3"), ProgramFile::NotExecutable);
    EXPECT_EQ(runStarter(commandArguments(m_sandbox.root()) << QStringLiteral("-wait")), 0);
    EXPECT_TRUE(m_sandbox.records().isEmpty());
}

// Closing the dialog early ends the starter, which left the job waiting for the scene application; the scene
// application, which writes much to its channels, is neither stopped by them nor ended with the starter.
TEST_F(StarterTest, ProgramEndsOnceItsDialogIsClosedEarly)
{
    m_sandbox.install(QStringLiteral("Morvek Stager"), QStringLiteral("2.5"));
    m_sandbox.setEnvironment("MORVEK_STANDIN_OUTPUT_BYTES", QByteArray::number(1 << 20));
    m_sandbox.closeGate();

    QProcess starter;
    starter.start(QStringLiteral(MORVEK_EARLY_CLOSING_STARTER), commandArguments(m_sandbox.root())
                                                                    << QStringLiteral("-wait"));
    ASSERT_TRUE(starter.waitForFinished(kGuardMilliseconds)) << "the starter lingered";
    EXPECT_EQ(starter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(starter.exitCode(), 0);

    ASSERT_TRUE(m_sandbox.waitForEvents(QStringLiteral("started")));
    EXPECT_EQ(countEvents(m_sandbox.records(), QStringLiteral("ended")), 0);
    m_sandbox.openGate();
    EXPECT_TRUE(m_sandbox.waitForEvents(QStringLiteral("ended")));
}

// The program itself: arguments decoded as the platform's text, so paths outside Latin-1 arrive unchanged.
TEST_F(StarterTest, ProgramPassesPathsOutsideLatin1AndWaits)
{
    m_sandbox.install(QStringLiteral("Morvek Stager"), QStringLiteral("2.5"));
    const QString exchange = m_sandbox.root() + QStringLiteral("/Échange Δ 交换");
    const QStringList arguments = commandArguments(exchange);
    ASSERT_TRUE(StagerSandbox::writeFile(arguments.at(1), "part"));
    ASSERT_TRUE(StagerSandbox::writeFile(arguments.at(2), "\xEF\xBB\xBF#number of cameras\r\n1\r\n"));

    QProcess starter;
    starter.start(QStringLiteral(MORVEK_STARTER_PROGRAM), QStringList(arguments) << QStringLiteral("-WAIT"));
    ASSERT_TRUE(starter.waitForFinished(60000)) << "the starter did not end";

    EXPECT_EQ(starter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(starter.exitCode(), 0);
    const QList<QJsonObject> records = m_sandbox.records();
    EXPECT_EQ(startedArguments(records), arguments);
    EXPECT_EQ(countEvents(records, QStringLiteral("ended")), 1);
    ASSERT_FALSE(records.isEmpty());
    const QJsonObject started = records.front();
    EXPECT_EQ(started.value(QStringLiteral("files")).toArray().size(), 2);
    EXPECT_EQ(started.value(QStringLiteral("exchangeFolder")).toString(), exchange);
    EXPECT_EQ(started.value(QStringLiteral("camera")).toArray(),
              QJsonArray({QStringLiteral("#number of cameras"), QStringLiteral("1")}));
}
} // namespace
