// The set dialogs and the modal pickers on Qt's off-screen platform, worked as a person works
// them: items chosen, boxes ticked, numbers typed, buttons clicked.
#include "tests/postprocessor/dialogs/dialog_fixture.h"

#include "postprocessor/dialogs/HYModalPickers.h"
#include "postprocessor/dialogs/HYSetDialogs.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

namespace
{

class SetDialogs : public DialogTest
{
};

TEST(ApplyButtons, EnabledOnlyForOneIntegerWordWithAModel)
{
    const struct
    {
        const char* element;
        bool model, on;
    } cases[] = {{"", true, false},     {"12.5", true, false}, {"1 2", true, false}, {"12", false, false},
                 {"1E3", true, true},   {" 7 ", true, true},   {"x1", true, false},  {"-3", true, true}};
    for (const auto& c : cases)
    {
        const PZApplyButtonStates states = ComputeApplyButtons(c.model, PZString(c.element), PZString(c.element),
                                                               PZString(c.element));
        EXPECT_EQ(states.element, c.on) << '"' << c.element << '"';
        EXPECT_EQ(states.range, c.on) << '"' << c.element << '"';
    }
    // The range needs both ends.
    EXPECT_FALSE(ComputeApplyButtons(true, PZString("1"), PZString("10"), PZString("")).range);
    EXPECT_TRUE(ComputeApplyButtons(true, PZString(""), PZString("10"), PZString("20")).range);
}

TEST(ApplyButtons, OperationCodesAndRadioOrder)
{
    // Codes 0 union, 1 intersect, 2 subtract; radios Union, Subtract, Intersect.
    const int radios[3] = {0, 2, 1};
    for (int code = 0; code < 3; ++code)
    {
        EXPECT_EQ(RadioIndexForOperation(code, 0), radios[code]);
        EXPECT_EQ(OperationForRadioIndex(radios[code]), code);
    }
    EXPECT_EQ(RadioIndexForOperation(7, 2), 2);
    EXPECT_EQ(OperationForRadioIndex(-1), 0);
}

TEST_F(SetDialogs, ListPickers)
{
    // One item: no items and OK give -1; the second item chosen gives 1; Cancel -1.
    const struct
    {
        std::vector<std::string> items;
        int choose, button, expected;
    } single[] = {{{}, -1, HYModalList::OkButton, -1},
                  {{"a", "b"}, 1, HYModalList::OkButton, 1},
                  {{"a", "b"}, 1, HYModalList::CancelButton, -1}};
    for (const auto& c : single)
    {
        HYModalList dialog;
        for (const std::string& item : c.items)
            dialog.m_items.AddGrow(item.c_str());
        const int choose = c.choose, button = c.button;
        WhenModalShows([choose, button](QWidget* modal) {
            auto* list = modal->findChild<QComboBox*>(QString::number(HYModalList::ItemList));
            if (choose >= 0)
                list->setCurrentIndex(choose);
            modal->findChild<QAbstractButton*>(QString::number(button))->click();
        });
        dialog.DoModal();
        EXPECT_EQ(dialog.m_chosen, c.expected);
    }

    // Several items: the first and the third selected give 0 and 2; OK with none keeps the empty
    // choice.
    for (bool select : {true, false})
    {
        HYModalListBoxDlg dialog;
        for (const char* item : {"one", "two", "three"})
            dialog.m_items.AddGrow(item);
        WhenModalShows([select](QWidget* modal) {
            auto* list = modal->findChild<QListWidget*>(QString::number(HYModalListBoxDlg::ItemsList));
            if (select)
            {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                  list->visualItemRect(list->item(2)).center());
            }
            modal->findChild<QAbstractButton*>(QString::number(HYModalListBoxDlg::OkButton))->click();
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        ASSERT_EQ(dialog.m_chosen.GetCount(), select ? 2 : 0);
        if (select)
        {
            EXPECT_EQ(dialog.m_chosen[0], 0);
            EXPECT_EQ(dialog.m_chosen[1], 2);
        }
    }
}

TEST_F(SetDialogs, RangeDialog)
{
    HYModalFloatRangeDlg dialog(true);
    std::string greyed, kept;
    bool disabled = false, enabledAgain = false;
    WhenModalShows([&](QWidget* modal) {
        auto* range = static_cast<PZDialog*>(modal);
        Type(range, HYModalFloatRangeDlg::MaximumEdit, "17");
        Click(range, HYModalFloatRangeDlg::MaximumCheck);
        disabled = !Find<QLineEdit>(range, HYModalFloatRangeDlg::MaximumEdit)->isEnabled();
        greyed = Text(range, HYModalFloatRangeDlg::MaximumEdit);
        Click(range, HYModalFloatRangeDlg::MaximumCheck);
        enabledAgain = Find<QLineEdit>(range, HYModalFloatRangeDlg::MaximumEdit)->isEnabled();
        kept = Text(range, HYModalFloatRangeDlg::MaximumEdit);
        // Not a number: the message, and the dialog stays open.
        Type(range, HYModalFloatRangeDlg::MinimumEdit, "abc");
        Click(range, HYModalFloatRangeDlg::OkButton);
        EXPECT_TRUE(range->isVisible());
        Type(range, HYModalFloatRangeDlg::MinimumEdit, "25");
        Type(range, HYModalFloatRangeDlg::MaximumEdit, "-4");
        Click(range, HYModalFloatRangeDlg::OkButton);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(greyed, "0");
    EXPECT_TRUE(enabledAgain);
    EXPECT_EQ(kept, "0");
    ASSERT_FALSE(link.shown.empty());
    EXPECT_EQ(link.shown[0].text, "Please enter a number.");
    // A minimum above the maximum is the command's concern.
    EXPECT_FLOAT_EQ(dialog.m_minimum, 25.0f);
    EXPECT_FLOAT_EQ(dialog.m_maximum, -4.0f);
    EXPECT_TRUE(dialog.m_maximumEnabled);

    // Without check boxes they are hidden; Cancel keeps the members.
    HYModalFloatRangeDlg thickness(false);
    thickness.m_minimum = 3.0f;
    WhenModalShows([](QWidget* modal) {
        auto* range = static_cast<PZDialog*>(modal);
        EXPECT_FALSE(range->FindControl(HYModalFloatRangeDlg::MaximumCheck)->isVisible());
        Type(range, HYModalFloatRangeDlg::MinimumEdit, "9");
        Click(range, HYModalFloatRangeDlg::CancelButton);
    });
    EXPECT_EQ(thickness.DoModal(), 2);
    EXPECT_FLOAT_EQ(thickness.m_minimum, 3.0f);
}

TEST_F(SetDialogs, CoordinateRangesAndSetName)
{
    HYModalCoordinateRangesDlg ranges;
    ranges.m_xMin = -1.5f;
    ranges.m_zMax = 8.0f;
    std::string shownX, shownZ;
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = static_cast<PZDialog*>(modal);
        shownX = Text(dialog, HYModalCoordinateRangesDlg::XMinimumEdit);
        shownZ = Text(dialog, HYModalCoordinateRangesDlg::ZMaximumEdit);
        Type(dialog, HYModalCoordinateRangesDlg::YMaximumEdit, "2.5");
        Click(dialog, HYModalCoordinateRangesDlg::OkButton);
    });
    EXPECT_EQ(ranges.DoModal(), 1);
    EXPECT_EQ(shownX, "-1.5");
    EXPECT_EQ(shownZ, "8");
    EXPECT_FLOAT_EQ(ranges.m_yMax, 2.5f);
    EXPECT_FLOAT_EQ(ranges.m_xMin, -1.5f);

    PZSetNameDialog name;
    name.m_name = "Deck";
    WhenModalShows([](QWidget* modal) {
        auto* dialog = static_cast<PZDialog*>(modal);
        EXPECT_EQ(modal->windowTitle(), "Name and description of set");
        EXPECT_EQ(Text(dialog, PZSetNameDialog::NameEdit), "Deck");
        Type(dialog, PZSetNameDialog::NameEdit, "");
        Type(dialog, PZSetNameDialog::DescriptionEdit, "upper plates");
        Click(dialog, PZSetNameDialog::OkButton);
    });
    EXPECT_EQ(name.DoModal(), 1);
    // The dialog checks nothing: an empty name goes on as typed.
    EXPECT_TRUE(name.m_name.IsEmpty());
    EXPECT_EQ(std::string(~name.m_description), "upper plates");
}

TEST_F(SetDialogs, ElementDialogWithoutModels)
{
    HYElementSetOperationDialog dialog;
    dialog.SetOperation(2);
    bool subtract = false, elementOn = true, rangeOn = true;
    WhenModalShows([&](QWidget* modal) {
        auto* d = static_cast<PZDialog*>(modal);
        subtract = Find<QAbstractButton>(d, HYElementSetOperationDialog::SubtractRadio)->isChecked();
        Type(d, HYElementSetOperationDialog::ElementEdit, "12");
        Type(d, HYElementSetOperationDialog::RangeStartEdit, "1");
        Type(d, HYElementSetOperationDialog::RangeEndEdit, "4");
        elementOn = Find<QPushButton>(d, HYElementSetOperationDialog::ApplyElementButton)->isEnabled();
        rangeOn = Find<QPushButton>(d, HYElementSetOperationDialog::ApplyRangeButton)->isEnabled();
        Click(d, HYElementSetOperationDialog::CloseButton);
    });
    dialog.DoModal(manager.get());
    EXPECT_TRUE(subtract);
    EXPECT_FALSE(elementOn);
    EXPECT_FALSE(rangeOn);
}

} // namespace
