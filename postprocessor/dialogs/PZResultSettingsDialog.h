// "Result settings": the modeless window in which the user sets how results are drawn in the
// active viewport, on four tabbed pages ("Contours", "Vectors", "Transformations", "Misc"), each
// showing the viewport's settings. "Apply" applies the page on the active tab only, through the
// result commands, so every change is journalled; the other pages keep their unapplied edits in
// their controls until the window is activated again, when every page is refreshed.
#pragma once

#include "postprocessor/dialogs/PZModelessDialog.h"

class PZContourSettingsDialog;
class PZMiscResultSettingsDialog;
class PZResTransformDlg;
class PZVectorSettingsDialog;
class QTabWidget;

class PZResultSettingsDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ApplyButton = 3,
        CloseButton = 2,
        TabWindow = 59648,
    };

    // managers: the document's current database manager, asked at each use.
    PZResultSettingsDialog(QWidget* owner, DatabaseManagerSource managers);

    bool Create() override;

    // Null when the window was made without an active view (it then has no tabs).
    QTabWidget* GetTabs() const { return m_tabs; }
    PZContourSettingsDialog* GetContourPage() const { return m_contour; }
    PZVectorSettingsDialog* GetVectorPage() const { return m_vector; }
    PZResTransformDlg* GetTransformPage() const { return m_transform; }
    PZMiscResultSettingsDialog* GetMiscPage() const { return m_misc; }

protected:
    void Refresh() override;

private:
    void RefreshPages();
    void Apply();

    QTabWidget* m_tabs = nullptr;
    PZContourSettingsDialog* m_contour = nullptr;
    PZVectorSettingsDialog* m_vector = nullptr;
    PZResTransformDlg* m_transform = nullptr;
    PZMiscResultSettingsDialog* m_misc = nullptr;
    bool m_initialised = false;
};
