// The "eye" commands: the camera of the active viewport. All but "eye setview" go through the
// camera operations of the active viewport's window, which hand the new camera to the other
// viewports while navigation is synchronised; "eye setview" sets the library view's camera
// itself and changes that view only. A camera operation without a viewport window fails the
// command, so a journal never records a camera change that did not happen.
#include "postprocessor/commands/CameraCommands.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/core/PZOVector.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"

namespace
{

// Degrees to radians in single precision, as every angle of the camera operations is given.
float Radians(float degrees) { return degrees * 3.1415927f * 0.0055555557f; }

constexpr float kUndefinedAngle = 3.4028235e38f;

PZString SetViewText(const PZVector& eye, const PZVector& reference, const PZVector& up, const PZVector& rotation,
                     float zoom)
{
    const float values[13] = {eye.x, eye.y, eye.z,      reference.x, reference.y, reference.z, up.x,
                              up.y,  up.z,  rotation.x, rotation.y,  rotation.z,  zoom};
    PZString text;
    for (int i = 0; i < 13; ++i)
    {
        if (i > 0)
            text += " ";
        text += JournalFloat(values[i]);
    }
    return text;
}

}  // namespace

int CameraCommands::EyeSetView(const PZVector& eye, const PZVector& reference, const PZVector& up,
                               const PZVector& rotation, float zoom)
{
    CurrentCommandScope scope(m_session, CMD_EYE_SETVIEW);
    PZView* view = GetActiveView();
    PZNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
    if (!navigation)
        return ReportInternalError();
    navigation->LookAt(eye, reference, up);
    navigation->SetRotationPoint(rotation, 0);
    navigation->SetZoomFactor(zoom);
    RedrawActiveViewport();
    LogCommand(SetViewText(eye, reference, up, rotation, zoom));
    return 0;
}

int CameraCommands::JournalCurrentView(const PZNavigationHandler* navigation)
{
    CurrentCommandScope scope(m_session, CMD_EYE_SETVIEW);
    if (!navigation)
        return 1;
    PZVector eye, reference, up;
    navigation->GetViewpoint(&eye, &reference, &up);
    LogCommand(SetViewText(eye, reference, up, navigation->GetRotationPoint(), navigation->GetZoomFactor()));
    return 0;
}

int CameraCommands::EyeRotate(int id, std::optional<float> degrees, float sign, int axis)
{
    CurrentCommandScope scope(m_session, id);
    const float d = degrees.value_or(10.0f);
    if (!::EyeRotate(axis, Radians(sign * d)))
        return ReportInternalError();
    LogCommand(d);
    return 0;
}

int CameraCommands::EyeRotLeft(std::optional<float> degrees) { return EyeRotate(CMD_EYE_ROTLEFT, degrees, -1, 0); }
int CameraCommands::EyeRotRight(std::optional<float> degrees) { return EyeRotate(CMD_EYE_ROTRIGHT, degrees, 1, 0); }
int CameraCommands::EyeRotUp(std::optional<float> degrees) { return EyeRotate(CMD_EYE_ROTUP, degrees, 1, 1); }
int CameraCommands::EyeRotDown(std::optional<float> degrees) { return EyeRotate(CMD_EYE_ROTDOWN, degrees, -1, 1); }
int CameraCommands::EyeSpinLeft(std::optional<float> degrees) { return EyeRotate(CMD_EYE_SPINLEFT, degrees, 1, 2); }
int CameraCommands::EyeSpinRight(std::optional<float> degrees) { return EyeRotate(CMD_EYE_SPINRIGHT, degrees, -1, 2); }

int CameraCommands::EyeRotTo(std::optional<float> a, std::optional<float> b, std::optional<float> c)
{
    CurrentCommandScope scope(m_session, CMD_EYE_ROTTO);
    const float x = a.value_or(0.0f), y = b.value_or(0.0f), z = c.value_or(0.0f);
    if (!::EyeRotateTo(Radians(x), Radians(y), Radians(z)))
        return ReportInternalError();
    LogCommand(x, y, z);
    return 0;
}

int CameraCommands::EyeRotDefault()
{
    CurrentCommandScope scope(m_session, CMD_EYE_ROTDEFAULT);
    // Undefined angles turn the view to the stored default direction.
    if (!::EyeRotateTo(kUndefinedAngle, kUndefinedAngle, kUndefinedAngle))
        return ReportInternalError();
    LogCommand();
    return 0;
}

int CameraCommands::EyeIsometric(bool x, bool y, bool z)
{
    CurrentCommandScope scope(m_session, CMD_EYE_ISOMETRIC);
    if (!::EyeIsometric(x, y, z))
        return ReportInternalError();
    LogCommand(PZString(x ? "+" : "-") + (y ? " +" : " -") + (z ? " +" : " -"));
    return 0;
}

int CameraCommands::EyePan(int id, std::optional<int> pixels, int dx, int dy)
{
    CurrentCommandScope scope(m_session, id);
    const int p = pixels.value_or(10);
    if (!::EyePan(float(dx * p), float(dy * p)))
        return ReportInternalError();
    LogCommand(p);
    return 0;
}

int CameraCommands::EyePanLeft(std::optional<int> pixels) { return EyePan(CMD_EYE_PANLEFT, pixels, -1, 0); }
int CameraCommands::EyePanRight(std::optional<int> pixels) { return EyePan(CMD_EYE_PANRIGHT, pixels, 1, 0); }
int CameraCommands::EyePanUp(std::optional<int> pixels) { return EyePan(CMD_EYE_PANUP, pixels, 0, -1); }
int CameraCommands::EyePanDown(std::optional<int> pixels) { return EyePan(CMD_EYE_PANDOWN, pixels, 0, 1); }

int CameraCommands::EyePanTo(std::optional<int> x, std::optional<int> y)
{
    CurrentCommandScope scope(m_session, CMD_EYE_PANTO);
    const int dx = x.value_or(10), dy = y.value_or(10);
    if (!::EyePanToCenter(false) || !::EyePan(float(dx), float(dy)))
        return ReportInternalError();
    LogCommand(dx, dy);
    return 0;
}

int CameraCommands::EyePanDefault()
{
    CurrentCommandScope scope(m_session, CMD_EYE_PANDEFAULT);
    if (!::EyePanToCenter(true))
        return ReportInternalError();
    LogCommand();
    return 0;
}

int CameraCommands::EyeZoom(int id, std::optional<float> value, float defaultValue, bool (*operation)(float))
{
    CurrentCommandScope scope(m_session, id);
    const float f = value.value_or(defaultValue);
    if (!operation(f))
        return ReportInternalError();
    LogCommand(f);
    return 0;
}

int CameraCommands::EyeZoomIn(std::optional<float> factor)
{
    return EyeZoom(CMD_EYE_ZOOMIN, factor, 1.5f, ::EyeZoomIn);
}
int CameraCommands::EyeZoomOut(std::optional<float> factor)
{
    return EyeZoom(CMD_EYE_ZOOMOUT, factor, 1.5f, ::EyeZoomOut);
}
int CameraCommands::EyeZoomTo(std::optional<float> zoom) { return EyeZoom(CMD_EYE_ZOOMTO, zoom, 0.85f, ::EyeZoomTo); }

int CameraCommands::EyeZoomDefault()
{
    CurrentCommandScope scope(m_session, CMD_EYE_ZOOMDEFAULT);
    if (!::EyeZoomTo(0.85f))
        return ReportInternalError();
    LogCommand();
    return 0;
}

int CameraCommands::EyeFrame()
{
    CurrentCommandScope scope(m_session, CMD_EYE_FRAME);
    if (!::EyeFrame())
        return ReportInternalError();
    LogCommand();
    return 0;
}

int CameraCommands::EyeStoreDefault(const PZVector* direction)
{
    CurrentCommandScope scope(m_session, CMD_EYE_STOREDEFAULT);
    const float given[3] = {direction ? direction->x : 0.0f, direction ? direction->y : 0.0f,
                            direction ? direction->z : 0.0f};
    if (!::EyeStoreDefault(direction ? given : nullptr))
        return ReportInternalError();
    if (direction)
        LogCommand(direction->x, direction->y, direction->z);
    else
        LogCommand();
    return 0;
}

int CameraCommands::EyeSyncNav(std::optional<bool> on)
{
    CurrentCommandScope scope(m_session, CMD_EYE_SYNCNAV);
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportInternalError();
    PZYarroDisplayState& state = manager->GetDisplayState();
    const bool value = on.value_or(!state.synchronisedNavigation);
    state.synchronisedNavigation = value;
    LogCommand(value ? "on" : "off");
    return ReportCommandInfo(PZString("Synchronous navigation ") + (value ? "enabled." : "disabled"));
}

// --- dispatcher branches ---

namespace
{

bool SetViewBranch(CommandLineReader& reader, CommandCall& call)
{
    PZVector eye, reference, up, rotation;
    float zoom = 0;
    if (!reader.ReadRequiredVector(eye) || !reader.ReadRequiredVector(reference) || !reader.ReadRequiredVector(up) ||
        !reader.ReadRequiredVector(rotation) || !reader.ReadRequiredFloat(zoom))
        return false;
    call.method = "DisplayCommands::EyeSetView";
    for (float v : {eye.x, eye.y, eye.z, reference.x, reference.y, reference.z, up.x, up.y, up.z, rotation.x,
                    rotation.y, rotation.z, zoom})
        call.Arg(v);
    call.run = [eye, reference, up, rotation, zoom](CommandSession& session) {
        return session.display.camera.EyeSetView(eye, reference, up, rotation, zoom);
    };
    return true;
}

// Values read in order until the first that is missing or not a number; that one and every
// later one are absent, even where a number follows.
template <class Kind, size_t N>
void ReadUpToFirstMissing(CommandLineReader& reader, CommandCall& call, typename Kind::Value (&values)[N])
{
    for (auto& value : values)
        if (Kind::Read(reader, value); !value)
            break;
    for (const auto& value : values)
        Kind::Show(call, value);
}

bool RotToBranch(CommandLineReader& reader, CommandCall& call)
{
    std::optional<float> values[3];
    ReadUpToFirstMissing<param::MaybeFloat>(reader, call, values);
    call.method = "DisplayCommands::EyeRotTo";
    call.run = [a = values[0], b = values[1], c = values[2]](CommandSession& session) {
        return session.display.camera.EyeRotTo(a, b, c);
    };
    return true;
}

bool PanToBranch(CommandLineReader& reader, CommandCall& call)
{
    std::optional<int> values[2];
    ReadUpToFirstMissing<param::MaybeInt>(reader, call, values);
    call.method = "DisplayCommands::EyePanTo";
    call.run = [x = values[0], y = values[1]](CommandSession& session) {
        return session.display.camera.EyePanTo(x, y);
    };
    return true;
}

// A missing word counts as "+"; any word but exactly "+" is the negative side.
bool IsometricBranch(CommandLineReader& reader, CommandCall& call)
{
    bool sides[3] = {true, true, true};
    for (bool& side : sides)
    {
        PZString word;
        if (!reader.ReadWord(word, false) || word.IsEmpty())
            break;
        side = word == "+";
    }
    call.method = "DisplayCommands::EyeIsometric";
    for (bool side : sides)
        call.Arg(side);
    call.run = [x = sides[0], y = sides[1], z = sides[2]](CommandSession& session) {
        return session.display.camera.EyeIsometric(x, y, z);
    };
    return true;
}

// A direction of three finite numbers, or none (shown "none") when they cannot be read.
struct MaybeDirection
{
    using Value = std::optional<PZVector>;
    static bool Read(CommandLineReader& reader, Value& direction)
    {
        PZVector vector;
        direction = reader.ReadRequiredVector(vector) ? Value(vector) : std::nullopt;
        return true;
    }
    static void Show(CommandCall& call, const Value& direction)
    {
        if (!direction)
        {
            call.Arg("none");
            return;
        }
        call.Arg(direction->x);
        call.Arg(direction->y);
        call.Arg(direction->z);
    }
    static const PZVector* Pass(const Value& direction) { return direction ? &*direction : nullptr; }
};

// Synchronised navigation: nothing toggles (shown "none"); "off" switches it off, any other
// word on.
struct OnUnlessOff
{
    using Value = std::optional<bool>;
    static bool Read(CommandLineReader& reader, Value& on)
    {
        const PZString word = reader.ReadKeyword();
        on = word.IsEmpty() ? std::nullopt : Value(word != "OFF");
        return true;
    }
    static void Show(CommandCall& call, const Value& on) { param::ShowOrAbsent(call, on, "none"); }
};

}  // namespace

void RegisterEyeCommandBranches()
{
    InstallCommandBranch(CMD_EYE_SETVIEW, SetViewBranch);
    using C = CameraCommands;
    using param::MaybeFloat;
    using param::MaybeInt;
    InstallCommandBranch(CMD_EYE_ROTLEFT, MemberBranch<"DisplayCommands::EyeRotLeft", &C::EyeRotLeft, MaybeFloat>);
    InstallCommandBranch(CMD_EYE_ROTRIGHT, MemberBranch<"DisplayCommands::EyeRotRight", &C::EyeRotRight, MaybeFloat>);
    InstallCommandBranch(CMD_EYE_ROTUP, MemberBranch<"DisplayCommands::EyeRotUp", &C::EyeRotUp, MaybeFloat>);
    InstallCommandBranch(CMD_EYE_ROTDOWN, MemberBranch<"DisplayCommands::EyeRotDown", &C::EyeRotDown, MaybeFloat>);
    InstallCommandBranch(CMD_EYE_SPINLEFT, MemberBranch<"DisplayCommands::EyeSpinLeft", &C::EyeSpinLeft, MaybeFloat>);
    InstallCommandBranch(CMD_EYE_SPINRIGHT,
                         MemberBranch<"DisplayCommands::EyeSpinRight", &C::EyeSpinRight, MaybeFloat>);
    InstallCommandBranch(CMD_EYE_ZOOMIN, MemberBranch<"DisplayCommands::EyeZoomIn", &C::EyeZoomIn, MaybeFloat>);
    InstallCommandBranch(CMD_EYE_ZOOMOUT, MemberBranch<"DisplayCommands::EyeZoomOut", &C::EyeZoomOut, MaybeFloat>);
    InstallCommandBranch(CMD_EYE_ZOOMTO, MemberBranch<"DisplayCommands::EyeZoomTo", &C::EyeZoomTo, MaybeFloat>);
    InstallCommandBranch(CMD_EYE_ROTTO, RotToBranch);
    InstallCommandBranch(CMD_EYE_ISOMETRIC, IsometricBranch);
    InstallCommandBranch(CMD_EYE_ROTDEFAULT, MemberBranch<"DisplayCommands::EyeRotDefault", &C::EyeRotDefault>);
    InstallCommandBranch(CMD_EYE_PANDEFAULT, MemberBranch<"DisplayCommands::EyePanDefault", &C::EyePanDefault>);
    InstallCommandBranch(CMD_EYE_ZOOMDEFAULT, MemberBranch<"DisplayCommands::EyeZoomDefault", &C::EyeZoomDefault>);
    InstallCommandBranch(CMD_EYE_FRAME, MemberBranch<"DisplayCommands::EyeFrame", &C::EyeFrame>);
    InstallCommandBranch(CMD_EYE_PANLEFT, MemberBranch<"DisplayCommands::EyePanLeft", &C::EyePanLeft, MaybeInt>);
    InstallCommandBranch(CMD_EYE_PANRIGHT, MemberBranch<"DisplayCommands::EyePanRight", &C::EyePanRight, MaybeInt>);
    InstallCommandBranch(CMD_EYE_PANUP, MemberBranch<"DisplayCommands::EyePanUp", &C::EyePanUp, MaybeInt>);
    InstallCommandBranch(CMD_EYE_PANDOWN, MemberBranch<"DisplayCommands::EyePanDown", &C::EyePanDown, MaybeInt>);
    InstallCommandBranch(CMD_EYE_PANTO, PanToBranch);
    InstallCommandBranch(CMD_EYE_STOREDEFAULT,
                         MemberBranch<"DisplayCommands::EyeStoreDefault", &C::EyeStoreDefault, MaybeDirection>);
    InstallCommandBranch(CMD_EYE_SYNCNAV, MemberBranch<"DisplayCommands::EyeSyncNav", &C::EyeSyncNav, OnUnlessOff>);
}
