// The main window's central widget: one to four view widgets in splitters. Over the platform's
// viewports it makes the viewer's view widgets (with the software-OpenGL preference), switches
// layouts keeping the views where they were, applies an opened file's viewport configuration,
// synchronises navigation, follows up the end of special mouse actions, tells the panels which
// case is active, and spins the model. GUI thread only.
#pragma once

#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/platform/PZQViewports.h"

#include "API/core/PZOTypes.h"

#include <functional>
#include <vector>

class LVAPIViewWidget;
class LVView;
class PZView;
struct PZFxViewportConfiguration;

class LVViewports : public PZQViewports
{
    Q_OBJECT

public:
    // Arms a single-shot timer of that many milliseconds that ends in slotSpinTimer.
    using SpinTimer = std::function<void(int milliseconds)>;
    // Makes a new widget's render context, software or accelerated (tests make it fail).
    using ContextCreation = std::function<bool(LVAPIViewWidget* widget, bool software)>;

    explicit LVViewports(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~LVViewports() override;

    // Code 0 does nothing; the current code only when forced.
    void setLayout(int code, bool force);
    void applyViewportConfiguration(const PZFxViewportConfiguration& configuration);
    bool syncNavigation() const { return m_syncNavigation; }
    void setSyncNavigation(bool on, bool synchroniseNow);

    LVAPIViewWidget* viewWidget(int index) const;
    LVAPIViewWidget* viewWidgetOfView(const PZView* view) const;
    LVView* view(int index) const;
    void applyInputHint();
    void removeAllViews();

    void startSpinning(int viewID);
    void stopSpinning(int viewID);
    // Replaces how the spin steps re-arm themselves (tests); null brings QTimer back.
    void setSpinTimer(SpinTimer timer) { m_spinTimer = std::move(timer); }
    // Null brings the widget's own creation back.
    void setContextCreation(ContextCreation creation) { m_contextCreation = std::move(creation); }

signals:
    void signalActiveCaseChanged(PZint caseID);
    void signalSelectionFinished(PZint caseID);
    void signalAnnotationFinished();

public slots:
    void slotSpecialMouseActionFinished(LVUIMouseActionType type, int viewID);
    void slotActiveViewChanged();
    void slotSpinTimer();

protected:
    PZQAPIViewWidget* CreateViewWidget(QWidget* parent, int index) override;
    // A widget serves the next layout only with the kind of context the preference names now.
    bool KeepsViewWidget(const PZQAPIViewWidget& widget) const override;

private:
    void armSpinTimer(int milliseconds);

    // View IDs by widget position, kept across layouts: the views on screen in widget order,
    // then those a smaller layout left out, in the order they had.
    std::vector<int> m_viewOrder;
    bool m_syncNavigation = false;
    bool m_renderContextMessageShown = false;
    SpinTimer m_spinTimer;
    ContextCreation m_contextCreation;
};
