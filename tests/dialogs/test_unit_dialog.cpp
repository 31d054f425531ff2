// The unit conversion dialog: its lists and factor texts, the enabling by its check box, and the
// command its Apply issues (with the close of the modeless dialogs and of the database).
#include "access/UnitConversion.h"
#include "dialogs/HYUnitsDialog.h"

#include "dialogs/dialog_fixture.h"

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
    EXPECT_EQ(Entries(Find<QComboBox>(&dialog, 1301)).join(QLatin1Char(',')).toStdString(),
              "Meter [m],Millimeter [mm],Centimeter [cm],Inch [in],Foot [ft]");
    EXPECT_EQ(Entries(Find<QComboBox>(&dialog, 1304)).join(QLatin1Char(',')).toStdString(),
              "Newton [N],Kilonewton [kN],Meganewton [MN],Kilogram-force [kgf],Pound-force [lbf],"
              "Kilopound-force [kipf]");
    EXPECT_EQ(Find<QComboBox>(&dialog, 1301)->currentIndex(), 1);
    EXPECT_EQ(Find<QComboBox>(&dialog, 1302)->currentIndex(), 3);
    EXPECT_EQ(Text(&dialog, 1305), "Conversion factor: 0.0393701");
    EXPECT_EQ(Text(&dialog, 1306), "Conversion factor: 1");

    // Off: every unit control is disabled until the check box is clicked.
    for (int id = 1301; id <= 1312; ++id)
        EXPECT_FALSE(Find(&dialog, id)->isEnabled()) << id;
    dialog.show();
    Click(&dialog, 1018);
    for (int id = 1301; id <= 1312; ++id)
        EXPECT_TRUE(Find(&dialog, id)->isEnabled()) << id;
    EXPECT_TRUE(dialog.GetConversion().IsEnabled());

    Choose(&dialog, 1303, 1);   // kN
    Choose(&dialog, 1304, 5);   // kipf
    EXPECT_EQ(Text(&dialog, 1306), "Conversion factor: 0.224809");
    Choose(&dialog, 1302, 0);   // m
    EXPECT_EQ(Text(&dialog, 1305), "Conversion factor: 0.001");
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
        Click(dialog, 1018);
        Choose(dialog, 1301, 1);   // mm
        Choose(dialog, 1302, 3);   // in
        Choose(dialog, 1303, 1);   // kN
        Choose(dialog, 1304, 5);   // kipf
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
        {"Cancel", [](QWidget* d) { Click(qobject_cast<PZDialog*>(d), 1314); }},
        {"Escape", [](QWidget* d) { Key(d, Qt::Key_Escape); }},
        {"close box", [](QWidget* d) { d->close(); }},
    };
    for (const auto& way : ways)
    {
        HYUnitsDialog dialog(*GetUnitSettings(), frame.get());
        WhenModalShows([&](QWidget* modal) {
            Click(qobject_cast<PZDialog*>(modal), 1018);
            way.act(modal);
        });
        EXPECT_EQ(dialog.DoModal(), 1314) << way.way;
        EXPECT_FALSE(dialog.isVisible()) << way.way;
    }
    const size_t mark = Mark();
    ClickInModal(1314);
    EXPECT_FALSE(RunUnitConversionDialog(frame.get()));
    EXPECT_TRUE(LinesSince(mark).empty());
    EXPECT_FALSE(GetUnitSettings()->IsEnabled());
}
