// The save-image dialog and the export view mode question: numbered files from successive
// Applies, "plotall" for all visible views, the view mode asked or not, the checks that stop an
// Apply, and Browse through the file chooser.
#include "postprocessor/commands/AppAccess.h"
#include "API/core/PZOError.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/dialogs/HYExportViewModeDlg.h"
#include "API/image/PZOImage.h"
#include "postprocessor/shell/ImageTypeTable.h"

#include "tests/postprocessor/dialogs/dialog_fixture.h"
#include "platform/fileio/WriteFailure.h"

#include <QCheckBox>

#include <filesystem>

namespace {

class SaveImage : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ImageTypeTable::SetLastUsed(1);   // BMP, which the image reader checks
        dialog = ActivateOrCreateDialog(frame->saveImage, frame.get(), Managers());
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        ImageTypeTable::SetLastUsed(0);
        DialogTest::TearDown();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
    // Apply with the view mode dialog answered by the button with that number.
    void Apply(int viewModeButton = HYExportViewModeDlg::AsIsButton)
    {
        ClickInModal(viewModeButton);
        Click(dialog, HYSaveImageDlg::ApplyButton);
    }

    HYSaveImageDlg* dialog = nullptr;
};

}  // namespace

TEST_F(SaveImage, InitialFields)
{
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Save image");
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::FileNameEdit), "Yarro001");
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::FileTypeList), "Windows BMP");
    EXPECT_EQ(Find<QComboBox>(dialog, HYSaveImageDlg::FileTypeList)->count(), 6);
    // Four 80 x 60 views in the one-view layout: the active one.
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::XSizeEdit), "80");
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::YSizeEdit), "60");
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::HeaderAlignmentList), "Center");
    manager->GetDisplayState().layout = 3;
    Type(dialog, HYSaveImageDlg::FileNameEdit, "kept");
    Click(dialog, HYSaveImageDlg::CurrentSizeButton);
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::XSizeEdit), "161");
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::YSizeEdit), "121");
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::FileNameEdit), "kept");
}

TEST_F(SaveImage, SuccessiveAppliesWriteNumberedFiles)
{
    Type(dialog, HYSaveImageDlg::FileNameEdit, Path("Yarro001"));
    const size_t mark = Mark();
    for (int i = 0; i < 3; ++i)
        Apply();
    EXPECT_TRUE(link.shown.empty()) << link.shown[0].text;
    const std::vector<std::string> lines = LinesSince(mark);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "plot BMP \"" + Path("Yarro001.BMP") + "\" 80 60 normal \"\" 0 \"\" 0");
    for (const char* name : {"Yarro001.BMP", "Yarro002.BMP", "Yarro003.BMP"})
        EXPECT_TRUE(Exists(name)) << name;
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::FileNameEdit), Path("Yarro004"));

    // A name without digits gets 001 after its first Apply.
    Type(dialog, HYSaveImageDlg::FileNameEdit, Path("shot.bmp"));
    Apply();
    EXPECT_TRUE(Exists("shot.bmp"));
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::FileNameEdit), Path("shot001.bmp"));
}

TEST_F(SaveImage, PlotAllVisibleViews)
{
    Click(dialog, HYSaveImageDlg::PlotAllCheck);
    for (int id = HYSaveImageDlg::HeaderEdit; id <= HYSaveImageDlg::FooterAlignmentList; ++id)
        EXPECT_FALSE(Find(dialog, id)->isEnabled()) << id;
    Type(dialog, HYSaveImageDlg::FileNameEdit, Path("all"));
    const size_t mark = Mark();
    Apply(HYExportViewModeDlg::WhiteBackgroundButton);
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"plotall BMP \"" + Path("all.BMP") + "\" 80 60 white"});
    EXPECT_TRUE(Exists("all.BMP"));
    Click(dialog, HYSaveImageDlg::PlotAllCheck);
    for (int id = HYSaveImageDlg::HeaderEdit; id <= HYSaveImageDlg::FooterAlignmentList; ++id)
        EXPECT_TRUE(Find(dialog, id)->isEnabled()) << id;
}

TEST_F(SaveImage, ViewModeAskedOnlyWhenItMatters)
{
    // Each button of the question and what it gives; Escape cancels.
    const struct
    {
        int button;
        int mode;
    } buttons[] = {{HYExportViewModeDlg::AsIsButton, 0},
                   {HYExportViewModeDlg::WhiteBackgroundButton, 1},
                   {HYExportViewModeDlg::BlackAndWhiteButton, 2},
                   {HYExportViewModeDlg::CancelButton, 3},
                   {0, 3}};
    for (const auto& b : buttons)
    {
        HYExportViewModeDlg question(dialog, manager.get());
        if (b.button)
            ClickInModal(b.button);
        else
            WhenModalShows([](QWidget* modal) { Key(modal, Qt::Key_Escape); });
        EXPECT_EQ(question.DoModal(), b.mode) << b.button;
    }

    // A viewport already in black-text mode is exported as it is, without the question.
    GetActiveViewAttributes()->blackAndWhite = true;
    HYExportViewModeDlg question(dialog, manager.get());
    EXPECT_EQ(question.DoModal(), 0);
    Type(dialog, HYSaveImageDlg::FileNameEdit, Path("black"));
    const size_t mark = Mark();
    Click(dialog, HYSaveImageDlg::ApplyButton);
    EXPECT_EQ(LinesSince(mark).size(), 1u);
    EXPECT_TRUE(Exists("black.BMP"));
    GetActiveViewAttributes()->blackAndWhite = false;

    // Without a database manager nothing is asked and nothing written.
    link.manager = nullptr;
    HYExportViewModeDlg withoutDatabase(dialog, nullptr);
    EXPECT_EQ(withoutDatabase.DoModal(), -1);
}

TEST_F(SaveImage, CancelAndBadInputWriteNothing)
{
    Type(dialog, HYSaveImageDlg::FileNameEdit, Path("none"));
    size_t mark = Mark();
    Apply(HYExportViewModeDlg::CancelButton);   // mode 3
    EXPECT_TRUE(LinesSince(mark).empty());
    EXPECT_FALSE(Exists("none.BMP"));
    EXPECT_EQ(link.infos.back(), "Export cancelled.");
    EXPECT_TRUE(link.errors.empty());
    // The name stays for the next try: a cancelled export counts no picture.
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::FileNameEdit), Path("none"));

    // Sizes outside 1..10000 stop at the range message; no line.
    const struct
    {
        int id;
        const char* text;
        const char* message;
    } cases[] = {{HYSaveImageDlg::XSizeEdit, "0", "Please enter an integer between 1 and 10000."},
                 {HYSaveImageDlg::YSizeEdit, "10001", "Please enter an integer between 1 and 10000."},
                 {HYSaveImageDlg::XSizeEdit, "12px", "Please enter an integer."}};
    for (const auto& c : cases)
    {
        Type(dialog, HYSaveImageDlg::XSizeEdit, "80");
        Type(dialog, HYSaveImageDlg::YSizeEdit, "60");
        Type(dialog, c.id, c.text);
        link.shown.clear();
        mark = Mark();
        Click(dialog, HYSaveImageDlg::ApplyButton);
        ASSERT_EQ(link.shown.size(), 1u) << c.text;
        EXPECT_EQ(link.shown[0].text, c.message);
        EXPECT_TRUE(LinesSince(mark).empty());
    }
    Type(dialog, HYSaveImageDlg::XSizeEdit, "80");
    Type(dialog, HYSaveImageDlg::YSizeEdit, "60");

    // No file type chosen.
    Find<QComboBox>(dialog, HYSaveImageDlg::FileTypeList)->setCurrentIndex(-1);
    link.shown.clear();
    Click(dialog, HYSaveImageDlg::ApplyButton);
    ASSERT_EQ(link.shown.size(), 1u);
    EXPECT_EQ(link.shown[0].text, "Please select one of the available file types.");
    EXPECT_EQ(link.shown[0].caption, "Error");
    Find<QComboBox>(dialog, HYSaveImageDlg::FileTypeList)->setCurrentIndex(1);

    // A failing command: "Error saving file" and the write's reason, with the error icon; the name
    // stays.
    Type(dialog, HYSaveImageDlg::FileNameEdit, Path("missing/folder/x"));
    link.shown.clear();
    const bool reporting = PZGetErrorReporting();
    PZSetErrorReporting(false);
    Apply();
    PZSetErrorReporting(reporting);
    ASSERT_EQ(link.shown.size(), 1u);
    EXPECT_EQ(link.shown[0].text, "Error saving file: No such file or directory");
    EXPECT_EQ(link.shown[0].icon, kPZIconError);
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::FileNameEdit), Path("missing/folder/x"));
}

TEST_F(SaveImage, BrowseTakesTheChosenPath)
{
    Choose(dialog, HYSaveImageDlg::FileTypeList, 4);   // PPM
    link.files.push_back(Path("picked.ppm"));
    Type(dialog, HYSaveImageDlg::XSizeEdit, "33");
    Click(dialog, HYSaveImageDlg::BrowseButton);
    ASSERT_EQ(link.fileAsks.size(), 1u);
    EXPECT_EQ(link.fileAsks[0],
              "save Plot|GIF Files (*.gif)|*.gif|Windows BMP (*.bmp)|*.bmp|TIFF Files (*.tif)|*.tif|"
              "Encapsulated Postscript (*.eps)|*.eps|PPM Files (*.ppm)|*.ppm|IRIS RGB Files (*.rgb)|*.rgb||"
              "|Yarro001|5");
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::FileNameEdit), Path("picked.ppm"));
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::XSizeEdit), "33");
    // Cancelled: the name stays.
    Click(dialog, HYSaveImageDlg::BrowseButton);
    EXPECT_EQ(Text(dialog, HYSaveImageDlg::FileNameEdit), Path("picked.ppm"));
}
