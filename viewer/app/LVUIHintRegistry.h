// Branding of the viewer: the hint objects that describe an edition and the registry that holds
// them. A media hint gives texts, pictures, the help page, the settings names and the navigation
// cube's faces; an input hint maps mouse buttons and keyboard modifiers to mouse actions (a
// navigation profile); an application hint switches features. Every hint object is a static
// singleton that registers itself under an edition ID while static objects are constructed; the
// lookups answer the hints of this build's edition (1008), the input hint of the navigation
// profile the user or a file chose when one is set. Cost: three small maps.
#pragma once

#include "API/core/PZOString.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <map>

class PZNavigationCube;
class QCoreApplication;
class QInputEvent;
class QMouseEvent;

// The mouse actions of the views.
enum LVUIMouseActionType
{
    LV_MA_ZOOM = 0,            // walk in views that walk
    LV_MA_ROTATE = 1,
    LV_MA_PAN = 2,
    LV_MA_SELECT = 3,          // the kind chosen on the selection panel
    LV_MA_ZOOM_BOX = 4,
    LV_MA_PICK = 5,
    LV_MA_NO_OPERATION = 6,    // sets the cursor only
    LV_MA_ROTATION_POINT = 7,
    LV_MA_SELECT_PART = 8,
    LV_MA_SELECT_NODE = 9,
    LV_MA_SELECT_ELEMENT = 10,
    LV_MA_DISTANCE_FIRST = 11,
    LV_MA_DISTANCE_SECOND = 12,
    LV_MA_PICK_2 = 13,
    LV_MA_NO_OPERATION_2 = 14, // sets the cursor only
    LV_MA_NONE = 15,
};

// What a press starts (first), and the codes the view keeps for the rest of the gesture.
struct LVUIMouseActions
{
    int first = LV_MA_NONE;
    int second = LV_MA_NONE;
    int third = LV_MA_NONE;

    LVUIMouseActions() = default;
    LVUIMouseActions(int a, int b, int c) : first(a), second(b), third(c) {}
    bool operator==(const LVUIMouseActions& other) const = default;
    // The second step of a distance measurement follows its first; everything else ends.
    LVUIMouseActions nextAfterFinished() const;
};

class LVUIMediaHint
{
public:
    explicit LVUIMediaHint(int id);
    virtual ~LVUIMediaHint() = default;
    int GetID() const { return m_id; }

    virtual QIcon GetWindowIcon() = 0;
    virtual QIcon GetApplicationIcon() = 0;
    virtual QPixmap GetAboutLogo() = 0;
    virtual QString GetApplicationTitle() = 0;
    virtual QString GetVersionText() = 0;
    virtual QString GetAboutText() = 0;
    virtual QPixmap GetBrandLogo() = 0;
    // Empty texts hide their rows of the about box.
    virtual QString GetPhone() = 0;
    virtual QString GetFax() = 0;
    virtual QString GetMessengerLink() = 0;
    virtual QString GetMailLink() = 0;
    virtual QString GetWebLink() = 0;
    virtual QString GetExtraLine1() = 0;
    virtual QString GetExtraLine2() = 0;
    virtual QString GetExtraLine3() = 0;
    virtual QString GetLegalNotice() = 0;
    // Resource paths.
    virtual QString GetStartLogo() = 0;
    virtual QString GetHelpFile() = 0;
    // The names under which the toolkit keeps the settings.
    virtual QString GetOrganizationName();
    virtual QString GetApplicationName();
    // 100 x 100 pixels and the six face pictures of the resources, each also handed to the
    // library's image manager. Returns false.
    virtual bool SetupNavigationCube(PZNavigationCube* cube);

private:
    int m_id;
};

class LVUIInputHint
{
public:
    explicit LVUIInputHint(int id);
    virtual ~LVUIInputHint() = default;
    int GetID() const { return m_id; }

    virtual QString GetName() = 0;
    virtual LVUIMouseActions MapMouseEvent(QMouseEvent* event) = 0;
    // Whether the event's modifiers select other actions.
    virtual bool IsModifierSignificant(QInputEvent* event) = 0;
    // The zoom direction new views get.
    virtual bool InvertZoom() { return false; }

    // The actions a press without buttons would start with the modifiers held now.
    LVUIMouseActions actionsForModifiers();

private:
    int m_id;
};

class LVUIApplicationHint
{
public:
    explicit LVUIApplicationHint(int id);
    virtual ~LVUIApplicationHint() = default;
    int GetID() const { return m_id; }

    virtual bool HasResultsPanel() { return false; }
    virtual bool HasCustomColorMap() { return false; }
    // Whether out-of-range values may be drawn in the undefined colour (the results panel).
    virtual bool HasUnusedFeature() { return false; }
    virtual bool HasMultiCaseAnimation() { return false; }
    virtual bool HasPerlaReports() { return false; }

protected:
    // Registers the same object under a further edition ID.
    void RegisterAlso(int id);

private:
    int m_id;
};

class LVUIHintRegistry
{
public:
    // This build's edition: the key of every lookup.
    static constexpr int kDefaultHintID = 1008;

    // Created on first use; destroyed at the end of main.
    static LVUIHintRegistry* instance();
    static void destroy();

    // Registering an ID again replaces the entry; the first registration of a kind selects it.
    void registerMediaHint(int id, LVUIMediaHint* hint);
    void registerInputHint(int id, LVUIInputHint* hint);
    void registerApplicationHint(int id, LVUIApplicationHint* hint);
    // False for an ID without a hint; the selection is only recorded.
    bool selectMediaID(int id);
    bool selectInputID(int id);
    bool selectApplicationID(int id);
    int selectedMediaID() const { return m_selectedMedia; }
    int selectedInputID() const { return m_selectedInput; }
    int selectedApplicationID() const { return m_selectedApplication; }

    // Disabling always succeeds; enabling needs a registered input hint, else nothing changes.
    bool setOverrideInputHint(bool enable, int id);
    bool hasOverrideInputHint() const { return m_overrideInput != -1; }
    int overrideInputID() const { return m_overrideInput; }

    LVUIMediaHint* mediaHint() const;
    // The override's profile when one is set, else the edition's.
    LVUIInputHint* inputHint() const;
    LVUIApplicationHint* applicationHint() const;
    const std::map<int, LVUIInputHint*>& inputHints() const { return m_inputHints; }

private:
    std::map<int, LVUIInputHint*> m_inputHints;
    std::map<int, LVUIMediaHint*> m_mediaHints;
    std::map<int, LVUIApplicationHint*> m_applicationHints;
    int m_selectedInput = -1;
    int m_overrideInput = -1;
    int m_selectedMedia = -1;
    int m_selectedApplication = -1;
};

// The base media hint's settings names and the version texts: "9.0", or "9.0.16" in full. The
// short form prefixes the preference keys.
PZString organizationString();
PZString productNameString();
PZString versionString(bool full);

// F2, F3 and F4 serve input hints as further modifiers: whether one is held now (false for any
// other key). The state comes from key presses and releases the application sees once the
// tracker is installed; it is cleared when the application loses the focus.
bool LVUIIsFunctionKeyDown(int key);
void LVUIInstallFunctionKeyTracker(QCoreApplication* application);
