// The display tool windows driven as a user drives them: what each button, box, spin and slider
// sends to the journal, what the windows show, and the messages of refused input.
#include "API/algorithms/PZOCutPlane.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/dialogs/HYPartAttributesDlg.h"
#include "postprocessor/dialogs/PZColourSwatch.h"
#include "postprocessor/dialogs/PZCuttingPlanesDialog.h"
#include "postprocessor/dialogs/PZDisplayInformationDialog.h"
#include "postprocessor/dialogs/PZDisplaySettingsDialog.h"
#include "postprocessor/dialogs/PZLabelingDialog.h"
#include "postprocessor/dialogs/PZScaleDeformationsDialog.h"
#include "postprocessor/dialogs/PZSlider.h"
#include "postprocessor/dialogs/PZSpinButton.h"
#include "postprocessor/dialogs/PZViewbox.h"
#include "API/display/PZOFrame.h"

#include "tests/postprocessor/dialogs/dialog_fixture.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

#include <array>
#include <type_traits>

namespace {

// The shell link of these tests: the message-output switch works, redrawing is recorded and the
// colour chooser answers from a queue (cancel when it is empty).
class DisplayLink : public DialogLink
{
public:
    void SetMessageOutput(bool on) override { messageOutput = on; }
    bool IsRedrawOn() override { return redraw; }
    void SetRedraw(bool on) override
    {
        redraw = on;
        Record(on ? "redraw on" : "redraw off");
    }
    bool AskColour(unsigned char* rgb) override
    {
        ++colourAsks;
        if (colours.empty())
            return false;
        const std::array<unsigned char, 3> colour = colours.front();
        colours.pop_front();
        std::copy(colour.begin(), colour.end(), rgb);
        return true;
    }
    std::deque<std::array<unsigned char, 3>> colours;
    int colourAsks = 0;
    bool redraw = true;
};

class DisplayDialogs : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        views = instance->GetDisplayManager()->GetViewManager();
        frameSet = views->GetViewByID(1)->GetCurrentFrameSet();
        ASSERT_NE(frameSet, nullptr);
        frameSet->SetFrame(0, new PZFrame);
        ASSERT_TRUE(frameSet->SetNumPartAttributes(3));
        record = manager->GetDisplayState().GetRecord(1);
        record->ResizePartArrays(3);
        record->ResetPartDefaults();
        // This link takes over from the fixture's for the test's span.
        own.session = &session;
        own.manager = manager.get();
        session.SetDatabaseManager(manager.get());
        own.renewed = manager.get();
        own.messageWindow = true;
        own.mainWindow = true;
        own.view = views->GetViewByID(1);
        own.frame = frame.get();
    }

    template <class Dialog>
    Dialog* Open(QPointer<Dialog>& member)
    {
        Dialog* dialog = nullptr;
        if constexpr (std::is_constructible_v<Dialog, QWidget*, DatabaseManagerSource>)
            dialog = ActivateOrCreateDialog(member, frame.get(), Managers());
        else
            dialog = ActivateOrCreateDialog(member, frame.get());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // A click on the spin button's up (delta 1) or down arrow.
    static void Spin(PZDialog* dialog, int id, int delta)
    {
        auto* spin = Find<PZSpinButton>(dialog, id);
        auto* arrow = spin ? spin->findChild<QToolButton*>(delta > 0 ? "up" : "down") : nullptr;
        ASSERT_NE(arrow, nullptr);
        QTest::mouseClick(arrow, Qt::LeftButton);
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const ScriptedBox& box : own.shown)
            texts.push_back(box.text);
        return texts;
    }
    static bool Checked(PZDialog* dialog, int id) { return Find<QAbstractButton>(dialog, id)->isChecked(); }
    static Qt::CheckState State(PZDialog* dialog, int id) { return Find<QCheckBox>(dialog, id)->checkState(); }

    PZViewManager* views = nullptr;
    PZFrameSet* frameSet = nullptr;
    PZYarroViewAttributes* record = nullptr;
    DisplayLink own;
};

}  // namespace

// --- display settings ---

TEST_F(DisplayDialogs, DisplaySettingsApplyInOrder)
{
    record->labels.backgroundTop = PZColorByte(10, 20, 30);
    record->labels.fontSize = 12;
    record->labels.shrinkAmount = 0.25f;
    manager->GetDisplayState().significantDigits = 4;
    QPointer<PZDisplaySettingsDialog> member;
    PZDisplaySettingsDialog* dialog = Open(member);
    EXPECT_EQ(Text(dialog, PZDisplaySettingsDialog::DigitsEdit), "4");
    EXPECT_EQ(Text(dialog, PZDisplaySettingsDialog::ShrinkEdit), "0.75");
    EXPECT_EQ(Text(dialog, PZDisplaySettingsDialog::FontSizeEdit), "12");
    // A colour chosen on the swatch goes out with Apply.
    own.colours.push_back({200, 100, 50});
    emit Find<PZColourSwatch>(dialog, PZDisplaySettingsDialog::BottomSwatch)->Clicked();
    Click(dialog, PZDisplaySettingsDialog::TopAndBottomCheck);
    const size_t mark = Mark();
    Click(dialog, PZDisplaySettingsDialog::ApplyButton);
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{
                                    "displaysettings bottomcolor 200 100 50",
                                    "displaysettings topcolor 10 20 30",
                                    "displaysettings wireframecolor 0 0 255",
                                    "displaysettings bgcolor topbottom",
                                    "displaysettings shrinkfactor 0.75",
                                    "displaysettings fontsize 12",
                                    "displaysettings numdigits 4",
                                }));
}

TEST_F(DisplayDialogs, DisplaySettingsFieldsAndSpins)
{
    QPointer<PZDisplaySettingsDialog> member;
    PZDisplaySettingsDialog* dialog = Open(member);
    // Refused digits: the range message, and nothing is sent.
    for (const char* digits : {"0", "11"})
    {
        Type(dialog, PZDisplaySettingsDialog::DigitsEdit, digits);
        own.shown.clear();
        const size_t mark = Mark();
        Click(dialog, PZDisplaySettingsDialog::ApplyButton);
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Please enter an integer between 1 and 10."}) << digits;
        EXPECT_TRUE(LinesSince(mark).empty()) << digits;
    }
    // Spins: the field, the notch, what the field shows after it.
    const struct
    {
        int edit, spin;
        const char* before;
        int delta;
        const char* after;
    } spins[] = {
        {PZDisplaySettingsDialog::DigitsEdit, PZDisplaySettingsDialog::DigitsSpinButton, "10", 1, "10"},
        {PZDisplaySettingsDialog::DigitsEdit, PZDisplaySettingsDialog::DigitsSpinButton, "1", -1, "1"},
        {PZDisplaySettingsDialog::DigitsEdit, PZDisplaySettingsDialog::DigitsSpinButton, "5", 1, "6"},
        {PZDisplaySettingsDialog::ShrinkEdit, PZDisplaySettingsDialog::ShrinkSpinButton, "0.3", 1, "0.4"},
        {PZDisplaySettingsDialog::ShrinkEdit, PZDisplaySettingsDialog::ShrinkSpinButton, "0.3", -1, "0.2"},
        {PZDisplaySettingsDialog::ShrinkEdit, PZDisplaySettingsDialog::ShrinkSpinButton, "1", 1, "1"},
        {PZDisplaySettingsDialog::ShrinkEdit, PZDisplaySettingsDialog::ShrinkSpinButton, "0", -1, "0"},
        {PZDisplaySettingsDialog::ShrinkEdit, PZDisplaySettingsDialog::ShrinkSpinButton, "0.05", 1, "0.2"},
        {PZDisplaySettingsDialog::FontSizeEdit, PZDisplaySettingsDialog::FontSizeSpinButton, "100", 1, "100"},
        {PZDisplaySettingsDialog::FontSizeEdit, PZDisplaySettingsDialog::FontSizeSpinButton, "2", -1, "2"},
    };
    for (const auto& row : spins)
    {
        Type(dialog, PZDisplaySettingsDialog::DigitsEdit, "5");
        Type(dialog, row.edit, row.before);
        Spin(dialog, row.spin, row.delta);
        EXPECT_EQ(Text(dialog, row.edit), row.after) << row.edit << " " << row.before << " " << row.delta;
    }
}

TEST_F(DisplayDialogs, DisplaySettingsKeepsTheChosenColourOverOneActivation)
{
    QPointer<PZDisplaySettingsDialog> member;
    PZDisplaySettingsDialog* dialog = Open(member);
    Type(dialog, PZDisplaySettingsDialog::FontSizeEdit, "30");
    own.colours.push_back({1, 2, 3});
    emit Find<PZColourSwatch>(dialog, PZDisplaySettingsDialog::WireframeSwatch)->Clicked();
    // The colour chooser closing activates the dialog: the typed size and the colour stay.
    Activate(dialog);
    EXPECT_EQ(Text(dialog, PZDisplaySettingsDialog::FontSizeEdit), "30");
    EXPECT_EQ(Find<PZColourSwatch>(dialog, PZDisplaySettingsDialog::WireframeSwatch)->GetColour(), QColor(1, 2, 3));
    // The next activation reads the record again.
    Activate(dialog);
    EXPECT_EQ(Text(dialog, PZDisplaySettingsDialog::FontSizeEdit), "10");
    EXPECT_EQ(Find<PZColourSwatch>(dialog, PZDisplaySettingsDialog::WireframeSwatch)->GetColour(), QColor(0, 0, 255));
}

// --- display information ---

TEST_F(DisplayDialogs, DisplayInformationApplyAndDefault)
{
    record->infoBox.showName = false;
    record->infoBox.showModelAxes = true;
    record->infoBox.userText = PZString("Load 7");
    QPointer<PZDisplayInformationDialog> member;
    PZDisplayInformationDialog* dialog = Open(member);
    EXPECT_FALSE(Checked(dialog, PZDisplayInformationDialog::NameCheck));
    EXPECT_TRUE(Checked(dialog, PZDisplayInformationDialog::ModelAxesCheck));
    EXPECT_EQ(Text(dialog, PZDisplayInformationDialog::UserTextEdit), "Load 7");
    Click(dialog, PZDisplayInformationDialog::UserTextCheck);
    size_t mark = Mark();
    Click(dialog, PZDisplayInformationDialog::ApplyButton);
    const std::vector<std::string> lines = LinesSince(mark);
    const std::vector<std::string> expected = {
        "displayinfo name off",        "displayinfo text on \"Load 7\"", "displayinfo creationdate off",
        "displayinfo datetime on",     "displayinfo displaytype on",  "displayinfo resultcase on",
        "displayinfo attribute on",    "displayinfo viewportnumber on", "displayinfo lengthandforceunits on",
        "displayinfo infobox on",      "displayinfo legend on",       "displayinfo modelaxes on",
        "displayinfo originaxes off",  "displayinfo navigationcube on",
    };
    EXPECT_EQ(lines, expected);
    // "Default" shows the defaults and sends nothing.
    mark = Mark();
    Click(dialog, PZDisplayInformationDialog::DefaultButton);
    EXPECT_TRUE(Checked(dialog, PZDisplayInformationDialog::NameCheck));
    EXPECT_FALSE(Checked(dialog, PZDisplayInformationDialog::UserTextCheck));
    EXPECT_FALSE(Checked(dialog, PZDisplayInformationDialog::ModelAxesCheck));
    EXPECT_TRUE(LinesSince(mark).empty());
}

// --- labelling ---

TEST_F(DisplayDialogs, LabelingApplyAndPresets)
{
    record->labels.nodeLabels = true;
    record->labels.elementAxisY = true;
    record->labels.maxLabels = 50;
    record->labels.markerSize = 4;
    QPointer<PZLabelingDialog> member;
    PZLabelingDialog* dialog = Open(member);
    EXPECT_TRUE(Checked(dialog, PZLabelingDialog::ShowMaxRadio));
    EXPECT_EQ(Text(dialog, PZLabelingDialog::MarkerSizeList), "4");
    size_t mark = Mark();
    Click(dialog, PZLabelingDialog::ApplyButton);
    const std::vector<std::string> whole = LinesSince(mark);
    ASSERT_EQ(whole.size(), 12u);
    EXPECT_EQ(whole[0], "label coordsyst X off");
    EXPECT_EQ(whole[1], "label coordsyst Y on");
    EXPECT_EQ(whole[2], "label coordsyst Z off");
    EXPECT_EQ(whole[3], "label nodes on");
    EXPECT_EQ(whole[4], "label elements off");
    EXPECT_EQ(whole[5], "label materials off");
    EXPECT_EQ(whole[6], "label filter on 50");   // with its maximum, so that the line replays it
    EXPECT_EQ(whole[9], "label markersize 4");
    EXPECT_EQ(whole[11], "label resandscanindex off");

    // Each preset sends the whole sequence at once, with its SCANINDEX values.
    const struct
    {
        int button;
        const char* format;
        const char* withResult;
    } presets[] = {
        {PZLabelingDialog::MinStaticPresetButton, "label scanindexformat 0 \"\" 1 \"\" n \"\" 0 \"\"",
         "label resandscanindex on"},
        {PZLabelingDialog::MinComplexPresetButton, "label scanindexformat 0 \"\" 0 \"\" p \"\" 1 \", phase \"",
         "label resandscanindex on"},
        {PZLabelingDialog::DefaultPresetButton,
         "label scanindexformat 1 \"Run \" 1 \", Result case \" a \", \" 1 \", phase \"", "label resandscanindex off"},
    };
    for (const auto& preset : presets)
    {
        mark = Mark();
        Click(dialog, preset.button);
        const std::vector<std::string> lines = LinesSince(mark);
        ASSERT_EQ(lines.size(), 12u) << preset.button;
        EXPECT_EQ(lines[10], preset.format);
        EXPECT_EQ(lines[11], preset.withResult);
    }
}

TEST_F(DisplayDialogs, LabelingElementsAndMarkerSize)
{
    record->labels.materialLabels = true;
    record->labels.markerSize = 0;
    QPointer<PZLabelingDialog> member;
    PZLabelingDialog* dialog = Open(member);
    EXPECT_TRUE(Checked(dialog, PZLabelingDialog::ElementsCheck));
    EXPECT_TRUE(Checked(dialog, PZLabelingDialog::MaterialRadio));
    EXPECT_EQ(Find<QComboBox>(dialog, PZLabelingDialog::MarkerSizeList)->currentIndex(), -1);
    // "Elements" off sends both kinds off although "Material" is still set; size 0 is sent as 0,
    // which its command refuses (so it has no line).
    Click(dialog, PZLabelingDialog::ElementsCheck);
    own.errors.clear();
    size_t mark = Mark();
    Click(dialog, PZLabelingDialog::ApplyButton);
    std::vector<std::string> lines = LinesSince(mark);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[4], "label elements off");
    EXPECT_EQ(lines[5], "label materials off");
    EXPECT_EQ(lines[8], "label backgroundbox on");
    ASSERT_FALSE(own.errors.empty());
    EXPECT_NE(own.errors[0].find("Illegal size: 0."), std::string::npos) << own.errors[0];
    Choose(dialog, PZLabelingDialog::MarkerSizeList, 1);
    // A typed occurrence text that is none of the entries shows everything.
    Find<QComboBox>(dialog, PZLabelingDialog::OccurrenceCombo)->setEditText(QStringLiteral("some"));
    Click(dialog, PZLabelingDialog::ElementsCheck);
    Click(dialog, PZLabelingDialog::ElementIdRadio);
    mark = Mark();
    Click(dialog, PZLabelingDialog::ApplyButton);
    lines = LinesSince(mark);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[4], "label elements on");
    EXPECT_EQ(lines[5], "label materials off");
    EXPECT_EQ(lines[9], "label markersize 2");
    EXPECT_NE(lines[10].find(" a "), std::string::npos) << lines[10];
}

TEST_F(DisplayDialogs, LabelingLift)
{
    record->labelLift = 2.0f;
    QPointer<PZLabelingDialog> member;
    PZLabelingDialog* dialog = Open(member);
    EXPECT_EQ(Text(dialog, PZLabelingDialog::LiftEdit), "2");
    // Without "Auto apply" a notch only changes the field.
    size_t mark = Mark();
    Spin(dialog, PZLabelingDialog::LiftSpinButton, 1);
    EXPECT_EQ(Text(dialog, PZLabelingDialog::LiftEdit), "3");
    EXPECT_TRUE(LinesSince(mark).empty());
    Click(dialog, PZLabelingDialog::AutoApplyCheck);
    Spin(dialog, PZLabelingDialog::LiftSpinButton, -1);
    EXPECT_EQ(Text(dialog, PZLabelingDialog::LiftEdit), "2");
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"display labellift 2"});
    // A bad lift stops the notch with its message.
    Type(dialog, PZLabelingDialog::LiftEdit, "x");
    own.shown.clear();
    mark = Mark();
    Spin(dialog, PZLabelingDialog::LiftSpinButton, 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Please enter a number."});
    EXPECT_TRUE(LinesSince(mark).empty());
}

// --- viewbox ---

TEST_F(DisplayDialogs, ViewboxSendsEvenAfterAFailedExchange)
{
    QPointer<PZViewbox> member;
    PZViewbox* dialog = Open(member);
    const struct
    {
        const char* panBy;
        const char* box;
        const char* line;
    } rows[] = {
        {"700", "Please enter an integer between 0 and 640.", "eye panleft 700"},
        {"abc", "Please enter an integer.", "eye panleft 700"},
        {"20", nullptr, "eye panleft 20"},
    };
    for (const auto& row : rows)
    {
        Type(dialog, PZViewbox::PanByEdit, row.panBy);
        own.shown.clear();
        const size_t mark = Mark();
        Click(dialog, PZViewbox::PanLeftButton);
        EXPECT_EQ(Boxes(), row.box ? std::vector<std::string>{row.box} : std::vector<std::string>{}) << row.panBy;
        EXPECT_EQ(LinesSince(mark), std::vector<std::string>{row.line}) << row.panBy;
    }
}

TEST_F(DisplayDialogs, ViewboxSpinsAndDefaults)
{
    QPointer<PZViewbox> member;
    PZViewbox* dialog = Open(member);
    EXPECT_EQ(Text(dialog, PZViewbox::RotateByEdit), "10");
    EXPECT_EQ(Text(dialog, PZViewbox::ZoomToEdit), "0.85");
    const struct
    {
        int edit, spin;
        const char* before;
        int delta;
        const char* after;
    } spins[] = {
        {PZViewbox::RotateByEdit, PZViewbox::RotateBySpinButton, "360", 1, "360"},
        {PZViewbox::RotateByEdit, PZViewbox::RotateBySpinButton, "0", -1, "0"},
        {PZViewbox::RotateByEdit, PZViewbox::RotateBySpinButton, "3", -1, "0"},
        {PZViewbox::RotateByEdit, PZViewbox::RotateBySpinButton, "10", 1, "15"},
        {PZViewbox::PanByEdit, PZViewbox::PanBySpinButton, "640", 1, "640"},
        {PZViewbox::PanToXEdit, PZViewbox::PanToXSpinButton, "-2000", -1, "-2000"},
        {PZViewbox::ZoomByEdit, PZViewbox::ZoomBySpinButton, "1.5", 1, "1.6"},
        {PZViewbox::ZoomByEdit, PZViewbox::ZoomBySpinButton, "1", -1, "1"},
    };
    for (const auto& row : spins)
    {
        Type(dialog, row.edit, row.before);
        Spin(dialog, row.spin, row.delta);
        EXPECT_EQ(Text(dialog, row.edit), row.after) << row.edit << " " << row.before;
    }
    Type(dialog, PZViewbox::ZoomToEdit, "3");
    Type(dialog, PZViewbox::PanToXEdit, "40");
    size_t mark = Mark();
    Click(dialog, PZViewbox::ZoomDefaultButton);
    Click(dialog, PZViewbox::PanDefaultButton);
    EXPECT_EQ(Text(dialog, PZViewbox::ZoomToEdit), "0.85");
    EXPECT_EQ(Text(dialog, PZViewbox::PanToXEdit), "0");
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"eye zoomdefault ", "eye pandefault "}));
    // Enter does nothing.
    mark = Mark();
    Key(dialog, Qt::Key_Return);
    EXPECT_TRUE(LinesSince(mark).empty());
    EXPECT_TRUE(dialog->isVisible());
}

// --- deformation scaling ---

TEST_F(DisplayDialogs, DeformationScaling)
{
    record->automaticDeformationScale = true;
    record->automaticScaleFraction = 0.1f;
    record->deformationScale = 0.0f;
    QPointer<PZScaleDeformationsDialog> member;
    PZScaleDeformationsDialog* dialog = Open(member);
    EXPECT_TRUE(Checked(dialog, PZScaleDeformationsDialog::AutomaticCheck));
    EXPECT_EQ(Text(dialog, PZScaleDeformationsDialog::FractionEdit), "0.1");
    // The unused absolute factor of 0 is refused all the same.
    size_t mark = Mark();
    Click(dialog, PZScaleDeformationsDialog::ApplyButton);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Please enter a number between 1e-20 and 1e+20."});
    EXPECT_TRUE(LinesSince(mark).empty());
    Type(dialog, PZScaleDeformationsDialog::FactorEdit, "2");
    mark = Mark();
    Click(dialog, PZScaleDeformationsDialog::ApplyButton);
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"model scaledeformations 0.1 auto"});
    Click(dialog, PZScaleDeformationsDialog::AutomaticCheck);
    mark = Mark();
    Click(dialog, PZScaleDeformationsDialog::ApplyButton);
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"model scaledeformations 2"});
}

// --- part attributes ---

TEST_F(DisplayDialogs, PartAttributesListAndSelection)
{
    record->SetMesh(true, 1, 1);
    QPointer<HYPartAttributesDlg> member;
    HYPartAttributesDlg* dialog = Open(member);
    auto* list = Find<QListWidget>(dialog, HYPartAttributesDlg::PartsList);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text().toStdString(), "Hurba 3");
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_EQ(State(dialog, HYPartAttributesDlg::MeshCheck), Qt::Unchecked);
    // Two parts that differ in mesh show it in the third state.
    list->item(1)->setSelected(true);
    EXPECT_EQ(State(dialog, HYPartAttributesDlg::MeshCheck), Qt::PartiallyChecked);
    EXPECT_EQ(State(dialog, HYPartAttributesDlg::VisibleCheck), Qt::Checked);
    // The selection is kept over an activation while the part count stays.
    Activate(dialog);
    EXPECT_TRUE(list->item(1)->isSelected());
    // A changed part count selects the first part only.
    ASSERT_TRUE(frameSet->SetNumPartAttributes(4));
    record->ResizePartArrays(4);
    Activate(dialog);
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_TRUE(list->item(0)->isSelected());
    // A click on the third state goes to checked, then unchecked, never back.
    list->item(1)->setSelected(true);
    Click(dialog, HYPartAttributesDlg::MeshCheck);
    EXPECT_EQ(State(dialog, HYPartAttributesDlg::MeshCheck), Qt::Checked);
    Click(dialog, HYPartAttributesDlg::MeshCheck);
    EXPECT_EQ(State(dialog, HYPartAttributesDlg::MeshCheck), Qt::Unchecked);
    Click(dialog, HYPartAttributesDlg::MeshCheck);
    EXPECT_EQ(State(dialog, HYPartAttributesDlg::MeshCheck), Qt::Checked);
    // Nothing selected: colour is refused with its message.
    list->clearSelection();
    own.shown.clear();
    Click(dialog, HYPartAttributesDlg::ColourButton);
    ASSERT_EQ(own.shown.size(), 1u);
    EXPECT_EQ(own.shown[0].text, "Please select part(s) to set color for");
    EXPECT_EQ(own.shown[0].caption, "No parts selected");
    EXPECT_EQ(own.colourAsks, 0);
}

TEST_F(DisplayDialogs, PartAttributesApply)
{
    record->SetMesh(true, 1, 1);
    QPointer<HYPartAttributesDlg> member;
    HYPartAttributesDlg* dialog = Open(member);
    auto* list = Find<QListWidget>(dialog, HYPartAttributesDlg::PartsList);
    list->selectAll();
    ASSERT_EQ(State(dialog, HYPartAttributesDlg::MeshCheck), Qt::PartiallyChecked);
    // "Lines" disables "Smooth", whose state is sent all the same.
    Click(dialog, HYPartAttributesDlg::LinesRadio);
    EXPECT_FALSE(Find<QCheckBox>(dialog, HYPartAttributesDlg::SmoothCheck)->isEnabled());
    own.infos.clear();
    own.errors.clear();
    own.calls.clear();
    const size_t mark = Mark();
    Click(dialog, HYPartAttributesDlg::ApplyButton);
    const std::vector<std::string> lines = LinesSince(mark);
    // Per part in list order, mesh (third state) left out.
    std::vector<std::string> expected;
    for (int p = 1; p <= 3; ++p)
    {
        const std::string range = " " + std::to_string(p) + " " + std::to_string(p);
        for (const std::string& line :
             {"display model ON" + range, "display lines" + range, "display smooth OFF" + range,
              "model undeformed" + range, "result contours off" + range, "result vectors off" + range,
              "display outlinemesh OFF" + range, "display expanded ON" + range, "display transparent OFF" + range})
            expected.push_back(line);
    }
    EXPECT_EQ(lines, expected);
    // Message output was off for the batch: one line of its own, the redrawing resumed.
    EXPECT_EQ(own.infos, std::vector<std::string>{"Part attributes updated"});
    EXPECT_TRUE(own.messageOutput);
    EXPECT_EQ(own.calls, (std::vector<std::string>{"redraw off", "redraw on", "InvalidateViewport 0"}));
    EXPECT_TRUE(manager->GetDisplayState().IsAutoApply());
    EXPECT_TRUE(record->GetMesh(1));
    EXPECT_FALSE(record->GetMesh(0));
    EXPECT_EQ(record->GetDrawStyle(-1), 1);
}

TEST_F(DisplayDialogs, PartAttributesBatchShowsErrorsAndAlpha)
{
    QPointer<HYPartAttributesDlg> member;
    HYPartAttributesDlg* dialog = Open(member);
    // The display commands fail without an active library view: their errors show while the
    // batch keeps every information line back but its own.
    ASSERT_TRUE(views->SetActiveView(-1, false));
    own.errors.clear();
    own.infos.clear();
    size_t mark = Mark();
    Click(dialog, HYPartAttributesDlg::ApplyButton);
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"model undeformed 1 1", "result contours off 1 1",
                                                          "result vectors off 1 1"}));
    // Visible, the surface style, smooth, mesh, outline mesh, expanded and transparent.
    EXPECT_EQ(own.errors.size(), 7u);
    EXPECT_EQ(own.infos, std::vector<std::string>{"Part attributes updated"});
    ASSERT_TRUE(views->SetActiveViewByID(1, false));

    // The alpha is the integer at the start of its text, else 0.
    Click(dialog, HYPartAttributesDlg::TransparentCheck);
    const struct
    {
        const char* text;
        const char* line;
    } alphas[] = {{"12abc", "display alpha 12 1 1"}, {"abc", "display alpha 0 1 1"}, {" 40", "display alpha 40 1 1"}};
    for (const auto& alpha : alphas)
    {
        Type(dialog, HYPartAttributesDlg::AlphaEdit, alpha.text);
        mark = Mark();
        Click(dialog, HYPartAttributesDlg::ApplyButton);
        const std::vector<std::string> lines = LinesSince(mark);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], "display transparent ON 1 1") << alpha.text;
        EXPECT_EQ(lines.back(), alpha.line);
    }
}

TEST_F(DisplayDialogs, PartColour)
{
    QPointer<HYPartAttributesDlg> member;
    HYPartAttributesDlg* dialog = Open(member);
    Find<QListWidget>(dialog, HYPartAttributesDlg::PartsList)->selectAll();
    own.colours.push_back({9, 8, 7});
    const size_t mark = Mark();
    Click(dialog, HYPartAttributesDlg::ColourButton);
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"display color 9 8 7 1 1", "display color 9 8 7 2 2",
                                                          "display color 9 8 7 3 3"}));
}

// --- cutting planes ---

TEST_F(DisplayDialogs, CuttingPlanesPositions)
{
    PZBoundingBox box;
    box.min = PZVector(0.0f, 5.0f, -1.0f);
    box.max = PZVector(99.0f, 5.0f, 1.0f);
    frameSet->SetUserBoundingBox(box);
    QPointer<PZCuttingPlanesDialog> member;
    PZCuttingPlanesDialog* dialog = Open(member);
    EXPECT_EQ(Find<QListWidget>(dialog, PZCuttingPlanesDialog::PlanesList)->count(), 0);
    EXPECT_TRUE(Checked(dialog, PZCuttingPlanesDialog::AutoApplyCheck));
    size_t mark = Mark();
    Click(dialog, PZCuttingPlanesDialog::AddPlaneButton);
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"section add 0", "section define 0 49.5 5 0 0 0 1"}));
    // The flat y axis sits at 50; x moves by one unit a position.
    EXPECT_EQ(Find<PZSlider>(dialog, PZCuttingPlanesDialog::YSlider)->value(), 50);
    EXPECT_EQ(Find<PZSlider>(dialog, PZCuttingPlanesDialog::XSlider)->value(), 50);
    // With "Auto apply" every move is one definition; the flat axis keeps the box's value.
    mark = Mark();
    Spin(dialog, PZCuttingPlanesDialog::XSpinButton, 1);
    Spin(dialog, PZCuttingPlanesDialog::YSpinButton, 1);
    auto* y = Find<PZSlider>(dialog, PZCuttingPlanesDialog::YSlider);
    y->setFocus();
    QTest::keyClick(y, Qt::Key_Right);
    EXPECT_EQ(y->value(), 52);
    const std::string line = "section define 0 50 5 0 0 0 1";
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{line, line, line}));
    // Two numbers in the normal: the third is 0.
    Find<QLineEdit>(dialog, PZCuttingPlanesDialog::NormalEdit)->setText(QStringLiteral("1 0"));
    mark = Mark();
    Click(dialog, PZCuttingPlanesDialog::ApplyButton);
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"section define 0 50 5 0 1 0 0"});
}

// A point typed and applied with Return moves its slider as well as the plane, and is applied
// once: leaving the edit for "Close" (or anything else) afterwards applies nothing more.
TEST_F(DisplayDialogs, CuttingPlanesTypedPointIsAppliedOnceAndMovesItsSlider)
{
    PZBoundingBox box;
    box.min = PZVector(0.0f, 5.0f, -1.0f);
    box.max = PZVector(99.0f, 5.0f, 1.0f);
    frameSet->SetUserBoundingBox(box);
    QPointer<PZCuttingPlanesDialog> member;
    PZCuttingPlanesDialog* dialog = Open(member);
    // Focus moves between the edits only in the active window.
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    Click(dialog, PZCuttingPlanesDialog::AddPlaneButton);
    const struct
    {
        int edit, slider;
        const char* typed;
        const char* line;
        int position;
    } kCases[] = {
        {PZCuttingPlanesDialog::XEdit, PZCuttingPlanesDialog::XSlider, "20", "section define 0 20 5 0 0 0 1", 21},
        {PZCuttingPlanesDialog::ZEdit, PZCuttingPlanesDialog::ZSlider, "0.5", "section define 0 20 5 0.5 0 0 1", 75},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.typed);
        const size_t mark = Mark();
        Type(dialog, c.edit, c.typed);
        Key(dialog, Qt::Key_Return);
        EXPECT_EQ(LinesSince(mark), std::vector<std::string>{c.line});
        EXPECT_EQ(Find<PZSlider>(dialog, c.slider)->value(), c.position);
        Find<QWidget>(dialog, PZCuttingPlanesDialog::NormalEdit)->setFocus();
        EXPECT_EQ(LinesSince(mark), std::vector<std::string>{c.line});
    }
    const size_t mark = Mark();
    Find<QWidget>(dialog, PZCuttingPlanesDialog::XEdit)->setFocus();
    Click(dialog, PZCuttingPlanesDialog::CloseButton);
    Settle();
    EXPECT_TRUE(LinesSince(mark).empty());
}

TEST_F(DisplayDialogs, CuttingPlanesListAndIds)
{
    PZBoundingBox box;
    box.min = PZVector(0.0f, 0.0f, 0.0f);
    box.max = PZVector(1.0f, 1.0f, 1.0f);
    frameSet->SetUserBoundingBox(box);
    QPointer<PZCuttingPlanesDialog> member;
    PZCuttingPlanesDialog* dialog = Open(member);
    auto* list = Find<QListWidget>(dialog, PZCuttingPlanesDialog::PlanesList);
    for (int i = 0; i < 3; ++i)
        Click(dialog, PZCuttingPlanesDialog::AddPlaneButton);
    ASSERT_EQ(list->count(), 3);
    // "Del" of the last entry selects the new last one.
    EXPECT_EQ(list->currentRow(), 2);
    size_t mark = Mark();
    Click(dialog, PZCuttingPlanesDialog::DeletePlaneButton);
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"section delete 2"});
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 1);
    // "Clear" then "Add": the IDs go on from the last one handed out.
    mark = Mark();
    Click(dialog, PZCuttingPlanesDialog::ClearPlanesButton);
    Click(dialog, PZCuttingPlanesDialog::AddPlaneButton);
    const std::vector<std::string> lines = LinesSince(mark);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "section delete all");
    EXPECT_EQ(lines[1], "section add 3");
    EXPECT_TRUE(Find<QWidget>(dialog, PZCuttingPlanesDialog::DeletePlaneButton)->isEnabled());
    // Typed planes show after the next activation, named by position.
    const float point[3] = {0.5f, 0.5f, 0.5f};
    const float normal[3] = {1.0f, 0.0f, 0.0f};
    ASSERT_EQ(session.section.SectionDefine(7, point, normal), 0);
    Activate(dialog);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text().toStdString(), "Plane 2");
    mark = Mark();
    Click(dialog, PZCuttingPlanesDialog::AddPlaneButton);
    ASSERT_FALSE(LinesSince(mark).empty());
    EXPECT_EQ(LinesSince(mark)[0], "section add 8");
    // "Hide plane" of the selected plane.
    mark = Mark();
    Click(dialog, PZCuttingPlanesDialog::HidePlaneCheck);
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"section hide 8"});
}

TEST_F(DisplayDialogs, CuttingPlanesWithoutAModel)
{
    ASSERT_TRUE(views->GetViewByID(1)->RemoveFrameSetByID(1));
    QPointer<PZCuttingPlanesDialog> member;
    PZCuttingPlanesDialog* dialog = Open(member);
    const size_t mark = Mark();
    Click(dialog, PZCuttingPlanesDialog::AddPlaneButton);
    EXPECT_EQ(Find<QListWidget>(dialog, PZCuttingPlanesDialog::PlanesList)->count(), 0);
    EXPECT_TRUE(LinesSince(mark).empty());
}
