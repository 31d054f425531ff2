// The capture situation and capture table dialogs as a person uses them: the height that follows
// the width, what each capture type enables, a graph choice without a graph, the information box
// as the description, the size checks, quick capture with the last values, the persistent values
// across a restart through the settings store, and the capture table's texts. The report builder
// is a recording stand-in; the report commands' journal lines show what was sent.
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/ReporterMessages.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/dialogs/CaptureSituationDialog.h"
#include "postprocessor/dialogs/HYCaptureTableDialog.h"
#include "postprocessor/dialogs/PZColourSwatch.h"
#include "API/render/PZOInfoBox.h"
#include "API/render/PZOViewSettings.h"
#include "postprocessor/commands/PersistentSettings.h"

#include "tests/postprocessor/dialogs/dialog_fixture.h"

#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

class RecordingBuilder : public PZReporterClientInterfaceBase
{
public:
    bool Connect() override { return true; }
    bool IsConnected() override { return true; }
    bool Send(const std::vector<int32_t>&, const std::vector<uint8_t>&, bool) override
    {
        ++messages;
        return true;
    }
    int messages = 0;
};

class CaptureDialogs : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        link.mainWindow = true;
        link.reporter = &builder;
    }
    // Runs the dialog; act sees it shown and ends it.
    int Run(PZDialog& dialog, std::function<void()> act)
    {
        WhenModalShows([act](QWidget*) { act(); });
        return dialog.DoModal();
    }
    static bool Enabled(PZDialog* dialog, int id) { return Find(dialog, id)->isEnabled(); }

    RecordingBuilder builder;
};

}  // namespace

TEST_F(CaptureDialogs, HeightFollowsTheWidthInTheViewsAspect)
{
    CaptureSituationDialog dialog(frame.get());
    dialog.SetViewSize(800, 600);
    std::string height;
    bool heightEnabled = true;
    EXPECT_EQ(Run(dialog,
                  [&] {
                      Type(&dialog, CaptureSituationDialog::WidthEdit, "1000");
                      height = Text(&dialog, CaptureSituationDialog::HeightEdit);
                      heightEnabled = Enabled(&dialog, CaptureSituationDialog::HeightEdit);
                      // Without the aspect kept the height is the user's.
                      Click(&dialog, CaptureSituationDialog::KeepAspectCheck);
                      EXPECT_TRUE(Enabled(&dialog, CaptureSituationDialog::HeightEdit));
                      Type(&dialog, CaptureSituationDialog::WidthEdit, "400");
                      EXPECT_EQ(Text(&dialog, CaptureSituationDialog::HeightEdit), "750");
                      Key(&dialog, Qt::Key_Escape);
                  }),
              2);
    EXPECT_EQ(height, "750");
    EXPECT_FALSE(heightEnabled);

    // A view of no width keeps the ratio at 1.
    CaptureSituationDialog flat(frame.get());
    flat.SetViewSize(0, 600);
    Run(flat, [&] {
        Type(&flat, CaptureSituationDialog::WidthEdit, "300");
        height = Text(&flat, CaptureSituationDialog::HeightEdit);
        Key(&flat, Qt::Key_Escape);
    });
    EXPECT_EQ(height, "300");
    EXPECT_EQ(flat.m_aspectRatio, 1.0f);
}

TEST_F(CaptureDialogs, CaptureTypeDecidesWhatIsEnabled)
{
    CaptureSituationDialog dialog(frame.get());
    dialog.SetGraphAvailable(true);
    const std::vector<int> sizes = {CaptureSituationDialog::WidthEdit, CaptureSituationDialog::HeightEdit,
                                    CaptureSituationDialog::KeepAspectCheck, CaptureSituationDialog::WidthLabel,
                                    CaptureSituationDialog::HeightLabel};
    const std::vector<int> shows = {CaptureSituationDialog::NavigationCubeCheck,
                                    CaptureSituationDialog::ColourLegendCheck,
                                    CaptureSituationDialog::InfoBoxCheck,
                                    CaptureSituationDialog::MeshSwatch,
                                    CaptureSituationDialog::MeshLabel,
                                    CaptureSituationDialog::TextSwatch,
                                    CaptureSituationDialog::TextLabel};
    const std::vector<int> background = {CaptureSituationDialog::BackgroundSwatch,
                                         CaptureSituationDialog::BackgroundLabel};
    struct Seen
    {
        std::vector<bool> sizes, shows, background;
        QColor mesh;
    };
    std::vector<Seen> seen;
    auto look = [&] {
        Seen s;
        for (int id : sizes)
            s.sizes.push_back(Enabled(&dialog, id));
        for (int id : shows)
            s.shows.push_back(Enabled(&dialog, id));
        for (int id : background)
            s.background.push_back(Enabled(&dialog, id));
        s.mesh = Find<PZColourSwatch>(&dialog, CaptureSituationDialog::MeshSwatch)->GetColour();
        seen.push_back(s);
    };
    Run(dialog, [&] {
        Click(&dialog, CaptureSituationDialog::KeepAspectCheck);   // aspect off: the height is enabled for an image
        look();
        Click(&dialog, CaptureSituationDialog::ModelRadio);
        look();
        Click(&dialog, CaptureSituationDialog::GraphRadio);
        look();
        Key(&dialog, Qt::Key_Escape);
    });
    ASSERT_EQ(seen.size(), 3u);
    // Image: everything.
    EXPECT_EQ(seen[0].sizes, std::vector<bool>(5, true));
    EXPECT_EQ(seen[0].shows, std::vector<bool>(7, true));
    EXPECT_EQ(seen[0].mesh, QColor(255, 255, 255));
    // 3D model: no sizes, no aspect box.
    EXPECT_EQ(seen[1].sizes, std::vector<bool>(5, false));
    EXPECT_EQ(seen[1].shows, std::vector<bool>(7, true));
    // Graph: sizes, no show boxes nor mesh and text swatches (grey), the background swatch.
    EXPECT_EQ(seen[2].sizes, std::vector<bool>(5, true));
    EXPECT_EQ(seen[2].shows, std::vector<bool>(7, false));
    EXPECT_EQ(seen[2].background, std::vector<bool>(2, true));
    EXPECT_EQ(seen[2].mesh, QColor(192, 192, 192));
    EXPECT_EQ(dialog.m_captureType, 2);
}

TEST_F(CaptureDialogs, WithoutAGraphTheGraphChoiceIsA3DModel)
{
    CaptureSituationDialog dialog(frame.get());
    dialog.m_captureType = CaptureSituationDialog::kGraph;
    dialog.SetGraphAvailable(false);
    // Sent unseen (quick capture): as a 3D model. This scene's model is one the export refuses,
    // so the capture fails, told under its command's name, and writes no journal line.
    size_t mark = Mark();
    link.errors.clear();
    dialog.Send();
    EXPECT_TRUE(LinesSince(mark).empty());
    ASSERT_FALSE(link.errors.empty());
    EXPECT_EQ(link.errors.back().rfind("rep add3d: Capture of 3D model to reporter failed.", 0), 0u)
        << link.errors.back();

    bool graphEnabled = true, modelChecked = false;
    Run(dialog, [&] {
        graphEnabled = Enabled(&dialog, CaptureSituationDialog::GraphRadio);
        modelChecked = Find<QRadioButton>(&dialog, CaptureSituationDialog::ModelRadio)->isChecked();
        Key(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(graphEnabled);
    EXPECT_TRUE(modelChecked);
    EXPECT_EQ(dialog.m_captureType, CaptureSituationDialog::k3DModel);
}

TEST_F(CaptureDialogs, InformationBoxAsTheDescription)
{
    PZInfoBox& box = GetActiveView()->GetViewSettings().GetInfoBox();
    box.SetUserMode(true);
    box.SetCustomText(PZString("Stress\n{{WRAP 2}}Case 1"));
    CaptureSituationDialog dialog(frame.get());
    dialog.SetTexts(PZString("Title"), PZString("Mine"));
    dialog.SetViewSize(80, 60);
    std::string shown;
    bool locked = false;
    const size_t mark = Mark();
    EXPECT_EQ(Run(dialog,
                  [&] {
                      Click(&dialog, CaptureSituationDialog::InfoBoxButton);
                      shown = Find<QPlainTextEdit>(&dialog, CaptureSituationDialog::DescriptionEdit)
                                  ->toPlainText()
                                  .toStdString();
                      locked = !Enabled(&dialog, CaptureSituationDialog::DescriptionEdit);
                      Type(&dialog, CaptureSituationDialog::WidthEdit, "64");
                      Click(&dialog, CaptureSituationDialog::OkButton);
                  }),
              1);
    EXPECT_EQ(shown, "Stress\nCase 1");
    EXPECT_TRUE(locked);
    const std::vector<std::string> lines = LinesSince(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("rep addimage \"Title\", \"$(INFO_BOX_CONTENT)\", capturesize 64 48", 0), 0u) << lines[0];
    EXPECT_EQ(builder.messages, 1);
    // The box off again: the description can be edited and what it holds is sent; the journal
    // keeps the line break on its one line.
    Run(dialog, [&] {
        Click(&dialog, CaptureSituationDialog::InfoBoxButton);
        EXPECT_TRUE(Enabled(&dialog, CaptureSituationDialog::DescriptionEdit));
        Click(&dialog, CaptureSituationDialog::OkButton);
    });
    const std::string written = ReadFile(journal).substr(mark);
    EXPECT_NE(written.find("\nrep addimage \"Title\", \"Stress\\nCase 1\""), std::string::npos) << written;
    EXPECT_EQ(builder.messages, 2);
}

TEST_F(CaptureDialogs, SizesOutOfRangeSendNothing)
{
    CaptureSituationDialog dialog(frame.get());
    for (const char* width : {"100001", "-1", "wide"})
    {
        link.shown.clear();
        const size_t mark = Mark();
        bool open = false;
        Run(dialog, [&] {
            Click(&dialog, CaptureSituationDialog::KeepAspectCheck);   // aspect off: the width is taken as typed
            Type(&dialog, CaptureSituationDialog::WidthEdit, width);
            Click(&dialog, CaptureSituationDialog::OkButton);
            open = dialog.isVisible();
            Key(&dialog, Qt::Key_Escape);
        });
        EXPECT_TRUE(open) << width;
        ASSERT_EQ(link.shown.size(), 1u) << width;
        EXPECT_EQ(link.shown[0].text, std::string(width[0] == 'w' ? "Please enter an integer."
                                                                   : "Please enter an integer between 0 and 100000."));
        EXPECT_TRUE(LinesSince(mark).empty()) << width;
        dialog.m_keepAspectRatio = true;
    }
}

TEST_F(CaptureDialogs, ValuesSurviveARestartAndQuickCaptureUsesThem)
{
    {
        PersistentSettings settings;
        CaptureSituationDialog first(frame.get());
        first.LoadCaptureSettings(settings.Capture());
        first.SetViewSize(80, 60);
        Run(first, [&] {
            Click(&first, CaptureSituationDialog::NavigationCubeCheck);   // navigation cube off
            Type(&first, CaptureSituationDialog::WidthEdit, "200");
            Click(&first, CaptureSituationDialog::CancelButton);
        });
        first.SaveCaptureSettings(settings.Capture());
        ASSERT_TRUE(settings.Write());
    }
    PersistentSettings restarted;
    ASSERT_TRUE(restarted.Read(nullptr));
    CaptureSituationDialog next(frame.get());
    next.LoadCaptureSettings(restarted.Capture());
    EXPECT_EQ(next.m_width, 200);
    EXPECT_EQ(next.m_height, 150);
    EXPECT_FALSE(next.m_showNavigationCube);
    next.SetTexts(PZString("Quick"), PZString("Description text"));
    const size_t mark = Mark();
    next.Send();
    const std::vector<std::string> lines = LinesSince(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("rep addimage \"Quick\", \"Description text\", capturesize 200 150", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].find("navigationcube"), std::string::npos) << lines[0];

    // Sizes beyond the dialog's range from a hand-edited store are held at its ends.
    PersistentCaptureSettings wild;
    wild.imageWidth = 5000000;
    wild.imageHeight = -4;
    next.LoadCaptureSettings(wild);
    EXPECT_EQ(next.m_width, 100000);
    EXPECT_EQ(next.m_height, 0);
}

TEST_F(CaptureDialogs, PreparedFromTheActiveViewsModel)
{
    CaptureSituationDialog dialog(frame.get());
    // No model in the viewport: nothing to capture.
    EXPECT_FALSE(dialog.PrepareForActiveView(manager.get()));
    auto* model = new PZYarroModel;
    model->SetID(1);
    model->SetStoredName("R1");
    manager->AddModel(model);
    manager->RebuildModelIndex();
    GetActiveViewAttributes()->modelId = 1;
    ASSERT_TRUE(dialog.PrepareForActiveView(manager.get()));
    EXPECT_EQ(~dialog.m_title, std::string("R1"));
    EXPECT_EQ(~dialog.m_description, std::string("Description text"));
    EXPECT_EQ(dialog.m_viewWidth, 80);
    EXPECT_EQ(dialog.m_viewHeight, 60);
    EXPECT_FALSE(dialog.m_graphAvailable);
}

TEST_F(CaptureDialogs, CaptureTableKeepsTheTextsOnlyOnOK)
{
    HYCaptureTableDialog table(frame.get());
    EXPECT_EQ(table.windowTitle().toStdString(), "Capture Table");
    EXPECT_EQ(Run(table,
                  [&] {
                      Type(&table, HYCaptureTableDialog::TitleEdit, "Dropped");
                      Key(&table, Qt::Key_Escape);
                  }),
              2);
    EXPECT_TRUE(table.m_title.IsEmpty());
    EXPECT_EQ(Run(table,
                  [&] {
                      Type(&table, HYCaptureTableDialog::TitleEdit, "Listing");
                      auto* description = Find<QPlainTextEdit>(&table, HYCaptureTableDialog::DescriptionEdit);
                      description->setFocus();
                      QTest::keyClicks(description, "a");
                      QTest::keyClick(description, Qt::Key_Return);
                      QTest::keyClicks(description, "b");
                      Click(&table, HYCaptureTableDialog::OkButton);
                  }),
              1);
    EXPECT_EQ(~table.m_title, std::string("Listing"));
    EXPECT_EQ(~table.m_description, std::string("a\r\nb"));
}
