#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/UnitConversion.h"
#include "tests/support/YarroServicesRecorder.h"

#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZODataManager.h"
#include "API/view/PZOAPIInstance.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationServices, BuiltInServicesWithoutApplication)
{
    EXPECT_STREQ(~GetProgramName(), "Yarro");
    // Reading a database needs a setting: one always exists, off, every factor 1.
    UnitConversion* setting = GetUnitSettings();
    ASSERT_NE(setting, nullptr);
    EXPECT_FALSE(setting->IsEnabled());
    EXPECT_EQ(setting->GetLengthFactor(), 1.0f);
    EXPECT_EQ(GetUnitSettings(), setting);
    // No library instance or database here.
    EXPECT_EQ(GetDatabaseSets(), nullptr);
    EXPECT_EQ(GetDatabaseStateObject(2000006, 1), nullptr);
}

TEST(ApplicationServices, MessagesGoToStandardErrorWithoutApplication)
{
    testing::internal::CaptureStderr();
    ShowErrorMessage("Unknown command a%sb");
    ShowErrorMessage("Error creating file %s.", "out.txt");
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, "Unknown command a%sb\nError creating file out.txt.\n");
}

TEST(ApplicationServices, InstalledRecorderReceivesMessages)
{
    {
        YarroServicesRecorder recorder;
        ShowErrorMessage(PZString("100% done %d"));   // a finished text stays as it is
        ShowErrorMessage("Model %d: %s", 3, "R3");
        ShowOldHiftoolMessage(8, 0, 1, 8, 1, 1);
        ShowOldHiftoolMessage(7, 5, 2, 8, 1, 1);
        ASSERT_EQ(recorder.errors.size(), 2u);
        EXPECT_EQ(recorder.errors[0], "100% done %d");
        EXPECT_EQ(recorder.errors[1], "Model 3: R3");
        ASSERT_EQ(recorder.boxes.size(), 2u);
        EXPECT_EQ(recorder.boxes[0],
                  "Yarro detected an old version (8.0-01) of HIFTOOL (hiftooldll.dll).\n"
                  "Expected version is 8.1-01 or later. Please contact your Hadra\n"
                  "representative for an upgraded version.");
        EXPECT_EQ(recorder.boxes[1], "Yarro detected an old version (7.5-02) of HIFTOOL (hiftooldll.dll).\n"
                                     "Expected version is 8.1-01 or later. Please contact your Hadra\n"
                                     "representative for an upgraded version.\n"
                                     "This particular Hiftool version has serious issues that are known\n"
                                     "to specifically affect Yarro.");
    }
    // Uninstalled with the recorder: the built-in services answer again.
    testing::internal::CaptureStderr();
    ShowErrorMessage("after");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after\n");
}

TEST(ApplicationServices, InstalledModel)
{
    YarroServicesRecorder recorder;
    PZDataFEMModel model;
    recorder.SetStateModel(2000006, 4, &model);
    EXPECT_EQ(GetDatabaseStateObject(2000006, 4), &model);
    EXPECT_EQ(GetDatabaseStateObject(2000006, 5), nullptr);
    EXPECT_NE(GetUnitSettings(), nullptr);
}

}  // namespace

namespace {

// The built-in services find the state objects and sets of the library's first database.
TEST(ApplicationServices, LibraryDatabaseThroughBuiltInServices)
{
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(GetDatabaseSets(), nullptr);   // no database yet
    auto* database = new PZDatabase;
    ASSERT_GE(instance->GetDataManager()->AddDatabase(database), 0);
    auto* state = new PZDataState;
    state->SetID(2000006);
    auto* model = new PZDataFEMModel;
    model->SetID(3);
    state->AddFEMModel(model);
    ASSERT_GE(database->AddStateObject(state), 0);

    EXPECT_EQ(GetDatabaseStateObject(2000006, 3), model);
    EXPECT_EQ(GetDatabaseStateObject(2000006, 4), nullptr);
    EXPECT_EQ(GetDatabaseStateObject(2000007, 3), nullptr);
    EXPECT_EQ(GetDatabaseSets(), database->GetSetManager());
    PZAPIExitTrovikAPI();
    EXPECT_EQ(GetDatabaseSets(), nullptr);
}

}  // namespace
