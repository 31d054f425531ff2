// The "Complex evaluation" window as a user drives it: which choices each kind of result offers,
// the phase controls (slider, edit, spin button) and the "evaluation" line its Apply journals.
// ("result select" bringing it up is the program's: tests/postprocessor/app/test_main_window.cpp.)
#include "postprocessor/dialogs/PZEvaluationDialog.h"
#include "postprocessor/dialogs/PZSlider.h"

#include "tests/postprocessor/dialogs/result_dialog_fixture.h"

#include <QRadioButton>
#include <QToolButton>

namespace {

// The radios in the window's order: Real, Imaginary, Magnitude, Phase shift, Give phase,
// Maximum through cycle, Phase angle of maximum.
constexpr int kRadios[7] = {PZEvaluationDialog::RealRadio,        PZEvaluationDialog::ImaginaryRadio,
                            PZEvaluationDialog::MagnitudeRadio,   PZEvaluationDialog::PhaseShiftRadio,
                            PZEvaluationDialog::GivePhaseRadio,   PZEvaluationDialog::MaximumRadio,
                            PZEvaluationDialog::MaximumPhaseRadio};

class Evaluation : public ResultDialogTest
{
protected:
    PZEvaluationDialog* Open()
    {
        PZEvaluationDialog* dialog = ActivateOrCreateDialog(member, frame.get(), Managers());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // "1" for each enabled radio, in the window's order.
    static std::string EnabledRadios(PZDialog* dialog)
    {
        std::string enabled;
        for (int id : kRadios)
            enabled += Find(dialog, id)->isEnabled() ? "1" : "0";
        return enabled;
    }
    static std::string CheckedRadio(PZDialog* dialog)
    {
        for (int id : kRadios)
            if (Find<QRadioButton>(dialog, id)->isChecked())
                return Text(dialog, id);
        return "";
    }
    std::string Apply(PZDialog* dialog)
    {
        const size_t mark = Mark();
        Click(dialog, PZEvaluationDialog::ApplyButton);
        return Joined(LinesSince(mark));
    }

    QPointer<PZEvaluationDialog> member;
};

}  // namespace

TEST(PhaseNormalisation, BringsAnglesIntoOneTurn)
{
    const std::pair<float, float> cases[] = {
        {-90.0f, 270.0f}, {360.0f, 360.0f}, {720.0f, 0.0f}, {-400.0f, 320.0f}, {400.0f, 40.0f},
        {0.0f, 0.0f},     {-360.0f, 0.0f},  {12.5f, 12.5f}, {1080.5f, 0.5f},   {-720.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(NormalisePhase(c.first), c.second) << c.first;
}

TEST_F(Evaluation, ChoicesFollowTheResultShown)
{
    ASSERT_EQ(PZYarroEvaluationSettings::GetKindClass(kYarroGStress, kVonMises), PZYarroKindClass::kNonLinear);
    const int linearStress = GetFirstComponentOfAttribute(kYarroGStress);
    ASSERT_EQ(PZYarroEvaluationSettings::GetKindClass(kYarroGStress, linearStress), PZYarroKindClass::kLinear);
    ASSERT_EQ(PZYarroEvaluationSettings::GetKindClass(kYarroDisplacement, kDisplacementAll), PZYarroKindClass::kVector);

    struct Case
    {
        const char* name;
        int attribute, component;
        const char* enabled;
        const char* checked;   // with the kinds 2 linear, 5 other, 1 vector
    };
    const Case cases[] = {
        {"von Mises", kYarroGStress, kVonMises, "0000111", "Maximum through cycle"},
        {"displacement vector", kYarroDisplacement, kDisplacementAll, "1110111", "Magnitude = SQRT(R**2 + I**2)"},
        {"linear stress", kYarroGStress, linearStress, "1111100", "Real (R)"},
    };
    PZEvaluationDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases)
    {
        Show(kComplexCase, c.attribute, c.component);
        record->evaluation.nonLinearKind = 5;
        record->evaluation.vectorKind = 1;
        record->evaluation.linearKind = 2;
        Activate(dialog);
        EXPECT_EQ(EnabledRadios(dialog), c.enabled) << c.name;
        EXPECT_TRUE(IsComplexResultShown(manager.get())) << c.name;
        EXPECT_EQ(CheckedRadio(dialog), c.checked) << c.name;
        EXPECT_TRUE(Find(dialog, PZEvaluationDialog::ApplyButton)->isEnabled()) << c.name;
        // The phase controls go with "Give phase".
        EXPECT_FALSE(Find(dialog, PZEvaluationDialog::PhaseSlider)->isEnabled()) << c.name;
        Click(dialog, PZEvaluationDialog::GivePhaseRadio);
        for (int id :
             {PZEvaluationDialog::PhaseSlider, PZEvaluationDialog::PhaseEdit, PZEvaluationDialog::PhaseSpinButton,
              PZEvaluationDialog::PhaseGroup, PZEvaluationDialog::PhaseMinLabel, PZEvaluationDialog::PhaseMaxLabel})
            EXPECT_TRUE(Find(dialog, id)->isEnabled()) << c.name << " " << id;
    }

    // A real case, or no result: only "Close".
    for (bool anyResult : {true, false})
    {
        if (anyResult)
            Show(kRealCase, kYarroGStress, kVonMises);
        else
            ShowNothing();
        Activate(dialog);
        EXPECT_EQ(EnabledRadios(dialog), "0000000");
        EXPECT_FALSE(IsComplexResultShown(manager.get()));
        for (int id : {PZEvaluationDialog::ApplyButton, PZEvaluationDialog::PhaseEdit, PZEvaluationDialog::PhaseSlider,
                       PZEvaluationDialog::PhaseSpinButton})
            EXPECT_FALSE(Find(dialog, id)->isEnabled()) << id;
        EXPECT_TRUE(Find(dialog, PZEvaluationDialog::CloseButton)->isEnabled());
    }
    Click(dialog, PZEvaluationDialog::CloseButton);
    Settle();
    EXPECT_EQ(member, nullptr);
}

TEST_F(Evaluation, PhaseInputAndApply)
{
    Show(kComplexCase, kYarroGStress, kVonMises);
    PZEvaluationDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    MakeActive(dialog);
    Click(dialog, PZEvaluationDialog::GivePhaseRadio);
    auto* slider = Find<PZSlider>(dialog, PZEvaluationDialog::PhaseSlider);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 360);
    EXPECT_EQ(Text(dialog, PZEvaluationDialog::PhaseEdit), "0.00");

    // Typed: followed as typed, normalised when the edit is left.
    const std::pair<const char*, const char*> typed[] = {
        {"-90", "270.00"}, {"360", "360.00"}, {"720", "0.00"}, {"-400", "320.00"}, {"400", "40.00"}, {"x", "0.00"},
    };
    for (const auto& t : typed)
    {
        Type(dialog, PZEvaluationDialog::PhaseEdit, t.first);
        Find(dialog, PZEvaluationDialog::CloseButton)->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(Text(dialog, PZEvaluationDialog::PhaseEdit), t.second) << t.first;
    }
    Type(dialog, PZEvaluationDialog::PhaseEdit, "100.5");
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(Text(dialog, PZEvaluationDialog::PhaseEdit), "100.5");

    // A click into the slider's channel keeps the phase; a drag of the thumb sets it.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 3, slider->height() / 2));
    EXPECT_EQ(slider->value(), 100);
    EXPECT_FLOAT_EQ(dialog->GetPhaseDegrees(), 100.5f);
    slider->setSliderDown(true);
    slider->triggerAction(QAbstractSlider::SliderMove);   // the drag as the slider reports it
    slider->setSliderPosition(200);
    slider->setSliderDown(false);
    EXPECT_EQ(Text(dialog, PZEvaluationDialog::PhaseEdit), "200.00");
    EXPECT_FLOAT_EQ(dialog->GetPhaseDegrees(), 200.0f);

    // The spin button moves by one within 0..360.
    auto* up = Find(dialog, PZEvaluationDialog::PhaseSpinButton)->findChild<QToolButton*>(QStringLiteral("up"));
    ASSERT_NE(up, nullptr);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(Text(dialog, PZEvaluationDialog::PhaseEdit), "201.00");
    EXPECT_EQ(slider->value(), 201);

    Type(dialog, PZEvaluationDialog::PhaseEdit, "-90");
    EXPECT_EQ(Apply(dialog), "evaluation PHASE 270");
    EXPECT_EQ(Text(dialog, PZEvaluationDialog::PhaseEdit), "270.00");
    Click(dialog, PZEvaluationDialog::MaximumRadio);
    EXPECT_FALSE(Find(dialog, PZEvaluationDialog::PhaseSlider)->isEnabled());
    EXPECT_EQ(Apply(dialog), "evaluation MAX");
    EXPECT_EQ(record->evaluation.nonLinearKind, 5);
    // Shown again, the window has the viewport's choice.
    Activate(dialog);
    EXPECT_EQ(CheckedRadio(dialog), "Maximum through cycle");
    EXPECT_EQ(Text(dialog, PZEvaluationDialog::PhaseEdit), "270.00");

    // A linear component takes its own kinds.
    Show(kComplexCase, kYarroGStress, GetFirstComponentOfAttribute(kYarroGStress));
    Activate(dialog);
    Click(dialog, PZEvaluationDialog::PhaseShiftRadio);
    EXPECT_EQ(Apply(dialog), "evaluation PHASESHIFT");
    Click(dialog, PZEvaluationDialog::ImaginaryRadio);
    EXPECT_EQ(Apply(dialog), "evaluation IMAGINARY");
    EXPECT_EQ(record->evaluation.linearKind, 3);
}
