// The main job's program as scripts/demo.sh runs it: after the seven commands it shows the scene it wrote into its
// sandbox and read back, and the text dump of what it read.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace
{

constexpr int kFinishMilliseconds = 120000;

TEST(DemoProgramTest, ShowsTheSceneFileReadBackAndItsDump)
{
    int argc = 1;
    char name[] = "DemoProgramTest";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    QProcess demo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    demo.setProcessEnvironment(environment);
    demo.setProcessChannelMode(QProcess::MergedChannels);
    demo.start(QStringLiteral(MORVEK_DEMO_PROGRAM), {});
    ASSERT_TRUE(demo.waitForFinished(kFinishMilliseconds));
    const QString output = QString::fromUtf8(demo.readAll());
    EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(demo.exitCode(), 0) << output.toStdString();
    // Each step's line ends with its verdict; a block of the dump starts a line with its kind and index.
    for (const char* expected :
         {"read the file into a fresh documents container +ok\n      <sandbox>/scene\\.mvk: [0-9]+ bytes read, 1 "
          "document\n",
          "the scene read is the scene written +ok\n", "\n      3D string \"Title\": \"Morvek\" in 6 3D characters\n",
          "\n  Text dump of the document read", "\n    object 2\n", "\n    material 2\n", "\n    camera 1\n",
          "\n    lights 1\n"})
    {
        EXPECT_TRUE(output.contains(QRegularExpression(QString::fromUtf8(expected)))) << expected;
    }
}

} // namespace
