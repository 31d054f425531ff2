// The section commands run line by line on the headless link: the cut planes of the active
// view's current frame set, each line's journal text and message.
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "API/algorithms/PZOCutPlane.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrameSet.h"
#include "tests/support/CommandSessionFixture.h"
#include "tests/support/CommandTable.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class SectionCommandsTest : public CommandSessionFixture<>
{
protected:
    void SetUpScene() override
    {
        frameSet = new PZFrameSet;
        frameSet->SetID(1);
        frameSet->SetNumFrames(1);
        ASSERT_GE(view->AddFrameSet(frameSet), 0);
        ASSERT_EQ(view->GetCurrentFrameSet(), frameSet);
        planes = frameSet->GetCutPlaneManager();
        ASSERT_NE(planes, nullptr);
        ASSERT_NE(manager->GetDisplayState().GetActiveRecord(), nullptr);
    }

    bool Visible(int id) const
    {
        const int index = planes->FindCutPlaneIndex(id);
        return index >= 0 && planes->GetPartAttributes(index)->m_general.visible;
    }

    PZFrameSet* frameSet = nullptr;
    PZCutPlaneManager* planes = nullptr;
};

}  // namespace

TEST_F(SectionCommandsTest, DefineMovesAndKeepsVisibility)
{
    RunTable({
        {"section define 4 1 2 3 0 0 2", 0, "section define 4 1 2 3 0 0 2", "Section defined."},
        {"section hide 4", 0, "section hide 4", "Section with ID = 4 set invisible."},
        {"section define 4 5 0.5 0 1 0 0", 0, "section define 4 5 0.5 0 1 0 0", "Section defined."},
    });
    ASSERT_EQ(planes->GetNumCutPlanes(), 1);
    EXPECT_EQ(planes->GetPosition(0).x, 5.0f);
    EXPECT_EQ(planes->GetPosition(0).y, 0.5f);
    EXPECT_EQ(planes->GetNormal(0).x, 1.0f);   // kept as given, not normalised
    EXPECT_FALSE(Visible(4));                   // moving keeps the visibility
    EXPECT_EQ(planes->GetCutPlane(0)->GetMapScalarResultID().second, -1);
    RunTable({{"section show 4", 0, "section show 4", "Section with ID = 4 set visible."}});
    EXPECT_TRUE(Visible(4));
    EXPECT_EQ(planes->GetPosition(0).x, 5.0f);   // hiding and showing keep the settings
}

TEST_F(SectionCommandsTest, AddDeleteAndRefusals)
{
    RunTable({
        {"section delete all", 0, "section delete all", "All sections deleted."},
        {"section add abc", 0, "section add 0", "Section added."},
        {"section add 0", 1, "", "section add: A section with the given ID already exists"},
        {"section add 3", 0, "section add 3", "Section added."},
        {"section add -2", 1, "", "section add: The ID can't be a negative number."},
        {"section delete 9", 1, "", "section delete: There is no section with ID = 9."},
        {"section show 9", 1, "", "section show: Invalid ID."},
        {"section hide -1", 1, "", "section hide: The ID can't be a negative number."},
        {"section define 1 0 0 0", 1, "", "section define: parameters 5 to 7 missing: expected three numbers (x y z). Usage: section define <id> <x y z> <nx ny nz>"},
        {"section delete 3", 0, "section delete 3", "Section deleted."},
    });
    ASSERT_EQ(planes->GetNumCutPlanes(), 1);
    EXPECT_EQ(planes->GetCutPlaneID(0), 0);
    RunTable({{"section delete ALL", 0, "section delete all", "All sections deleted."}});
    EXPECT_EQ(planes->GetNumCutPlanes(), 0);
}

TEST_F(SectionCommandsTest, NoActiveViewIsAnInternalError)
{
    link.view = nullptr;
    ASSERT_TRUE(view->RemoveFrameSetByID(1));
    RunTable({{"section add 1", 1, "", "section add: Yarro internal error"}});
}
