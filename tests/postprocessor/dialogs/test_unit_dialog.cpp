// The unit conversion dialog: its lists and factor texts, the enabling by its check box, and the
// command its Apply issues (with the close of the modeless dialogs and of the database).
#include "postprocessor/access/UnitConversion.h"
#include "postprocessor/dialogs/HYUnitsDialog.h"

#include "tests/postprocessor/dialogs/dialog_fixture.h"

#include <QCheckBox>

namespace {

class UnitDialog : public DialogTest
{
protected:
    void TearDown() override
    {
        GetUnitSettings()->Reset();
        DialogTest::TearDown();
    }
};

QStringList Entries(QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

}  // namespace

TEST_F(UnitDialog, ListsFactorsAndEnabling)
{
    UnitConversion setting;
    setting.SetLengthUnits(2, 4);   // mm on file, inches shown
    HYUnitsDialog dialog(setting);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Unit conversion");
    EXPECT_EQ(Entries(Find<QComboBox>(&dialog, HYUnitsDialog::LengthFileList)).join(QLatin1Char(',')).toStdString(),
              "Meter [m],Millimeter [mm],Centimeter [cm],Inch [in],Foot [ft]");
    EXPECT_EQ(Entries(Find<QComboBox>(&dialog, HYUnitsDialog::ForceShownList)).join(QLatin1Char(',')).toStdString(),
              "Newton [N],Kilonewton [kN],Meganewton [MN],Kilogram-force [kgf],Pound-force [lbf],"
              "Kilopound-force [kipf]");
    EXPECT_EQ(Find<QComboBox>(&dialog, HYUnitsDialog::LengthFileList)->currentIndex(), 1);
    EXPECT_EQ(Find<QComboBox>(&dialog, HYUnitsDialog::LengthShownList)->currentIndex(), 3);
    EXPECT_EQ(Text(&dialog, HYUnitsDialog::LengthFactorLabel), "Conversion factor: 0.0393701");
    EXPECT_EQ(Text(&dialog, HYUnitsDialog::ForceFactorLabel), "Conversion factor: 1");

    // Off: every unit control is disabled until the check box is clicked.
    for (int id = HYUnitsDialog::LengthFileList; id <= HYUnitsDialog::ForceGroup; ++id)
        EXPECT_FALSE(Find(&dialog, id)->isEnabled()) << id;
    dialog.show();
    Click(&dialog, HYUnitsDialog::EnableCheck);
    for (int id = HYUnitsDialog::LengthFileList; id <= HYUnitsDialog::ForceGroup; ++id)
        EXPECT_TRUE(Find(&dialog, id)->isEnabled()) << id;
    EXPECT_TRUE(dialog.GetConversion().IsEnabled());

    Choose(&dialog, HYUnitsDialog::ForceFileList, 1);   // kN
    Choose(&dialog, HYUnitsDialog::ForceShownList, 5);   // kipf
    EXPECT_EQ(Text(&dialog, HYUnitsDialog::ForceFactorLabel), "Conversion factor: 0.224809");
    Choose(&dialog, HYUnitsDialog::LengthShownList, 0);   // m
    EXPECT_EQ(Text(&dialog, HYUnitsDialog::LengthFactorLabel), "Conversion factor: 0.001");
    EXPECT_EQ(dialog.GetConversion().GetLengthPair().GetToUnit(), 1);
}

TEST_F(UnitDialog, ApplyIssuesTheCommandAndCloses)
{
    QPointer<HYSaveImageDlg> saveImage = ActivateOrCreateDialog(frame->saveImage, frame.get(), Managers());
    ASSERT_NE(saveImage, nullptr);
    const size_t mark = Mark();
    WhenModalShows([](QWidget* modal) {
        auto* dialog = qobject_cast<HYUnitsDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        Click(dialog, HYUnitsDialog::EnableCheck);
        Choose(dialog, HYUnitsDialog::LengthFileList, 1);   // mm
        Choose(dialog, HYUnitsDialog::LengthShownList, 3);   // in
        Choose(dialog, HYUnitsDialog::ForceFileList, 1);   // kN
        Choose(dialog, HYUnitsDialog::ForceShownList, 5);   // kipf
        Key(dialog, Qt::Key_Return);
    });
    EXPECT_TRUE(RunUnitConversionDialog(frame.get()));
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"model unitconversion on mm in kN kipf"});
    const UnitConversion* units = GetUnitSettings();
    EXPECT_TRUE(units->IsEnabled());
    EXPECT_EQ(units->GetLengthPair().GetFromUnit(), 2);
    EXPECT_EQ(units->GetForcePair().GetToUnit(), 11);
    // The modeless dialogs close and the database with them.
    EXPECT_EQ(frame->saveImage, nullptr);
    EXPECT_NE(std::find(link.calls.begin(), link.calls.end(), "RenewDatabaseManager"), link.calls.end());
}

TEST_F(UnitDialog, CancelEscapeAndCloseBoxChangeNothing)
{
    const struct
    {
        const char* way;
        std::function<void(QWidget*)> act;
    } ways[] = {
        {"Cancel", [](QWidget* d) { Click(qobject_cast<PZDialog*>(d), HYUnitsDialog::CancelButton); }},
        {"Escape", [](QWidget* d) { Key(d, Qt::Key_Escape); }},
        {"close box", [](QWidget* d) { d->close(); }},
    };
    for (const auto& way : ways)
    {
        HYUnitsDialog dialog(*GetUnitSettings(), frame.get());
        WhenModalShows([&](QWidget* modal) {
            Click(qobject_cast<PZDialog*>(modal), HYUnitsDialog::EnableCheck);
            way.act(modal);
        });
        EXPECT_EQ(dialog.DoModal(), HYUnitsDialog::CancelButton) << way.way;
        EXPECT_FALSE(dialog.isVisible()) << way.way;
    }
    const size_t mark = Mark();
    ClickInModal(HYUnitsDialog::CancelButton);
    EXPECT_FALSE(RunUnitConversionDialog(frame.get()));
    EXPECT_TRUE(LinesSince(mark).empty());
    EXPECT_FALSE(GetUnitSettings()->IsEnabled());
}
