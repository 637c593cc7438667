#include "Starter.h"

#include "MorvekInfoDlg.h"
#include "StagerSandbox.h"
#include "StarterSettings.h"
#include "StarterTestSupport.h"

#include <gtest/gtest.h>

#include "platform/process/ProgramStart.h"

#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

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
    // Both flags start at the value that fails, so a dialog that never shows cannot pass the
    // checks.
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
                // Ends the dialog's event loop, so that runStarter can return.
                close->click();
            }
        });

    EXPECT_EQ(runStarter(commandArguments(m_sandbox.root()) << QStringLiteral("-wait")), -1);
    EXPECT_TRUE(information_shown);
    EXPECT_FALSE(has_parent);
    EXPECT_TRUE(m_sandbox.records().isEmpty());
}

// Runs the action on the message box once it shows; any other modal widget is closed.
std::unique_ptr<QTimer> whenMessageBoxShown(const std::function<void(QMessageBox*)>& action)
{
    // The action is captured by copy, because this function has returned long before the timer
    // fires.
    return whenModalShown(
        [action](QWidget* modal)
        {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr)
            {
                // Closing an unexpected dialog lets the blocked starter return, so the test fails
                // on its checks instead of hanging.
                modal->close();
                return;
            }
            action(box);
        });
}

// The text a person reads in rich text.
QString visibleText(const QString& html)
{
    // Escaped tags come back as the characters typed, while tags that were left as formatting
    // would vanish from the result, so a comparison with the raw address detects them.
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Takes the address as a person reads it, unescaped, for comparison with visibleText.
QString oldVersionSentence(const QString& address)
{
    return QStringLiteral("This plugin requires Morvek Kinetor or Morvek Stager or Morvek Folium Version 2.3 or "
                          "higher, please visit ") +
           address + QStringLiteral(" to get new version.");
}

TEST_F(StarterTest, OldVersionWarnsWithTheMakersAddressAndFails)
{
    // 2.29 has to count as older than 2.3, as it does when read as a decimal number. Comparing
    // part by part would put 29 above 3 and accept this installation.
    m_sandbox.install(QStringLiteral("Morvek Kinetor"), QStringLiteral("2.29"));
    m_sandbox.setSetting(StarterSettings::kApplication, StarterSettings::kMakerWebAddressKey,
                         QStringLiteral("https://maker.example.net"));
    // The box's properties are copied out while it is open and checked after runStarter has
    // returned. The starting format and icon differ from the expected ones, so a missing box
    // fails.
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool parentless_on_top = false;
    const auto watch = whenMessageBoxShown(
        [&](QMessageBox* box)
        {
            title = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            buttons = box->standardButtons();
            icon = box->icon();
            // Without a parent, on which it would open centred, and above the windows of the host.
            parentless_on_top = box->parentWidget() == nullptr && box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            saveScreenshot(*box, QStringLiteral("OldVersionWarning"));
            box->button(QMessageBox::Ok)->click();
        });

    EXPECT_EQ(runStarter(commandArguments(m_sandbox.root())), -1);
    EXPECT_EQ(title, QStringLiteral("Old Version"));
    EXPECT_EQ(format, Qt::RichText);
    EXPECT_EQ(visibleText(text), oldVersionSentence(QStringLiteral("https://maker.example.net")));
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_TRUE(parentless_on_top);
    EXPECT_TRUE(m_sandbox.records().isEmpty());
}

// One setting with its expected outcome. The address and the link differ where the target has to
// be percent-encoded or its host converted, while the visible text keeps the address as typed.
struct WebAddressCase
{
    const char* name;
    const char* address; // the setting, UTF-8
    const char* link;    // the link's target as the box's text holds it, or null when the address is no link
};

void PrintTo(const WebAddressCase& c, std::ostream* out)
{
    *out << c.name;
}

class StarterWebAddressTest : public StarterTest, public testing::WithParamInterface<WebAddressCase>
{
};

// The setting is text: its tags are shown, never made formatting, and a web address is a link that opens it.
TEST_P(StarterWebAddressTest, OldVersionWarningShowsTheAddressAsTextAndLinksIt)
{
    const WebAddressCase& web = GetParam();
    const QString address = QString::fromUtf8(web.address);
    // 2.2 is below the required 2.3, which is what brings up the warning.
    m_sandbox.install(QStringLiteral("Morvek Stager"), QStringLiteral("2.2"));
    m_sandbox.setSetting(StarterSettings::kApplication, StarterSettings::kMakerWebAddressKey, address);
    UrlRecorder recorder;
    const QStringList schemes = {QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file"),
                                 QStringLiteral("javascript")};
    // Recording all four schemes, also those that must not be linked, makes a wrong opening
    // visible and keeps it from the desktop.
    for (const QString& scheme : schemes)
    {
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    }
    QString text;
    QString label_text;
    const auto watch = whenMessageBoxShown(
        [&](QMessageBox* box)
        {
            text = box->text();
            // The name Qt gives the message box's own text label. Were it not found, label_text
            // would stay empty and the comparison with the box's text would fail, so a case
            // without a link cannot pass for lack of clicks.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label != nullptr)
            {
                label_text = label->text();
                saveScreenshot(*box, QStringLiteral("OldVersionWarning") + QString::fromLatin1(web.name));
                // Click along the label until a link is hit, or everywhere when none is there.
                for (int y = 0; y < label->height() && recorder.m_opened.isEmpty(); y += 2)
                {
                    // The first hit ends both loops, so a link that works is opened once.
                    for (int x = 0; x < label->width() && recorder.m_opened.isEmpty(); x += 4)
                    {
                        QTest::mouseClick(label, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(x, y));
                    }
                }
            }
            box->button(QMessageBox::Ok)->click();
        });

    EXPECT_EQ(runStarter(commandArguments(m_sandbox.root())), -1);
    for (const QString& scheme : schemes)
    {
        QDesktopServices::unsetUrlHandler(scheme);
    }

    EXPECT_EQ(label_text, text) << "the box shows its text";
    // Holds for linked and unlinked addresses alike: the reader sees the setting exactly as it was
    // typed.
    EXPECT_EQ(visibleText(text), oldVersionSentence(address));
    if (web.link == nullptr)
    {
        EXPECT_FALSE(text.contains(QStringLiteral("<a "))) << text.toStdString();
        EXPECT_TRUE(recorder.m_opened.isEmpty());
        return;
    }
    const QString link = QString::fromUtf8(web.link);
    // Target and visible text are escaped separately. For TagsAndAmpersand the target holds
    // percent-encoded angle brackets, the visible text holds them as entities, and the ampersand
    // is an entity in both.
    EXPECT_TRUE(text.contains(QStringLiteral("<a href=\"") + link.toHtmlEscaped() + QStringLiteral("\">") +
                              address.toHtmlEscaped() + QStringLiteral("</a>")))
        << text.toStdString();
    ASSERT_EQ(recorder.m_opened.size(), 1);
    // Compared in encoded form, so that the percent-encoding itself is checked. The expected links
    // are plain ASCII, which makes toLatin1 lossless.
    EXPECT_EQ(recorder.m_opened.front().toEncoded(), link.toLatin1());
}

// The quote case would close the href attribute early if put in raw; as %22 it stays within the
// target. The non-ASCII host is shown as typed but opened in its ASCII form, beginning with xn--.
// The last three are no web addresses and must remain text.
const WebAddressCase kWebAddressCases[] = {
    {"PlainAddress", "https://maker.example.net", "https://maker.example.net"},
    {"TagsAndAmpersand", "https://maker.example.net/<b>new</b>?a=1&b=2",
     "https://maker.example.net/%3Cb%3Enew%3C/b%3E?a=1&b=2"},
    {"QuoteThatWouldEndTheTarget", "http://maker.example.net/\" onclick=\"x",
     "http://maker.example.net/%22%20onclick=%22x"},
    {"NonAsciiHost", "https://m\xC3\xB6rvek.example/", "https://xn--mrvek-jua.example/"},
    {"TagsOnly", "<b>Morvek</b> <i>shop</i>", nullptr},
    {"OtherScheme", "javascript:alert('<b>')", nullptr},
    {"FileAddress", "file:///etc/passwd", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Addresses, StarterWebAddressTest, testing::ValuesIn(kWebAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StarterTest, HandsTheArgumentsToTheInstallationAndSucceeds)
{
    // Exactly the lowest version accepted, so the limit itself is included.
    m_sandbox.install(QStringLiteral("Morvek Folium"), QStringLiteral("2.3"));

    EXPECT_EQ(runStarter(commandArguments(m_sandbox.root()) << QStringLiteral("-wait")), 0);

    // Waited for: the stand-in had ended when the starter returned.
    const QList<QJsonObject> records = m_sandbox.records();
    // The expected list has no wait option: the starter uses that one itself and does not hand it
    // on.
    EXPECT_EQ(startedArguments(records), commandArguments(m_sandbox.root()));
    EXPECT_EQ(countEvents(records, QStringLiteral("ended")), 1);
}

TEST_F(StarterTest, ProgramThatCannotStartStillSucceeds)
{
    // A version without a decimal part is accepted as well. The result of 0 therefore tells that
    // an installation was found, not that its program ran.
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
    // Greek and Chinese letters have no Latin-1 form, so a conversion through Latin-1 would change
    // the path.
    const QString exchange = m_sandbox.root() + QStringLiteral("/Échange Δ 交换");
    const QStringList arguments = commandArguments(exchange);
    // Also creates the exchange folder, which the second file then shares.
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
    // Stops the test here if nothing was recorded, since front needs a non-empty list.
    ASSERT_FALSE(records.isEmpty());
    const QJsonObject started = records.front();
    EXPECT_EQ(started.value(QStringLiteral("files")).toArray().size(), 2);
    EXPECT_EQ(started.value(QStringLiteral("exchangeFolder")).toString(), exchange);
    EXPECT_EQ(started.value(QStringLiteral("camera")).toArray(),
              QJsonArray({QStringLiteral("#number of cameras"), QStringLiteral("1")}));
}
// A file name need not be UTF-8 (one made under another locale): the program hands every argument on as the bytes
// it was given.
TEST_F(StarterTest, ProgramPassesArgumentsOnAsTheirBytes)
{
    m_sandbox.install(QStringLiteral("Morvek Stager"), QStringLiteral("2.5"));
    const std::string folder = QFile::encodeName(m_sandbox.root()).toStdString();
    // A lone E9 byte and the bytes FF and FE are not valid UTF-8, so a trip through QString would
    // replace them. The last argument mixes valid and invalid sequences, to show that neither kind
    // is altered.
    const std::vector<std::string> arguments = {"-extExport",
                                                folder + "/caf\xE9.mvk",
                                                folder + "/\xFF\xFE\x80"
                                                         ".cam",
                                                "-app_name",
                                                "SolidEdge",
                                                "\xC3\x89t\xE9 \xED\xB2\x80 \xEF\xBF\xBD"};
    // The option goes on a copy, so that the original list remains the expected one.
    std::vector<std::string> with_wait = arguments;
    with_wait.push_back("-wait");

    // QProcess takes its arguments as QString and could not carry these bytes; this call takes
    // byte strings.
    MorvekProcess::CChildProgram starter = MorvekProcess::StartChildProgram(MORVEK_STARTER_PROGRAM, with_wait);
    ASSERT_TRUE(starter.IsHeld());
    const int status = starter.Wait();
    // The value is a raw wait status, and its exit code means something only after a normal exit.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const QList<QJsonObject> records = m_sandbox.records();
    QByteArrayList expected;
    for (const std::string& argument : arguments)
    {
        expected.append(QByteArray::fromStdString(argument));
    }
    // Compared as bytes, because decoding both sides could make different arguments look equal.
    EXPECT_EQ(startedArgumentBytes(records), expected);
    EXPECT_EQ(countEvents(records, QStringLiteral("ended")), 1) << "waited for";
}
} // namespace
