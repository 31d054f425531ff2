// Four small modal dialogs that ask for one item of a list, several items of a list, a value
// range, or ranges of the three coordinates. They know nothing of sets or models: the caller
// fills the members before DoModal and reads them after "OK"; "Cancel" leaves them as they were.
// Numbers go through the dialogs' data exchange ("C" notation; text that is no number keeps the
// dialog open with its message).
#pragma once

#include "postprocessor/dialogs/PZDialog.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOStringArray.h"

// "Select list item": one item of a drop-down list.
class HYModalList : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        PromptLabel = 1211,
        ItemList = 1212,
    };

    explicit HYModalList(QWidget* owner = nullptr);
    int DoModal();

    PZStringArray m_items;
    // The chosen position, -1 for none (also after "OK" on an empty list).
    int m_chosen = -1;

private:
    void OnOK();
};

// "Select one or more items": several items of a list with extended selection.
class HYModalListBoxDlg : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ItemsList = 1120,
    };

    explicit HYModalListBoxDlg(QWidget* owner = nullptr);
    int DoModal();

    PZStringArray m_items;
    // The chosen positions in ascending order; "OK" with nothing selected keeps them.
    PZIntArray m_chosen;

private:
    void OnOK();
};

// "Specify range": a minimum and a maximum; with check boxes, each bound may be switched off.
class HYModalFloatRangeDlg : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        MaximumEdit = 1292,
        MaximumCheck = 1018,
        MinimumEdit = 1291,
        MinimumCheck = 1019,
    };

    HYModalFloatRangeDlg(bool showCheckBoxes, QWidget* owner = nullptr);
    int DoModal();

    float m_minimum = 0.0f;
    float m_maximum = 0.0f;
    bool m_maximumEnabled = true;
    bool m_minimumEnabled = true;

private:
    void OnOK();
    // A cleared box greys its edit and shows "0" there; a ticked one enables it again.
    void OnEnable(int checkId, int editId);
    void Exchange(bool save, bool& ok);

    bool m_showCheckBoxes;
};

// "Specify coordinate ranges": minimum and maximum of x, y and z.
class HYModalCoordinateRangesDlg : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        XMinimumEdit = 1297,
        XMaximumEdit = 1298,
        YMinimumEdit = 1293,
        YMaximumEdit = 1294,
        ZMinimumEdit = 1295,
        ZMaximumEdit = 1296,
    };

    explicit HYModalCoordinateRangesDlg(QWidget* owner = nullptr);
    int DoModal();

    float m_xMin = 0.0f, m_yMin = 0.0f, m_zMin = 0.0f;
    float m_xMax = 0.0f, m_yMax = 0.0f, m_zMax = 0.0f;

private:
    void OnOK();
    bool Exchange(bool save);
};
