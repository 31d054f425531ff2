// A page of the "Result settings" window: a child dialog without caption inside the window's
// tabs. The window hands it the active viewport's view before every refresh, refreshes it on
// opening and on every activation, and applies it when its tab is the active one. Enter and
// Escape typed in a page go on to the window (its "Apply" and close), since a page has no
// buttons of its own for them. The page reads the viewport's record from the display state of the
// window's database manager.
#pragma once

#include "postprocessor/dialogs/DatabaseManagerSource.h"
#include "postprocessor/dialogs/PZDialog.h"

class PZView;
class QAbstractButton;

class PZResultSettingsPage : public PZDialog
{
    Q_OBJECT

public:
    PZResultSettingsPage(int templateId, QWidget* parent, DatabaseManagerSource managers);

    void SetView(PZView* view) { m_view = view; }
    PZView* GetView() const { return m_view; }

    // Fills the controls from the viewport's record.
    virtual void Refresh() = 0;
    // Issues the page's commands.
    virtual void Apply() = 0;

protected:
    // The document's manager now, and its display state's record of the active viewport; null
    // without them.
    PZYarroDatabaseManager* Manager() const { return CurrentManager(m_managers); }
    PZYarroViewAttributes* ActiveViewAttributes() const { return CurrentViewAttributes(m_managers); }
    void keyPressEvent(QKeyEvent* event) override;
    // Checks or clears a radio button without its group's exclusivity getting in the way, so a
    // whole group can be cleared.
    void SetRadio(int id, bool checked);
    bool IsChecked(int id) const;
    // "%g" of the value in the "C" notation.
    static PZString Format(double value);

private:
    DatabaseManagerSource m_managers;
    PZView* m_view = nullptr;
};
