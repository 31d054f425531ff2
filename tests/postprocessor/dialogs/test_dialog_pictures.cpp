// What the save-image and unit conversion dialogs show, compared with small stored pictures. The
// pictures depend on the style, the font and the screen resolution, so they are only taken on the
// virtual X server run (Fusion style, DejaVu Sans, 96 DPI), which CTest starts for them.
#include "postprocessor/access/UnitConversion.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/dialogs/HYPartAttributesDlg.h"
#include "postprocessor/dialogs/HYUnitsDialog.h"
#include "API/display/PZOFrame.h"
#include "postprocessor/dialogs/PZResultSettingsDialog.h"
#include "tests/support/QtPicture.h"

#include "tests/postprocessor/dialogs/dialog_fixture.h"

#include <QFont>
#include <QImage>
#include <QListWidget>
#include <QStyleFactory>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

class DialogPictures : public DialogTest
{
protected:
    void SetUp() override
    {
        if (!std::getenv("HESKO_DIALOG_PICTURES"))
        {
            GTEST_SKIP() << "pictures are taken on the virtual X server run";
        }
        DialogTest::SetUp();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        QApplication::setFont(font);
    }

    // The window as it shows, at half its size to keep the stored pictures small (lines of text
    // still show), against the stored picture (the same rules as the drawing tests).
    static ::testing::AssertionResult Shows(QWidget* window, const std::string& name)
    {
        window->adjustSize();
        window->show();
        QCoreApplication::processEvents();
        const QImage full = window->grab().toImage().convertToFormat(QImage::Format_RGB888);
        const QImage image = full.scaled(full.width() / 2, full.height() / 2, Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation);
        const reference_image::Picture actual = reference_image::PictureOf(image);
        const std::string path = reference_image::ReferencePath(name, "dialogs");
        const char* update = std::getenv("HESKO_UPDATE_REFERENCES");
        if (update && std::string(update) == "1")
        {
            if (!reference_image::WritePPM(path, actual))
                return ::testing::AssertionFailure() << "cannot write reference " << path;
            return ::testing::AssertionSuccess();
        }
        reference_image::Picture expected;
        if (!reference_image::ReadPPM(path, expected))
            return ::testing::AssertionFailure() << "no readable reference " << path;
        ::testing::AssertionResult result = reference_image::Compare(expected, actual);
        if (!result)
        {
            const std::string base = "reference_failures/dialogs/" + name;
            reference_image::WritePPM(base + ".actual.ppm", actual);
            result << "; actual written to " << std::filesystem::absolute(base).string() << ".actual.ppm";
        }
        return result;
    }
};

}  // namespace

TEST_F(DialogPictures, SaveImage)
{
    HYSaveImageDlg* dialog = ActivateOrCreateDialog(frame->saveImage, frame.get(), Managers());
    ASSERT_NE(dialog, nullptr);
    Click(dialog, HYSaveImageDlg::PlotAllCheck);
    EXPECT_TRUE(Shows(dialog, "save_image"));
}

TEST_F(DialogPictures, UnitConversion)
{
    UnitConversion setting;
    setting.SetEnabled(true);
    setting.SetLengthUnits(2, 4);
    setting.SetForceUnits(7, 11);
    HYUnitsDialog dialog(setting, frame.get());
    EXPECT_TRUE(Shows(&dialog, "unit_conversion"));
}

TEST_F(DialogPictures, PartAttributesWithMixedParts)
{
    PZFrameSet* frameSet = instance->GetDisplayManager()->GetViewManager()->GetViewByID(1)->GetCurrentFrameSet();
    ASSERT_NE(frameSet, nullptr);
    frameSet->SetFrame(0, new PZFrame);
    ASSERT_TRUE(frameSet->SetNumPartAttributes(3));
    PZYarroViewAttributes* record = manager->GetDisplayState().GetRecord(1);
    record->ResizePartArrays(3);
    record->ResetPartDefaults();
    record->SetMesh(true, 1, 1);
    QPointer<HYPartAttributesDlg> member;
    HYPartAttributesDlg* dialog = ActivateOrCreateDialog(member, frame.get(), Managers());
    ASSERT_NE(dialog, nullptr);
    // All three parts, of which one shows its mesh: "Mesh" in the third state.
    dialog->FindControl<QListWidget>(HYPartAttributesDlg::PartsList)->selectAll();
    EXPECT_TRUE(Shows(dialog, "part_attributes"));
}

TEST_F(DialogPictures, ResultSettingsContours)
{
    PZYarroViewAttributes* record = manager->GetDisplayState().GetActiveRecord();
    ASSERT_NE(record, nullptr);
    record->contour.mode = 0;
    record->contour.userRange = PZFloatRange(-25.0f, 150.0f);
    record->contour.rangeUseCount = false;
    record->contour.rangeStep = 12.5f;
    QPointer<PZResultSettingsDialog> sheet;
    ASSERT_NE(ActivateOrCreateDialog(sheet, frame.get(), Managers()), nullptr);
    EXPECT_TRUE(Shows(sheet, "result_settings_contours"));
}
