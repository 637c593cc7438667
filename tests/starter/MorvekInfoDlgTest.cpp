/*
 * Pins down the information dialog: its widget tree and layout, its rich text, how it treats the
 * configured download address, and how it closes. The fixture holds a settings sandbox and a
 * dialog that tests create themselves, so a test can store an address first and then build the
 * dialog that shows it. The expected text is built apart from the dialog and compared as a whole
 * string. The address cases replace the desktop's URL handlers with a recorder and click over the
 * label to see what opens.
 */
#include "MorvekInfoDlg.h"

#include "StagerSandbox.h"
#include "StarterSettings.h"
#include "StarterTestSupport.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTest>
#include <QUrl>

namespace
{
// The form's text with shown_address, rich text, in the place of its download link.
QString formText(const QString& shown_address)
{
    // The comparison is character for character, backslashes included, so a change to the dialog's
    // wording or tags has to be repeated here.
    return QStringLiteral(
               "<br>The plugin requires Morvek Stager to operate.<\\br><br>The plugin failed to obtain a valid version "
               "of Morvek Stager that it can use.<\\br><br><\\br><br>You need the latest version of Morvek Stager 3D "
               "PDF edition to<\\br><br>Import<\\br><br>Export<\\br><br>Export to IPad<\\br><br>Export to 3D "
               "PDF<\\br><br><\\br><br>For Rendering you need Morvek Stager Rendering or Animation "
               "editions<\\br><br><\\br><br>Latest version of Morvek Stager can be downloaded from <\\br><br>") +
           shown_address + QStringLiteral("<\\br>");
}

// The form's text linking address, as rich text holds it.
QString expectedText(const QString& address)
{
    // Both places of %1 take the same string, the link's target and its visible text. The address
    // must come in already HTML-escaped when it holds characters such as an ampersand.
    return formText(QStringLiteral("<font color=\"#0000ff\"><a href=\"%1\">%1</a></font>").arg(address));
}

// A failed ASSERT leaves just this helper, not the test that called it, so later checks still run
// and report.
void expectSpacer(QLayoutItem* item, QSize size, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    ASSERT_NE(item, nullptr);
    QSpacerItem* spacer = item->spacerItem();
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(spacer->sizeHint(), size);
    EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), horizontal);
    EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), vertical);
}

// Expects a row of three items: an expanding spacer, the given widget, and an equal spacer. The
// two equal spacers share the spare width, which is what keeps the widget in the middle.
void expectCentred(QLayout* row, const QString& name, QWidget* middle)
{
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->objectName(), name);
    EXPECT_EQ(row->spacing(), 6);
    ASSERT_EQ(row->count(), 3);
    expectSpacer(row->itemAt(0), QSize(40, 20), QSizePolicy::Expanding, QSizePolicy::Minimum);
    EXPECT_EQ(row->itemAt(1)->widget(), middle);
    expectSpacer(row->itemAt(2), QSize(40, 20), QSizePolicy::Expanding, QSizePolicy::Minimum);
}

class MorvekInfoDlgTest : public testing::Test
{
protected:
    // Gives null when no child has both this name and this type. The dialog must exist, so
    // createDialog comes first.
    template <typename Widget> Widget* child(const char* name) const
    {
        return m_dialog->findChild<Widget*>(QString::fromLatin1(name));
    }

    // Kept out of the fixture's set-up so that a test can write settings before the dialog is
    // built.
    void createDialog() { m_dialog = std::make_unique<MorvekInfoDlg>(nullptr); }

    // Declared before the dialog, so it is destroyed after it and the dialog never outlives its
    // settings.
    StagerSandbox m_sandbox;
    std::unique_ptr<MorvekInfoDlg> m_dialog;
};

TEST_F(MorvekInfoDlgTest, FormMatches)
{
    createDialog();
    MorvekInfoDlg& dialog = *m_dialog;
    EXPECT_STREQ(dialog.metaObject()->className(), "MorvekInfoDlg");
    EXPECT_EQ(dialog.objectName(), QStringLiteral("MorvekInfoDlgClass"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("MorvekInfoDlg"));
    EXPECT_EQ(dialog.size(), QSize(468, 434));
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    EXPECT_EQ(dialog.windowType(), Qt::Dialog);
    const QMetaObject* meta = dialog.metaObject();
    // Counting from methodOffset leaves out what the base classes declare. The two checks that
    // follow also fix the order of the declarations.
    ASSERT_EQ(meta->methodCount() - meta->methodOffset(), 2);
    EXPECT_EQ(meta->method(meta->methodOffset()).methodSignature(), QByteArray("on_pushButtonClose_clicked()"));
    EXPECT_EQ(meta->method(meta->methodOffset() + 1).methodSignature(), QByteArray("linkClicked(QString)"));

    auto* label = child<QLabel>("label");
    auto* text = child<QLabel>("label_2");
    auto* close = child<QPushButton>("pushButtonClose");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(close, nullptr);

    QLayout* outer = dialog.layout();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->objectName(), QStringLiteral("verticalLayout_2"));
    EXPECT_EQ(outer->spacing(), 6);
    EXPECT_EQ(outer->contentsMargins(), QMargins(11, 11, 11, 11));
    // From top to bottom: the layout with logo and text, a vertically expanding spacer, and the
    // button row. The spacer takes the spare height, so the button stays at the bottom.
    ASSERT_EQ(outer->count(), 3);
    QLayout* inner = outer->itemAt(0)->layout();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->objectName(), QStringLiteral("verticalLayout"));
    EXPECT_EQ(inner->spacing(), 6);
    ASSERT_EQ(inner->count(), 2);
    expectCentred(inner->itemAt(0)->layout(), QStringLiteral("horizontalLayout"), label);
    EXPECT_EQ(inner->itemAt(1)->widget(), text);
    expectSpacer(outer->itemAt(1), QSize(20, 56), QSizePolicy::Minimum, QSizePolicy::Expanding);
    expectCentred(outer->itemAt(2)->layout(), QStringLiteral("horizontalLayout_2"), close);

    EXPECT_EQ(label->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_EQ(label->pixmap().size(), QSize(260, 70));
    // Compared as a number, so that an additional alignment flag would fail the check too.
    EXPECT_EQ(static_cast<int>(label->alignment()), 0x85);

    const QFont font = text->font();
    // QFont reports the family that was asked for, not the one found, so this holds on a machine
    // without that font.
    EXPECT_EQ(font.family(), QStringLiteral("MS Shell Dlg 2"));
    EXPECT_EQ(font.pointSize(), 10);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic());
    EXPECT_FALSE(font.underline());
    EXPECT_FALSE(font.strikeOut());

    EXPECT_EQ(close->text(), QStringLiteral("Close"));
}

// Nothing is stored in the sandbox here, so the address must come from the built-in default.
TEST_F(MorvekInfoDlgTest, TextLinksTheDefaultDownloadAddress)
{
    createDialog();
    EXPECT_EQ(child<QLabel>("label_2")->text(), expectedText(StarterSettings::kDefaultDownloadAddress));
}

struct DownloadAddressCase
{
    // Serves as the test's name suffix and as part of the screenshot's file name, so it needs to
    // be unique and made of letters, digits or underscores.
    const char* name;
    const char* address;
    bool linked; // a web address, linked and opened; anything else plain text that opens nothing
};

// The test framework finds this by the argument's type and prints the name instead of the struct's
// raw bytes.
void PrintTo(const DownloadAddressCase& c, std::ostream* out)
{
    *out << c.name;
}

class MorvekInfoDlgAddressTest : public MorvekInfoDlgTest, public testing::WithParamInterface<DownloadAddressCase>
{
};

// A web address is a link that reaches the desktop's URL handler; any other address is shown as plain text, as the
// old-version warning shows it, and nothing the dialog shows opens it.
TEST_P(MorvekInfoDlgAddressTest, WebAddressIsALinkToTheDesktopUrlHandlerAndAnyOtherIsText)
{
    const DownloadAddressCase& download = GetParam();
    const QString address = QString::fromUtf8(download.address);
    // Has to precede createDialog, because the text is checked right after construction.
    m_sandbox.setSetting(StarterSettings::kApplication, StarterSettings::kDownloadAddressKey, address);
    createDialog();
    auto* text = child<QLabel>("label_2");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(),
              download.linked ? expectedText(address.toHtmlEscaped()) : formText(address.toHtmlEscaped()));

    UrlRecorder recorder;
    const QStringList schemes = {QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file"),
                                 QStringLiteral("javascript")};
    // The schemes that must not open are caught as well, so a wrong opening would show up in the
    // recorder instead of reaching the desktop.
    for (const QString& scheme : schemes)
    {
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    }
    m_dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    saveScreenshot(*m_dialog, QStringLiteral("MorvekInfoDlg") + QString::fromLatin1(download.name));
    // The link is on the label's last text line; click along the label from the bottom up until it is hit, or
    // everywhere when there is none.
    for (int y = text->height() - 1; y >= 0 && recorder.m_opened.isEmpty(); y -= 2)
    {
        // Both loops look at the recorder, so the first hit ends the clicking and the later check
        // for exactly one opened address can hold.
        for (int x = 0; x < text->width() && recorder.m_opened.isEmpty(); x += 6)
        {
            QTest::mouseClick(text, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(x, y));
        }
    }
    // The recorder is a local of this test, so the handlers are taken back before it goes.
    for (const QString& scheme : schemes)
    {
        QDesktopServices::unsetUrlHandler(scheme);
    }

    if (!download.linked)
    {
        EXPECT_TRUE(recorder.m_opened.isEmpty());
        return;
    }
    ASSERT_EQ(recorder.m_opened.size(), 1);
    // Compared with the unescaped address: the ampersand, escaped in the label's text, must arrive
    // as a plain one again.
    EXPECT_EQ(recorder.m_opened.front(), QUrl(address));
}

// A web scheme is not enough to be linked: NoHost has https but an empty host, and is expected as
// plain text.
const DownloadAddressCase kDownloadAddressCases[] = {
    // With characters that rich text must escape.
    {"WebAddress", "https://downloads.example.org/morvek?edition=pdf&lang=en", true},
    {"PlainWebAddress", "http://downloads.example.org/morvek", true},
    {"FileAddress", "file:///etc/passwd", false},
    {"OtherScheme", "javascript:alert('<b>')", false},
    {"NoHost", "https:///download", false},
};

INSTANTIATE_TEST_SUITE_P(Addresses, MorvekInfoDlgAddressTest, testing::ValuesIn(kDownloadAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Clicks with a real mouse event and expects Accepted, which tells the button's path apart from a
// dialog that was merely dismissed.
TEST_F(MorvekInfoDlgTest, CloseButtonAccepts)
{
    createDialog();
    m_dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    auto* close = child<QPushButton>("pushButtonClose");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
}

TEST_F(MorvekInfoDlgTest, Screenshot)
{
    createDialog();
    m_dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    EXPECT_TRUE(saveScreenshot(*m_dialog, QStringLiteral("MorvekInfoDlg")));
}
} // namespace
