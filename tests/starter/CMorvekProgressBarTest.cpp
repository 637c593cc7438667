/*
 * Checks the progress dialog's form, its counting and its timer through Qt's meta-object system
 * and the dialog's child objects. The fixture builds a new dialog for each test, finds the bar by
 * its object name and calls the dialog's slot directly, so the counting can be checked without
 * waiting for the timer. The timer test and the screenshot run the event loop; there the timer can
 * step the bar by itself.
 */
#include "CMorvekProgressBar.h"

#include "StarterTestSupport.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

namespace
{
class CMorvekProgressBarTest : public testing::Test
{
protected:
    QProgressBar* bar() const { return m_dialog.findChild<QProgressBar*>(QStringLiteral("progressBar")); }

    // The slot is looked up by its exact spelling, and invokeMethod() returns false if there is no
    // such name. The dialog lives in this thread, so the call is direct and the bar has moved when
    // it returns.
    void step() { ASSERT_TRUE(QMetaObject::invokeMethod(&m_dialog, "updatedProgrssBar")); }

    CMorvekProgressBar m_dialog{nullptr};
};

TEST_F(CMorvekProgressBarTest, FormMatches)
{
    EXPECT_STREQ(m_dialog.metaObject()->className(), "CMorvekProgressBar");
    const QMetaObject* meta = m_dialog.metaObject();
    // Inherited methods lie below methodOffset(), so the difference counts only what the class
    // itself declares.
    ASSERT_EQ(meta->methodCount() - meta->methodOffset(), 1);
    EXPECT_EQ(meta->method(meta->methodOffset()).methodSignature(), QByteArray("updatedProgrssBar()"));
    EXPECT_EQ(m_dialog.objectName(), QStringLiteral("CMorvekProgressBarClass"));
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("Importing Geometry"));
    EXPECT_EQ(m_dialog.size(), QSize(433, 45));
    EXPECT_EQ(m_dialog.windowModality(), Qt::WindowModal);
    EXPECT_TRUE(m_dialog.isModal());
    // The window type is a value within the mask, not a single bit: testFlag(Qt::Tool) would also
    // accept a splash screen, whose type contains the same bits.
    EXPECT_EQ(m_dialog.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(m_dialog.windowFlags().testFlag(Qt::WindowTitleHint));

    auto* grid = qobject_cast<QGridLayout*>(m_dialog.layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->objectName(), QStringLiteral("gridLayout"));
    EXPECT_EQ(grid->spacing(), 6);
    EXPECT_EQ(grid->contentsMargins(), QMargins(11, 11, 11, 11));

    ASSERT_NE(bar(), nullptr);
    const int index = grid->indexOf(bar());
    int row = -1;
    int column = -1;
    int row_span = -1;
    int column_span = -1;
    grid->getItemPosition(index, &row, &column, &row_span, &column_span);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row_span, 1);
    EXPECT_EQ(column_span, 1);
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_EQ(bar()->minimum(), 0);
    EXPECT_EQ(bar()->maximum(), 100);
    EXPECT_FALSE(bar()->isTextVisible());
}

TEST_F(CMorvekProgressBarTest, StepsOneByOneToTheMaximumAndWraps)
{
    ASSERT_NE(bar(), nullptr);
    // Nothing in this test processes events, so the timer cannot add steps between these.
    for (int expected = 1; expected <= 100; ++expected)
    {
        step();
        ASSERT_EQ(bar()->value(), expected);
    }
    // Step 101 goes from 100 to 0 and not to 1, so a full round takes 101 steps.
    step();
    EXPECT_EQ(bar()->value(), 0);
    step();
    EXPECT_EQ(bar()->value(), 1);
}

TEST_F(CMorvekProgressBarTest, TimerStepsTheBar)
{
    const QList<QTimer*> timers = m_dialog.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers.front()->interval(), CMorvekProgressBar::kStepMilliseconds);
    EXPECT_TRUE(timers.front()->isActive());
    ASSERT_NE(bar(), nullptr);
    // The bar starts at 0, so reaching 2 shows that the timer fires repeatedly and not just once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar()->value() >= 2; }));
}

TEST_F(CMorvekProgressBarTest, Screenshot)
{
    for (int i = 0; i < 40; ++i)
    {
        step();
    }
    m_dialog.setWindowTitle(QStringLiteral("Processing"));
    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    EXPECT_TRUE(saveScreenshot(m_dialog, QStringLiteral("CMorvekProgressBar")));
}
} // namespace
