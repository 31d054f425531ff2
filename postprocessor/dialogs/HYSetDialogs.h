// The two small dialogs of set work. The set-name dialog asks for a new name and description of
// the current set; the element set operation dialog combines single elements or element ranges
// of a first-level model with the current set. Neither changes a set itself: each issues the
// set command, so the change is journalled and a replay gives the same set.
#pragma once

#include "postprocessor/dialogs/PZDialog.h"

class PZYarroDatabaseManager;

// "Name and description of set": the caller fills both texts and issues "set name" on OK.
class PZSetNameDialog : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        NameEdit = 1032,
        DescriptionEdit = 1017,
    };

    explicit PZSetNameDialog(QWidget* owner = nullptr);
    int DoModal();

    PZString m_name;
    PZString m_description;

private:
    void OnOK();
};

// Whether an edit's text is one integer word: trimmed, numeric (no D exponents), one word
// without a decimal point. "1E3" passes: it is numeric and has no decimal point.
bool IsOneIntegerWord(const PZString& text);
// Which "Apply" buttons may act: the element one with a model and one integer word, the range
// one with a model and both ends one integer word each.
struct PZApplyButtonStates
{
    bool element = false;
    bool range = false;
};
PZApplyButtonStates ComputeApplyButtons(bool modelSelected, const PZString& element, const PZString& rangeStart,
                                        const PZString& rangeEnd);
// The set commands' operation code (0 union, 1 intersect, 2 subtract) and the radio buttons'
// order ("Union", "Subtract", "Intersect"). An unknown code keeps the current index.
int RadioIndexForOperation(int operation, int currentIndex);
int OperationForRadioIndex(int index);

// "Union with, subtract by, or intersect with elements": stays open after each "Apply" so that
// several elements or ranges can be combined before "Close".
class HYElementSetOperationDialog : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        CloseButton = 2,
        ModelsList = 1031,
        UnionRadio = 1004,
        SubtractRadio = 1005,
        IntersectRadio = 1006,
        ElementEdit = 1285,
        RangeStartEdit = 1286,
        RangeEndEdit = 1149,
        ApplyElementButton = 5,
        ApplyRangeButton = 6,
    };

    explicit HYElementSetOperationDialog(QWidget* owner = nullptr);

    void SetOperation(int operation);
    int GetOperation() const;

    // Fills the models list with the manager's first-level models, sorted (none without a
    // manager), and selects the first, then runs.
    int DoModal(const PZYarroDatabaseManager* manager);
    void UpdateApplyButtons();

private:
    void FillModels(const PZYarroDatabaseManager* manager);
    void ApplyElement();
    void ApplyRange();
    void Issue(const PZString& idText);
    PZString Trimmed(int id) const;

    int m_operationIndex = 0;
};
