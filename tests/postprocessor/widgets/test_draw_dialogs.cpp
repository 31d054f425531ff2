// The Draw palette and the label text dialog on Qt's off-screen platform.
#include "postprocessor/widgets/PZTextItemDialog.h"

#include "tests/support/QtTestApplication.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(TextItemDialog, EnterAcceptsTheTextEscapeCancels)
{
    TestApplication();
    QWidget owner;
    owner.setGeometry(100, 100, 300, 200);
    owner.show();
    for (const bool accept : {true, false})
    {
        PZTextItemDialog dialog(&owner, 30, 40);
        QTimer::singleShot(0, &dialog, [&dialog, accept] {
            QTest::keyClicks(dialog.GetEdit(), "Max here");
            QTest::keyClick(dialog.GetEdit(), accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        const int result = dialog.exec();
        EXPECT_EQ(result, accept ? QDialog::Accepted : QDialog::Rejected);
        if (accept)
        {
            EXPECT_STREQ(~dialog.GetText(), "Max here");
        }
        EXPECT_EQ(dialog.size(), QSize(160, 20));
        EXPECT_EQ(dialog.pos(), owner.mapToGlobal(QPoint(30, 40)));
        EXPECT_EQ(dialog.GetEdit()->objectName(), QStringLiteral("1059"));
    }
}

#include "tests/postprocessor/shell/annotation_host.h"
#include "postprocessor/widgets/PZToolbox.h"

#include <QPointer>
#include <QToolButton>

#include <memory>

TEST(DrawPalette, ButtonStates)
{
    TestApplication();
    FakeAnnotationHost host;
    host.items.Add(std::make_unique<PZTextItem>(0.0f, 0.0f, "a"));
    QPointer<PZToolbox> palette = new PZToolbox(host, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("Draw"));
    EXPECT_EQ(palette->GetTool(), 0);
    EXPECT_FALSE(palette->IsActive());
    struct Step
    {
        int control;
        int tool;
        bool active;
        int pushed;              // the button shown pushed, 0 for none
        int invalidations;       // added by the click
        int items;
    };
    const Step steps[] = {
        {PZToolbox::kArrow, 1, true, PZToolbox::kArrow, 1, 1},
        {PZToolbox::kText, 2, true, PZToolbox::kText, 1, 1},
        {PZToolbox::kGrabber, 3, true, PZToolbox::kGrabber, 0, 1},
        {PZToolbox::kEraser, 4, true, PZToolbox::kEraser, 0, 1},
        {PZToolbox::kEraser, 4, true, 0, 0, 1},   // the same button again releases it
        {PZToolbox::kThrashcan, 0, true, 0, 1, 0},
        {PZToolbox::kArrow, 1, true, PZToolbox::kArrow, 1, 0},
        {PZToolbox::kNone, 0, false, 0, 1, 0},
    };
    for (const Step& step : steps)
    {
        host.items.highlightedItem = 0;
        const int before = host.invalidations;
        QTest::mouseClick(palette->GetButton(step.control), Qt::LeftButton);
        SCOPED_TRACE(step.control);
        EXPECT_EQ(palette->GetTool(), step.tool);
        EXPECT_EQ(palette->IsActive(), step.active);
        EXPECT_EQ(host.invalidations - before, step.invalidations);
        EXPECT_EQ(host.items.GetCount(), step.items);
        for (const int control : {1048, 1049, 1050, 1051, 1052, 1053})
        {
            EXPECT_EQ(palette->GetButton(control)->isChecked(), control == step.pushed) << control;
        }
        if (step.invalidations > 0 && step.control != PZToolbox::kThrashcan)
        {
            EXPECT_EQ(host.items.highlightedItem, -1);
        }
    }
    EXPECT_FALSE(palette->GetButton(PZToolbox::kGrabber)->toolTip().isEmpty());
    // Closing: nothing highlighted, the view told, the window gone; the items stay.
    host.items.Add(std::make_unique<PZTextItem>(0.0f, 0.0f, "kept"));
    host.items.highlightedItem = 0;
    palette->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.toolboxForgotten);
    EXPECT_EQ(host.items.highlightedItem, -1);
    EXPECT_EQ(host.items.GetCount(), 1);
    EXPECT_TRUE(palette.isNull());
}
