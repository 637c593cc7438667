// The starter's two dialogs on the smallest screen they are shown on, whatever the addresses in the settings:
// each opens in the middle of the screen and lies on it whole, its buttons included, and its link opens the whole
// address however little of it is shown.
#include "MorvekInfoDlg.h"
#include "Starter.h"

#include "StagerSandbox.h"
#include "StarterSettings.h"
#include "StarterTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextDocument>

#include <cstdlib>

namespace
{
// Decides which setting holds the address and how the test brings the dialog up.
enum class Dialog
{
    Information,
    OldVersionWarning,
};

struct GeometryCase
{
    const char* name;
    Dialog dialog;
    // Empty stands for the default address, which SetUp then expects the dialog to show.
    QString address;
    bool link; // whether the address is a link the dialog opens
};

// gtest finds this function by the argument's namespace and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const GeometryCase& c, std::ostream* out)
{
    *out << c.name;
}

// An address of 240 characters, as an admin may write in the settings.
QString longAddress(const QString& start, QChar filler)
{
    return start + QString(240 - start.size(), filler);
}

// Must stay above the table, which copies it: both are initialised at run time, in the order in
// which they are defined.
const QString kLongWebAddress = longAddress(QStringLiteral("https://downloads.example.org/morvek/"), QLatin1Char('m'));

// The long addresses are equal in length but not in the width of their letters, so a dialog that
// limits the number of characters rather than the width on the screen can still fail.
const GeometryCase kGeometryCases[] = {
    {"InformationWithTheDefaultAddress", Dialog::Information, QString(), true},
    {"InformationWithALongAddress", Dialog::Information, kLongWebAddress, true},
    {"InformationWithALongAddressOfWideLetters", Dialog::Information,
     longAddress(QStringLiteral("https://W.example/"), QLatin1Char('W')), true},
    {"WarningWithTheDefaultAddress", Dialog::OldVersionWarning, QString(), true},
    {"WarningWithALongAddress", Dialog::OldVersionWarning, kLongWebAddress, true},
    {"WarningWithALongAddressOfWideLetters", Dialog::OldVersionWarning,
     longAddress(QStringLiteral("https://W.example/"), QLatin1Char('W')), true},
    // No link, and words: the box's own wrapping meets the address.
    {"WarningWithALongTextThatIsNoAddress", Dialog::OldVersionWarning, longAddress(QString(), QLatin1Char('w')), false},
};

// Stores the case's address in the settings before a dialog is made, and sends opened web links to
// a recorder instead of a browser. m_address is the address the dialog is expected to use.
class DialogGeometryTest : public testing::TestWithParam<GeometryCase>
{
protected:
    void SetUp() override
    {
        // The offscreen screen must have exactly the small size, so a wrong test set-up fails
        // here. On other platforms the screen is the machine's own, and a wider one is skipped
        // because fitting it says nothing about the small one.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        {
            ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kSmallScreen);
        }
        else if (QGuiApplication::primaryScreen()->geometry().width() > kSmallScreen.width())
        {
            GTEST_SKIP() << "a screen larger than the smallest one";
        }
        const GeometryCase& geometry = GetParam();
        const QString key = geometry.dialog == Dialog::Information ? StarterSettings::kDownloadAddressKey
                                                                   : StarterSettings::kMakerWebAddressKey;
        // A default case still stores the empty address below, so the dialog itself has to fall
        // back to the default that is expected here.
        m_address = geometry.address.isEmpty()
                        ? (geometry.dialog == Dialog::Information ? StarterSettings::kDefaultDownloadAddress
                                                                  : StarterSettings::kDefaultMakerWebAddress)
                        : geometry.address;
        m_sandbox.setSetting(StarterSettings::kApplication, key, geometry.address);
        for (const QString& scheme : {QStringLiteral("https"), QStringLiteral("http")})
        {
            // QDesktopServices calls the recorder's "open" by name for these schemes.
            QDesktopServices::setUrlHandler(scheme, &m_recorder, "open");
        }
    }
    void TearDown() override
    {
        // The handlers hold for the whole process, so they are taken off after each test. This
        // also runs when SetUp has skipped or failed; unsetting a handler that was never set does
        // no harm.
        for (const QString& scheme : {QStringLiteral("https"), QStringLiteral("http")})
        {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }

    // Everything the test asks of a dialog that shows, text_label holding the address.
    void expectFitsTheScreen(QWidget& dialog, QLabel& text_label)
    {
        // Taken before the checks, so there is a picture of a failing layout too. Whether it could
        // be saved does not decide the test.
        saveScreenshot(dialog, QStringLiteral("Geometry") + QString::fromLatin1(GetParam().name));
        const QRect screen = dialog.screen()->availableGeometry();
        // The frame includes the title bar and borders, which the widget's own size leaves out.
        const QRect frame = dialog.frameGeometry();
        EXPECT_TRUE(screen.contains(frame))
            << "the dialog at " << frame.x() << "," << frame.y() << " of " << frame.width() << " x " << frame.height();
        // Opened in the middle of the screen, not at a corner.
        EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1) << frame.center().x();
        // One pixel of difference is allowed because QRect rounds its centre to whole pixels: a
        // span from 0 to 9 has its centre at 4, not 4.5.
        EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1) << frame.center().y();
        const QList<QAbstractButton*> buttons = dialog.findChildren<QAbstractButton*>();
        ASSERT_FALSE(buttons.isEmpty());
        for (const QAbstractButton* button : buttons)
        {
            // A button's position is relative to its parent, so it is mapped to global coordinates
            // before it is compared with the screen.
            const QRect on_screen(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_TRUE(screen.contains(on_screen)) << button->text().toStdString() << " off the screen";
        }
        const QRect label_on_screen(text_label.mapToGlobal(QPoint(0, 0)), text_label.size());
        EXPECT_TRUE(screen.contains(label_on_screen)) << "the text is cut";

        // The label's markup may hold the whole address as a link target. Going through a document
        // leaves just the text the user reads.
        QTextDocument shown;
        shown.setHtml(text_label.text());
        const QString visible = shown.toPlainText();
        // The long cases have 240 characters and must show an ellipsis (U+2026) instead of the
        // whole address; one of up to 100 must be readable in full.
        if (m_address.size() > 100)
        {
            EXPECT_FALSE(visible.contains(m_address)) << "a long address is shown shortened";
            EXPECT_TRUE(visible.contains(QChar(0x2026))) << visible.toStdString();
        }
        else
        {
            EXPECT_TRUE(visible.contains(m_address)) << visible.toStdString();
        }

        // Click along the text from the bottom up, where the address is, until a link is hit.
        for (int y = text_label.height() - 1; y >= 0 && m_recorder.m_opened.isEmpty(); y -= 2)
        {
            // Both loops stop at the first recorded link, so the count of 1 expected below means
            // that a single click opened it once.
            for (int x = 0; x < text_label.width() && m_recorder.m_opened.isEmpty(); x += 6)
            {
                QTest::mouseClick(&text_label, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(x, y));
            }
        }
        if (GetParam().link)
        {
            ASSERT_EQ(m_recorder.m_opened.size(), 1);
            EXPECT_EQ(m_recorder.m_opened.front(), QUrl(m_address)) << "the whole address opens";
        }
        else
        {
            // Here the loops have clicked the whole grid of points, since nothing was recorded to
            // stop them.
            EXPECT_TRUE(m_recorder.m_opened.isEmpty());
        }
    }

    StagerSandbox m_sandbox;
    UrlRecorder m_recorder;
    QString m_address;
};

TEST_P(DialogGeometryTest, DialogOpensInTheMiddleOfTheScreenAndFitsIt)
{
    if (GetParam().dialog == Dialog::Information)
    {
        MorvekInfoDlg dialog(nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* text = dialog.findChild<QLabel*>(QStringLiteral("label_2"));
        ASSERT_NE(text, nullptr);
        expectFitsTheScreen(dialog, *text);
        return;
    }
    // 2.2 is too old: the probe tests accept 2.3 and reject 2.29. The starter therefore shows its
    // warning, which blocks inside runStarter(), so this dialog is checked from a callback and not
    // in sequence as the one above.
    m_sandbox.install(QStringLiteral("Morvek Stager"), QStringLiteral("2.2"));
    bool shown = false;
    // Must be set up before runStarter(), and the returned owner kept until that returns. The
    // callback runs in the box's own event loop and has to close it, or the starter would not come
    // back.
    const auto watch = whenModalShown(
        [&](QWidget* modal)
        {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // Closing any other dialog lets the starter go on; shown stays false, and the test
            // fails at its end instead of hanging.
            if (box == nullptr)
            {
                modal->close();
                return;
            }
            shown = true;
            // Above the host's windows, and without the parent it would open centred on.
            EXPECT_EQ(box->parentWidget(), nullptr);
            EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            // Qt itself gives the text label of a QMessageBox this object name.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            // An ASSERT here would leave the callback before the click on OK and keep the box
            // open. Those in expectFitsTheScreen() return only from that method, so the click
            // still follows.
            EXPECT_NE(label, nullptr);
            if (label != nullptr && QTest::qWaitForWindowExposed(box))
            {
                expectFitsTheScreen(*box, *label);
            }
            box->button(QMessageBox::Ok)->click();
        });
    EXPECT_EQ(runStarter({QStringLiteral("-pdfSettings")}), -1);
    EXPECT_TRUE(shown);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Addresses, DialogGeometryTest, testing::ValuesIn(kGeometryCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
