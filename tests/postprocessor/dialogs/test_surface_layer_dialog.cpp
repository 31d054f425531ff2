// The "Shell surface and layer" window: which controls a result enables, its layer list, and
// what Apply stores in the viewport's evaluation settings and journals.
#include "postprocessor/dialogs/PZSurfaceAndLayerDialog.h"

#include "tests/postprocessor/dialogs/result_dialog_fixture.h"

namespace {

class SurfaceAndLayer : public ResultDialogTest
{
protected:
    PZSurfaceAndLayerDialog* Open()
    {
        PZSurfaceAndLayerDialog* dialog = ActivateOrCreateDialog(member, frame.get(), Managers());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    static QStringList Layers(PZDialog* dialog)
    {
        QStringList layers;
        auto* list = Find<QComboBox>(dialog, PZSurfaceAndLayerDialog::LayerList);
        for (int i = 0; list && i < list->count(); ++i)
            layers << list->itemText(i);
        return layers;
    }
    std::string Apply(PZDialog* dialog)
    {
        const size_t mark = Mark();
        Click(dialog, PZSurfaceAndLayerDialog::ApplyButton);
        return Joined(LinesSince(mark));
    }

    QPointer<PZSurfaceAndLayerDialog> member;
};

constexpr int kScanIndex = 60;

}  // namespace

// The window is as wide as its title, which the window frame would cut otherwise.
TEST_F(SurfaceAndLayer, TheWholeTitleFits)
{
    PZSurfaceAndLayerDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Shell surface and layer");
    EXPECT_GE(dialog->width(), dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()) + 100);
}

TEST_F(SurfaceAndLayer, ControlsFollowTheResult)
{
    struct Case
    {
        const char* name;
        int attribute, component;   // attribute -1: no result
        bool shells;
        int layers;
        bool surface, layer;   // enabled
        bool menu;             // the results menu entry
    };
    const int dStress = GetFirstComponentOfAttribute(kYarroDStress);
    const int rStress = GetFirstComponentOfAttribute(kYarroRStress);
    const int gStress = GetFirstComponentOfAttribute(kYarroGStress);
    const Case cases[] = {
        {"G-STRESS, plain shells", kYarroGStress, gStress, true, 0, true, false, true},
        {"G-STRESS, layered", kYarroGStress, gStress, true, 3, true, true, true},
        {"P-STRESS, layered", kYarroPStress, GetFirstComponentOfAttribute(kYarroPStress), true, 3, true, true, true},
        {"SCANINDEX", kYarroMisc, kScanIndex, true, 2, true, true, true},
        {"other MISC", kYarroMisc, GetLastComponentOfAttribute(kYarroMisc), true, 2, false, false, false},
        {"D-STRESS, layered", kYarroDStress, dStress, true, 3, false, true, true},
        {"D-STRESS, plain shells", kYarroDStress, dStress, true, 0, false, false, false},
        // The menu offers R-STRESS on layered shells, but the window's controls stay disabled.
        {"R-STRESS, layered", kYarroRStress, rStress, true, 3, false, false, true},
        {"PM-STRESS", kYarroPMStress, GetFirstComponentOfAttribute(kYarroPMStress), true, 3, false, false, true},
        {"displacement", kYarroDisplacement, kDisplacementAll, true, 3, false, false, false},
        {"no shells", kYarroGStress, gStress, false, 0, false, false, false},
        {"no result", -1, 0, true, 3, false, false, false},
    };
    ASSERT_NE(GetLastComponentOfAttribute(kYarroMisc), kScanIndex);
    PZSurfaceAndLayerDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Shell surface and layer");
    for (const Case& c : cases)
    {
        SetShells(c.shells, c.layers);
        if (c.attribute < 0)
            ShowNothing();
        else
            Show(kRealCase, c.attribute, c.component);
        Activate(dialog);
        EXPECT_EQ(Find(dialog, PZSurfaceAndLayerDialog::UpperRadio)->isEnabled(), c.surface) << c.name;
        EXPECT_EQ(Find(dialog, PZSurfaceAndLayerDialog::LowerRadio)->isEnabled(), c.surface) << c.name;
        EXPECT_EQ(Find(dialog, PZSurfaceAndLayerDialog::LayerList)->isEnabled(), c.layer) << c.name;
        EXPECT_EQ(IsSurfaceAndLayerAvailable(manager.get()), c.menu) << c.name;
        EXPECT_EQ(Layers(dialog).size(), std::max(c.layers, 1)) << c.name;
    }
    // A model without layered elements offers "Layer 1" only.
    SetShells(true, 0);
    Activate(dialog);
    EXPECT_EQ(Layers(dialog).join(QLatin1Char(',')).toStdString(), "Layer 1");
    SetShells(true, 3);
    Activate(dialog);
    EXPECT_EQ(Layers(dialog).join(QLatin1Char(',')).toStdString(), "Layer 1,Layer 2,Layer 3");
}

TEST_F(SurfaceAndLayer, ApplyStoresAndIssuesShellWhenItMatters)
{
    SetShells(true, 3);
    Show(kRealCase, kYarroDStress, GetFirstComponentOfAttribute(kYarroDStress));
    PZSurfaceAndLayerDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Find<QAbstractButton>(dialog, PZSurfaceAndLayerDialog::UpperRadio)->isChecked());
    EXPECT_FALSE(Find(dialog, PZSurfaceAndLayerDialog::UpperRadio)->isEnabled());
    EXPECT_TRUE(Find(dialog, PZSurfaceAndLayerDialog::LayerList)->isEnabled());
    // Nothing changed: no line.
    EXPECT_EQ(Apply(dialog), "");
    Choose(dialog, PZSurfaceAndLayerDialog::LayerList, 1);
    EXPECT_EQ(Apply(dialog), "shell upper 2");
    EXPECT_EQ(record->evaluation.shellLayer, 1);

    // A displacement result does not depend on it: stored, no command, used by a later stress.
    Show(kRealCase, kYarroDisplacement, kDisplacementAll);
    Activate(dialog);
    Choose(dialog, PZSurfaceAndLayerDialog::LayerList, 2);
    EXPECT_EQ(Apply(dialog), "");
    EXPECT_EQ(record->evaluation.shellLayer, 2);
    Show(kRealCase, kYarroGStress, GetFirstComponentOfAttribute(kYarroGStress));
    Activate(dialog);
    EXPECT_EQ(Find<QComboBox>(dialog, PZSurfaceAndLayerDialog::LayerList)->currentIndex(), 2);
    EXPECT_TRUE(Find(dialog, PZSurfaceAndLayerDialog::LowerRadio)->isEnabled());
    Click(dialog, PZSurfaceAndLayerDialog::LowerRadio);
    EXPECT_EQ(Apply(dialog), "shell lower 3");
    EXPECT_EQ(record->evaluation.shellSurface, 1);

    // R-STRESS: the layer counts at Apply although the window offers no control for it.
    Show(kRealCase, kYarroRStress, GetFirstComponentOfAttribute(kYarroRStress));
    Activate(dialog);
    Find<QComboBox>(dialog, PZSurfaceAndLayerDialog::LayerList)->setCurrentIndex(0);
    EXPECT_EQ(Apply(dialog), "shell lower 1");
    EXPECT_EQ(record->evaluation.shellLayer, 0);
}
