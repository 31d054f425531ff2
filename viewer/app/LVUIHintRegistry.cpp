#include "viewer/app/LVUIHintRegistry.h"

#include "viewer/platform/PZQRGBImage.h"

#include "API/data/PZODataImageManager.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZONavigationCube.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <new>

namespace
{
LVUIHintRegistry* g_registry = nullptr;

template <class Hint>
void Register(std::map<int, Hint*>& hints, int& selected, int id, Hint* hint)
{
    hints[id] = hint;
    if (selected == -1)
        selected = id;
}

template <class Hint>
bool Select(const std::map<int, Hint*>& hints, int& selected, int id)
{
    if (hints.find(id) == hints.end())
        return false;
    selected = id;
    return true;
}

template <class Hint>
Hint* Lookup(const std::map<int, Hint*>& hints, int id)
{
    const auto found = hints.find(id);
    return found == hints.end() ? nullptr : found->second;
}

// The state of F2, F3 and F4 as the application saw their presses and releases.
class FunctionKeyTracker : public QObject
{
public:
    static bool down[3];

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type())
        {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        {
            const int index = Index(static_cast<QKeyEvent*>(event)->key());
            if (index >= 0)
                down[index] = event->type() == QEvent::KeyPress;
            break;
        }
        case QEvent::ApplicationDeactivate:
            // Releases made while another program has the focus never arrive here.
            down[0] = down[1] = down[2] = false;
            break;
        default:
            break;
        }
        return false;
    }
    static int Index(int key)
    {
        return key >= Qt::Key_F2 && key <= Qt::Key_F4 ? key - Qt::Key_F2 : -1;
    }
};
bool FunctionKeyTracker::down[3] = {false, false, false};

constexpr const char* kFaceResources[6] = {":/navCube/PosX.png", ":/navCube/NegX.png", ":/navCube/PosY.png",
                                           ":/navCube/NegY.png", ":/navCube/PosZ.png", ":/navCube/NegZ.png"};
} // namespace

// =============================================================================================

LVUIMouseActions LVUIMouseActions::nextAfterFinished() const
{
    if (first == LV_MA_DISTANCE_FIRST)
        return LVUIMouseActions(LV_MA_DISTANCE_SECOND, LV_MA_NONE, LV_MA_NONE);
    return LVUIMouseActions();
}

LVUIMediaHint::LVUIMediaHint(int id) : m_id(id)
{
    LVUIHintRegistry::instance()->registerMediaHint(id, this);
}

QString LVUIMediaHint::GetOrganizationName()
{
    return QString::fromUtf8(~organizationString());
}

QString LVUIMediaHint::GetApplicationName()
{
    return QString::fromUtf8(~productNameString());
}

bool LVUIMediaHint::SetupNavigationCube(PZNavigationCube* cube)
{
    if (!cube)
        return false;
    cube->SetViewportSize(100, 100);
    PZDataImageManager* images = PZAPIGetImageManager();
    for (int face = 1; face <= 6; ++face)
    {
        auto* image = new (std::nothrow) PZQRGBImage;
        if (!image)
            continue;
        image->AddRef();
        if (image->FromQPixmap(QPixmap(QString::fromLatin1(kFaceResources[face - 1]))))
        {
            if (images)
                images->AddImage(image);
            cube->SetFaceImage(face, image);
        }
        image->Release();
    }
    return false;
}

LVUIInputHint::LVUIInputHint(int id) : m_id(id)
{
    LVUIHintRegistry::instance()->registerInputHint(id, this);
}

LVUIMouseActions LVUIInputHint::actionsForModifiers()
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(0, 0), Qt::NoButton, Qt::NoButton,
                      QGuiApplication::queryKeyboardModifiers());
    return MapMouseEvent(&press);
}

LVUIApplicationHint::LVUIApplicationHint(int id) : m_id(id)
{
    LVUIHintRegistry::instance()->registerApplicationHint(id, this);
}

void LVUIApplicationHint::RegisterAlso(int id)
{
    LVUIHintRegistry::instance()->registerApplicationHint(id, this);
}

// =============================================================================================

LVUIHintRegistry* LVUIHintRegistry::instance()
{
    if (!g_registry)
        g_registry = new LVUIHintRegistry;
    return g_registry;
}

void LVUIHintRegistry::destroy()
{
    delete g_registry;
    g_registry = nullptr;
}

void LVUIHintRegistry::registerMediaHint(int id, LVUIMediaHint* hint)
{
    Register(m_mediaHints, m_selectedMedia, id, hint);
}

void LVUIHintRegistry::registerInputHint(int id, LVUIInputHint* hint)
{
    Register(m_inputHints, m_selectedInput, id, hint);
}

void LVUIHintRegistry::registerApplicationHint(int id, LVUIApplicationHint* hint)
{
    Register(m_applicationHints, m_selectedApplication, id, hint);
}

bool LVUIHintRegistry::selectMediaID(int id)
{
    return Select(m_mediaHints, m_selectedMedia, id);
}

bool LVUIHintRegistry::selectInputID(int id)
{
    return Select(m_inputHints, m_selectedInput, id);
}

bool LVUIHintRegistry::selectApplicationID(int id)
{
    return Select(m_applicationHints, m_selectedApplication, id);
}

bool LVUIHintRegistry::setOverrideInputHint(bool enable, int id)
{
    if (!enable)
    {
        m_overrideInput = -1;
        return true;
    }
    if (id == -1 || m_inputHints.find(id) == m_inputHints.end())
        return false;
    m_overrideInput = id;
    return true;
}

LVUIMediaHint* LVUIHintRegistry::mediaHint() const
{
    return Lookup(m_mediaHints, kDefaultHintID);
}

LVUIInputHint* LVUIHintRegistry::inputHint() const
{
    return Lookup(m_inputHints, hasOverrideInputHint() ? m_overrideInput : kDefaultHintID);
}

LVUIApplicationHint* LVUIHintRegistry::applicationHint() const
{
    return Lookup(m_applicationHints, kDefaultHintID);
}

// =============================================================================================

PZString organizationString()
{
    return PZString("Brakmo AS");
}

PZString productNameString()
{
    return PZString("Trovik Lumen");
}

PZString versionString(bool full)
{
    return PZString(full ? "9.0.16" : "9.0");
}

bool LVUIIsFunctionKeyDown(int key)
{
    const int index = FunctionKeyTracker::Index(key);
    return index >= 0 && FunctionKeyTracker::down[index];
}

void LVUIInstallFunctionKeyTracker(QCoreApplication* application)
{
    static const QString kName = QStringLiteral("LVUIFunctionKeyTracker");
    if (!application || application->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
        return;
    auto* tracker = new FunctionKeyTracker;
    tracker->setObjectName(kName);
    tracker->setParent(application);
    application->installEventFilter(tracker);
}
