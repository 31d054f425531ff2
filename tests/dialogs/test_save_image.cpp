// The save-image dialog and the export view mode question: numbered files from successive
// Applies, "plotall" for all visible views, the view mode asked or not, the checks that stop an
// Apply, and Browse through the file chooser.
#include "commands/PZOAppAccess.h"
#include "core/PZOError.h"
#include "database/PZOViewAttributes.h"
#include "dialogs/HYExportViewModeDlg.h"
#include "image/PZOImage.h"
#include "shell/ImageTypeTable.h"

#include "dialogs/dialog_fixture.h"
#include "fileio/WriteFailure.h"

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
    void Apply(int viewModeButton = 1)
    {
        ClickInModal(viewModeButton);
        Click(dialog, 3);
    }

    HYSaveImageDlg* dialog = nullptr;
};

}  // namespace

TEST_F(SaveImage, InitialFields)
{
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Save image");
    EXPECT_EQ(Text(dialog, 1251), "Yarro001");
    EXPECT_EQ(Text(dialog, 1252), "Windows BMP");
    EXPECT_EQ(Find<QComboBox>(dialog, 1252)->count(), 6);
    // Four 80 x 60 views in the one-view layout: the active one.
    EXPECT_EQ(Text(dialog, 1007), "80");
    EXPECT_EQ(Text(dialog, 1008), "60");
    EXPECT_EQ(Text(dialog, 1271), "Center");
    manager->GetDisplayState().layout = 3;
    Type(dialog, 1251, "kept");
    Click(dialog, 1011);
    EXPECT_EQ(Text(dialog, 1007), "161");
    EXPECT_EQ(Text(dialog, 1008), "121");
    EXPECT_EQ(Text(dialog, 1251), "kept");
}

TEST_F(SaveImage, SuccessiveAppliesWriteNumberedFiles)
{
    Type(dialog, 1251, Path("Yarro001"));
    const size_t mark = Mark();
    for (int i = 0; i < 3; ++i)
        Apply();
    EXPECT_TRUE(link.shown.empty()) << link.shown[0].text;
    const std::vector<std::string> lines = LinesSince(mark);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "plot BMP \"" + Path("Yarro001.BMP") + "\" 80 60 normal \"\" 0 \"\" 0");
    for (const char* name : {"Yarro001.BMP", "Yarro002.BMP", "Yarro003.BMP"})
        EXPECT_TRUE(Exists(name)) << name;
    EXPECT_EQ(Text(dialog, 1251), Path("Yarro004"));

    // A name without digits gets 001 after its first Apply.
    Type(dialog, 1251, Path("shot.bmp"));
    Apply();
    EXPECT_TRUE(Exists("shot.bmp"));
    EXPECT_EQ(Text(dialog, 1251), Path("shot001.bmp"));
}

TEST_F(SaveImage, PlotAllVisibleViews)
{
    Click(dialog, 1018);
    for (int id = 1270; id <= 1273; ++id)
        EXPECT_FALSE(Find(dialog, id)->isEnabled()) << id;
    Type(dialog, 1251, Path("all"));
    const size_t mark = Mark();
    Apply(3);   // white background
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"plotall BMP \"" + Path("all.BMP") + "\" 80 60 white"});
    EXPECT_TRUE(Exists("all.BMP"));
    Click(dialog, 1018);
    for (int id = 1270; id <= 1273; ++id)
        EXPECT_TRUE(Find(dialog, id)->isEnabled()) << id;
}

TEST_F(SaveImage, ViewModeAskedOnlyWhenItMatters)
{
    // Each button of the question and what it gives; Escape cancels.
    const struct
    {
        int button;
        int mode;
    } buttons[] = {{1, 0}, {3, 1}, {4, 2}, {2, 3}, {0, 3}};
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
    Type(dialog, 1251, Path("black"));
    const size_t mark = Mark();
    Click(dialog, 3);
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
    Type(dialog, 1251, Path("none"));
    size_t mark = Mark();
    Apply(2);   // Cancel in the question: mode 3
    EXPECT_TRUE(LinesSince(mark).empty());
    EXPECT_FALSE(Exists("none.BMP"));
    EXPECT_EQ(link.infos.back(), "Export cancelled.");
    EXPECT_TRUE(link.errors.empty());
    // The name stays for the next try: a cancelled export counts no picture.
    EXPECT_EQ(Text(dialog, 1251), Path("none"));

    // Sizes outside 1..10000 stop at the range message; no line.
    const struct
    {
        int id;
        const char* text;
        const char* message;
    } cases[] = {{1007, "0", "Please enter an integer between 1 and 10000."},
                 {1008, "10001", "Please enter an integer between 1 and 10000."},
                 {1007, "12px", "Please enter an integer."}};
    for (const auto& c : cases)
    {
        Type(dialog, 1007, "80");
        Type(dialog, 1008, "60");
        Type(dialog, c.id, c.text);
        link.shown.clear();
        mark = Mark();
        Click(dialog, 3);
        ASSERT_EQ(link.shown.size(), 1u) << c.text;
        EXPECT_EQ(link.shown[0].text, c.message);
        EXPECT_TRUE(LinesSince(mark).empty());
    }
    Type(dialog, 1007, "80");
    Type(dialog, 1008, "60");

    // No file type chosen.
    Find<QComboBox>(dialog, 1252)->setCurrentIndex(-1);
    link.shown.clear();
    Click(dialog, 3);
    ASSERT_EQ(link.shown.size(), 1u);
    EXPECT_EQ(link.shown[0].text, "Please select one of the available file types.");
    EXPECT_EQ(link.shown[0].caption, "Error");
    Find<QComboBox>(dialog, 1252)->setCurrentIndex(1);

    // A failing command: "Error saving file" and the write's reason, with the error icon; the name
    // stays.
    Type(dialog, 1251, Path("missing/folder/x"));
    link.shown.clear();
    const bool reporting = PZGetErrorReporting();
    PZSetErrorReporting(false);
    Apply();
    PZSetErrorReporting(reporting);
    ASSERT_EQ(link.shown.size(), 1u);
    EXPECT_EQ(link.shown[0].text, "Error saving file: No such file or directory");
    EXPECT_EQ(link.shown[0].icon, kPZIconError);
    EXPECT_EQ(Text(dialog, 1251), Path("missing/folder/x"));
}

TEST_F(SaveImage, BrowseTakesTheChosenPath)
{
    Choose(dialog, 1252, 4);   // PPM
    link.files.push_back(Path("picked.ppm"));
    Type(dialog, 1007, "33");
    Click(dialog, 1010);
    ASSERT_EQ(link.fileAsks.size(), 1u);
    EXPECT_EQ(link.fileAsks[0],
              "save Plot|GIF Files (*.gif)|*.gif|Windows BMP (*.bmp)|*.bmp|TIFF Files (*.tif)|*.tif|"
              "Encapsulated Postscript (*.eps)|*.eps|PPM Files (*.ppm)|*.ppm|IRIS RGB Files (*.rgb)|*.rgb||"
              "|Yarro001|5");
    EXPECT_EQ(Text(dialog, 1251), Path("picked.ppm"));
    EXPECT_EQ(Text(dialog, 1007), "33");
    // Cancelled: the name stays.
    Click(dialog, 1010);
    EXPECT_EQ(Text(dialog, 1251), Path("picked.ppm"));
}
