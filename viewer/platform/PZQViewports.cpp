#include "viewer/platform/PZQViewports.h"

#include "viewer/platform/PZQAPIViewWidget.h"
#include "viewer/platform/PZQVPWidgetContainer.h"

#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"

#include <QHBoxLayout>
#include <QSplitter>

#include <algorithm>

namespace
{

struct LayoutRow
{
    bool split;
    int orientation; // 1 horizontal, 2 vertical
    bool sub1;
    bool sub2;
};

// Codes 1 to 9.
constexpr LayoutRow kLayouts[9] = {
    {false, 1, false, false}, {true, 2, false, false}, {true, 1, false, false},
    {true, 2, false, true},   {true, 2, true, false},  {true, 1, false, true},
    {true, 1, true, false},   {true, 2, true, true},   {true, 1, true, true},
};

Qt::Orientation ToQt(int orientation)
{
    return orientation == 1 ? Qt::Horizontal : Qt::Vertical;
}

Qt::Orientation Other(int orientation)
{
    return orientation == 1 ? Qt::Vertical : Qt::Horizontal;
}

bool Contains(const std::vector<int>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

PZQViewports::PZQViewports(QWidget* parent) : QFrame(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

int PZQViewports::ComputeLayoutCode(bool split, int orientation, bool sub1, bool sub2)
{
    if (!split)
        return 1;
    for (int code = 2; code <= 9; ++code)
    {
        const LayoutRow& row = kLayouts[code - 1];
        if (row.orientation == orientation && row.sub1 == sub1 && row.sub2 == sub2)
            return code;
    }
    return 1;
}

bool PZQViewports::DecodeLayoutCode(int code, bool* split, int* orientation, bool* sub1, bool* sub2)
{
    if (code < 1 || code > 9)
        return false;
    const LayoutRow& row = kLayouts[code - 1];
    if (split)
        *split = row.split;
    if (orientation)
        *orientation = row.orientation;
    if (sub1)
        *sub1 = row.sub1;
    if (sub2)
        *sub2 = row.sub2;
    return true;
}

void PZQViewports::SetSplitterRatio(QSplitter* splitter, int a, int b)
{
    if (!splitter)
        return;
    const double ratio = (a != b && a + b > 0) ? double(a) / double(a + b) : 0.5;
    const QList<int> sizes = splitter->sizes();
    int total = 0;
    for (int i = 0; i < std::min<qsizetype>(2, sizes.size()); ++i)
        total += sizes[i];
    total = std::max(total, 10);
    const int first = int(total * ratio);
    splitter->setSizes({first, total - first});
}

int PZQViewports::GetNumViewWidgets() const
{
    if (!m_splitterMain)
        return (m_viewWidgets[0] || m_containers[0]) ? 1 : 0;
    return 4 - (m_splitterSub1 ? 0 : 1) - (m_splitterSub2 ? 0 : 1);
}

PZQAPIViewWidget* PZQViewports::GetViewWidget(int index) const
{
    return index >= 0 && index < 4 ? m_viewWidgets[index] : nullptr;
}

PZQVPWidgetContainer* PZQViewports::GetWidgetContainer(int index) const
{
    return index >= 0 && index < 4 ? m_containers[index] : nullptr;
}

int PZQViewports::GetViewWidgetIndex(int viewID) const
{
    for (int i = 0; i < 4; ++i)
        if (m_viewWidgets[i] && m_viewWidgets[i]->GetView() && m_viewWidgets[i]->GetView()->GetViewID() == viewID)
            return i;
    return -1;
}

PZQAPIViewWidget* PZQViewports::GetFreeViewWidget() const
{
    for (PZQAPIViewWidget* widget : m_viewWidgets)
        if (widget && !widget->GetView())
            return widget;
    return nullptr;
}

void PZQViewports::SetLayout(int code, PZViewManager* viewManager, bool keepCurrent)
{
    if (code == 0)
        code = m_layout;
    bool split = false, sub1 = false, sub2 = false;
    int orientation = 0;
    if (!DecodeLayoutCode(code, &split, &orientation, &sub1, &sub2))
        return;
    SetupViewports(split, orientation, sub1, sub2, viewManager, keepCurrent);
}

void PZQViewports::SetupViewports(bool split, int orientation, bool sub1, bool sub2, PZViewManager* viewManager,
                                  bool keepCurrent)
{
    std::vector<int> preferred;
    auto prefer = [&preferred](int id) {
        if (!Contains(preferred, id))
            preferred.push_back(id);
    };
    if (viewManager && keepCurrent)
        for (PZQAPIViewWidget* widget : m_viewWidgets)
            if (widget && widget->GetView())
                prefer(widget->GetView()->GetViewID());
    if (viewManager)
        for (int i = 0; i < viewManager->GetNumViews(); ++i)
            if (PZView* view = viewManager->GetView(i))
                prefer(view->GetViewID());

    CreateLayout(split, orientation, sub1, sub2);
    if (viewManager)
    {
        AssignViews(viewManager, preferred, {});
        RefreshActiveViewFrames();
    }
    show();
}

void PZQViewports::DeleteLayout()
{
    // The widgets leave the splitters and frames before these go; the frame holds them hidden.
    for (int i = 0; i < 4; ++i)
    {
        PZQAPIViewWidget* widget = m_viewWidgets[i];
        if (!widget)
            continue;
        if (m_keptWidgets[i] && m_keptWidgets[i] != widget)
            delete m_keptWidgets[i];
        widget->setParent(this);
        // Explicitly hidden: a child of the frame, which is hidden now, is not hidden by the new
        // parent, and the frame's next show would map its native window over the new layout's
        // widgets (the old view's "No case assigned" caption over the view).
        widget->hide();
        m_keptWidgets[i] = widget;
    }
    QWidget* top = m_splitterMain    ? static_cast<QWidget*>(m_splitterMain)
                   : m_containers[0] ? static_cast<QWidget*>(m_containers[0])
                                     : nullptr;
    delete top;
    delete m_boxLayout;
    m_boxLayout = nullptr;
    m_splitterMain = m_splitterSub1 = m_splitterSub2 = nullptr;
    std::fill(std::begin(m_viewWidgets), std::end(m_viewWidgets), nullptr);
    std::fill(std::begin(m_containers), std::end(m_containers), nullptr);
    m_layout = 0;
}

bool PZQViewports::KeepsViewWidget(const PZQAPIViewWidget& widget) const
{
    return widget.GetRenderContext() && widget.GetRenderContext()->IsValid();
}

void PZQViewports::ReleaseKeptViews()
{
    // A view stays attached to one widget only: the views of the waiting widgets go back to the
    // manager's care before the new layout's widgets take them.
    for (PZQAPIViewWidget* widget : m_keptWidgets)
        if (widget)
            widget->SetView(nullptr);
}

PZQAPIViewWidget* PZQViewports::TakeViewWidget(QWidget* parent, int index)
{
    PZQAPIViewWidget* widget = m_keptWidgets[index];
    m_keptWidgets[index] = nullptr;
    if (widget && !KeepsViewWidget(*widget))
    {
        delete widget;
        widget = nullptr;
    }
    if (!widget)
        return CreateViewWidget(parent, index);
    widget->setParent(parent);
    widget->show();
    return widget;
}

void PZQViewports::AddViewWidget(QSplitter* splitter, int index)
{
    QWidget* parent = splitter;
    if (m_useFrames)
    {
        m_containers[index] = CreateWidgetContainer(splitter, index);
        m_containers[index]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        splitter->addWidget(m_containers[index]);
        parent = m_containers[index];
    }
    m_viewWidgets[index] = TakeViewWidget(parent, index);
    m_viewWidgets[index]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (m_useFrames)
        m_viewWidgets[index]->ensurePolished(); // the container takes it into its layout now
    else
        splitter->addWidget(m_viewWidgets[index]);
}

int PZQViewports::CreateLayout(bool split, int orientation, bool sub1, bool sub2)
{
    hide();
    DeleteLayout();
    m_boxLayout = new QHBoxLayout(this);
    m_boxLayout->setContentsMargins(0, 0, 0, 0);
    m_boxLayout->setSpacing(0);

    if (!split)
    {
        m_viewWidgets[0] = TakeViewWidget(this, 0);
        m_viewWidgets[0]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_boxLayout->addWidget(m_viewWidgets[0]);
        ReleaseKeptViews();
        m_layout = ComputeLayoutCode(false, orientation, sub1, sub2);
        return 1;
    }

    m_splitterMain = new QSplitter(ToQt(orientation), this);
    m_splitterMain->setObjectName("m_pSplitterMain");
    m_splitterMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bool used[4] = {};
    auto nextFree = [&used] {
        int i = 0;
        while (used[i])
            ++i;
        used[i] = true;
        return i;
    };
    auto subSplitter = [&](const char* name) {
        auto* splitter = new QSplitter(Other(orientation), m_splitterMain);
        splitter->setObjectName(name);
        splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_splitterMain->addWidget(splitter);
        return splitter;
    };

    if (sub1)
    {
        m_splitterSub1 = subSplitter("m_pSplitterSub1");
        const int k = orientation == 1 ? 2 : 1;
        used[0] = used[k] = true;
        AddViewWidget(m_splitterSub1, 0);
        AddViewWidget(m_splitterSub1, k);
    }
    else
        AddViewWidget(m_splitterMain, nextFree());
    if (sub2)
    {
        m_splitterSub2 = subSplitter("m_pSplitterSub2");
        const int first = nextFree();
        const int second = nextFree();
        AddViewWidget(m_splitterSub2, first);
        AddViewWidget(m_splitterSub2, second);
    }
    else
        AddViewWidget(m_splitterMain, nextFree());

    m_boxLayout->addWidget(m_splitterMain);
    SetSplitterRatio(m_splitterSub1, 1, 1);
    SetSplitterRatio(m_splitterSub2, 1, 1);
    SetSplitterRatio(m_splitterMain, 1, 1);
    if (m_useFrames)
        for (PZQAPIViewWidget* widget : m_viewWidgets)
            if (widget)
                connect(widget, &PZQAPIViewWidget::signalActiveViewChanged, this,
                        &PZQViewports::slotRefreshActiveViewStateFromAPI, Qt::UniqueConnection);
    ReleaseKeptViews();
    m_layout = ComputeLayoutCode(true, orientation, sub1, sub2);
    return GetNumViewWidgets();
}

PZQAPIViewWidget* PZQViewports::CreateViewWidget(QWidget* parent, int index)
{
    return new PZQAPIViewWidget(true, parent, QString("pAPIViewWidgets%1").arg(index).toUtf8().constData());
}

PZQVPWidgetContainer* PZQViewports::CreateWidgetContainer(QWidget* parent, int index)
{
    return new PZQVPWidgetContainer(parent, QString("pVPWidgetContainer%1").arg(index).toUtf8().constData());
}

void PZQViewports::AssignViews(PZViewManager* viewManager, const std::vector<int>& preferredIDs,
                               const std::vector<int>& filterIDs)
{
    if (!viewManager)
        return;
    const int n = GetNumViewWidgets();
    std::vector<int> order = preferredIDs;
    if (order.empty())
        for (int i = 0; i < viewManager->GetNumViews(); ++i)
            if (PZView* view = viewManager->GetView(i))
                order.push_back(view->GetViewID());

    std::vector<int> final = order;
    if (!filterIDs.empty())
    {
        order.erase(std::remove(order.begin(), order.end(), -1), order.end());
        std::vector<int> kept;
        for (int id : filterIDs)
            if (int(kept.size()) < n && Contains(order, id) && !Contains(kept, id))
                kept.push_back(id);
        final.clear();
        for (int id : order)
            if (Contains(kept, id))
                final.push_back(id);
        for (int id : order)
            if (!Contains(kept, id))
                final.push_back(id);
    }

    // A widget that shows its view already keeps it: detaching and attaching it again would only
    // release the view's OpenGL objects and make them anew. The others let go of their views
    // before any is attached, so that a view moving between widgets ends up in one only.
    std::vector<PZView*> target(size_t(std::max(n, 0)), nullptr);
    for (int i = 0; i < n && i < int(final.size()); ++i)
        target[size_t(i)] = viewManager->GetViewByID(final[i]);
    for (int i = 0; i < n; ++i)
        if (m_viewWidgets[i] && m_viewWidgets[i]->GetView() != target[size_t(i)])
            m_viewWidgets[i]->SetView(nullptr);
    for (int i = 0; i < n; ++i)
        if (m_viewWidgets[i] && target[size_t(i)] && m_viewWidgets[i]->GetView() != target[size_t(i)])
            m_viewWidgets[i]->SetView(target[size_t(i)]);
}

void PZQViewports::RefreshActiveViewFrames()
{
    for (PZQVPWidgetContainer* container : m_containers)
        if (container)
            container->Refresh(false);
}

void PZQViewports::slotRefreshActiveViewStateFromAPI()
{
    RefreshActiveViewFrames();
}
