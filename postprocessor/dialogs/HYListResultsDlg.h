// "List results data": the modeless dialog that shows the listing of the active viewport's
// result in a fixed-pitch text box, lists again with its three options ("Reload", and on each
// activation once a listing was shown), saves a listing file through "result save" and sends
// the plain listing (no option checked) to the report builder through "rep addtable".
#pragma once

#include "API/core/PZOString.h"
#include "postprocessor/dialogs/PZModelessDialog.h"

class PZListingTextView;

class HYListResultsDlg : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        AllResultCasesCheck = 1018,
        AllComponentsCheck = 1019,
        CoordinatesCheck = 1020,
        CaptureButton = 1259,
        SaveButton = 1256,
        ReloadButton = 1300,
        CloseButton = 8,
        ListingText = 1257,
    };

    // managers: the document's current database manager, asked at each use.
    HYListResultsDlg(QWidget* owner, DatabaseManagerSource managers);

    // Sets the check boxes: coordinates 1020, all components 1019, all result cases 1018.
    void SetOptions(bool coordinates, bool allComponents, bool allResultCases);
    // Replaces the box's text and scrolls back to the first line.
    bool ShowText(const PZString& text);
    // Lists with the check boxes and shows the listing (empty when nothing could be listed).
    void Reload();

    PZListingTextView* GetTextView() const { return m_text; }

protected:
    void Refresh() override;

private:
    void SaveToFile();
    void Capture();
    void UpdateCapture();
    bool Checked(int id) const;

    PZListingTextView* m_text = nullptr;
    bool m_listingShown = false;
};
