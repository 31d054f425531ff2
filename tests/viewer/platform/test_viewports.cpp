// Viewport layouts: the widgets, names and arrangement of the nine codes, views assigned in the
// preferred and filtered orders, kept across layout changes, and the active-view frames.
#include "tests/viewer/view_widget_support.h"

#include "viewer/platform/PZQVPWidgetContainer.h"
#include "viewer/platform/PZQViewports.h"

#include <QSplitter>
#include <QTest>

namespace
{

class Viewports : public ViewWidgetTest
{
protected:
    void SetUp() override
    {
        ViewWidgetTest::SetUp();
        // The manager starts with views of its own; the tests work with four of known IDs.
        while (Manager()->GetNumViews() > 0)
            Manager()->DeleteView(Manager()->GetView(0));
        for (int id : {10, 11, 12, 13})
            ASSERT_GE(Manager()->AddView(new BoxView(id)), 0);
    }
    std::vector<int> ShownIDs(const PZQViewports& viewports) const
    {
        std::vector<int> ids;
        for (int i = 0; i < viewports.GetNumViewWidgets(); ++i)
        {
            PZQAPIViewWidget* widget = viewports.GetViewWidget(i);
            ids.push_back(widget && widget->GetView() ? widget->GetView()->GetViewID() : -1);
        }
        return ids;
    }
};

// Column and row of a widget in a 2 x 2 grid of the frame: 0 or 1, or S when it spans both.
constexpr int S = 2;
QPoint Cell(const PZQViewports& viewports, const QWidget* widget)
{
    const QRect box(widget->mapTo(&viewports, QPoint(0, 0)), widget->size());
    auto cell = [](int from, int length, int total) {
        const int centre2 = 2 * from + length; // twice the centre
        return std::abs(centre2 - total) < total / 10 ? S : centre2 < total ? 0 : 1;
    };
    return QPoint(cell(box.x(), box.width(), viewports.width()), cell(box.y(), box.height(), viewports.height()));
}

} // namespace

TEST_F(Viewports, CodesGiveWidgetsNamesAndArrangement)
{
    struct Case
    {
        int code;
        int widgets;
        // Cells (column, row) by index.
        std::vector<QPoint> cells;
    };
    const Case cases[] = {
        {1, 1, {{S, S}}},
        {2, 2, {{S, 0}, {S, 1}}},
        {3, 2, {{0, S}, {1, S}}},
        {4, 3, {{S, 0}, {0, 1}, {1, 1}}},
        {5, 3, {{0, 0}, {1, 0}, {S, 1}}},
        {6, 3, {{0, S}, {1, 0}, {1, 1}}},
        {7, 3, {{0, 0}, {1, S}, {0, 1}}},
        {8, 4, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {9, 4, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    };
    PZQViewports viewports;
    viewports.resize(600, 400);
    EXPECT_EQ(viewports.GetLayout(), 0);
    viewports.SetLayout(0, Manager(), false);
    EXPECT_EQ(viewports.GetLayout(), 0) << "code 0 before any layout does nothing";
    for (const Case& c : cases)
    {
        viewports.SetLayout(c.code, Manager(), false);
        ASSERT_EQ(viewports.GetLayout(), c.code);
        ASSERT_EQ(viewports.GetNumViewWidgets(), c.widgets) << c.code;
        QCoreApplication::processEvents();
        for (int i = 0; i < 4; ++i)
        {
            PZQAPIViewWidget* widget = viewports.GetViewWidget(i);
            if (i >= c.widgets)
            {
                EXPECT_EQ(widget, nullptr) << c.code << " index " << i;
                continue;
            }
            ASSERT_NE(widget, nullptr) << c.code << " index " << i;
            EXPECT_EQ(widget->objectName(), QString("pAPIViewWidgets%1").arg(i));
            if (c.code > 1)
            {
                EXPECT_EQ(viewports.GetWidgetContainer(i)->objectName(), QString("pVPWidgetContainer%1").arg(i));
            }
            EXPECT_EQ(Cell(viewports, widget), c.cells[i]) << c.code << " index " << i;
            EXPECT_EQ(widget->GetView()->GetViewID(), 10 + i) << "views in the manager's order";
        }
        bool split = false, sub1 = false, sub2 = false;
        int orientation = 0;
        ASSERT_TRUE(PZQViewports::DecodeLayoutCode(c.code, &split, &orientation, &sub1, &sub2));
        EXPECT_EQ(PZQViewports::ComputeLayoutCode(split, orientation, sub1, sub2), c.code);
        EXPECT_EQ(viewports.findChild<QSplitter*>("m_pSplitterSub1") != nullptr, sub1);
        EXPECT_EQ(viewports.findChild<QSplitter*>("m_pSplitterSub2") != nullptr, sub2);
        if (split)
        {
            EXPECT_EQ(viewports.GetMainSplitter()->orientation(), orientation == 1 ? Qt::Horizontal : Qt::Vertical);
        }
    }
    EXPECT_FALSE(PZQViewports::DecodeLayoutCode(10, nullptr, nullptr, nullptr, nullptr));
    viewports.SetLayout(10, Manager(), false);
    EXPECT_EQ(viewports.GetLayout(), 9);
}

TEST_F(Viewports, LayoutOneHasNoBorder)
{
    PZQViewports viewports;
    viewports.SetLayout(1, Manager(), false);
    EXPECT_EQ(viewports.GetWidgetContainer(0), nullptr);
    EXPECT_EQ(viewports.findChildren<PZQVPWidgetContainer*>().size(), 0);
    EXPECT_EQ(viewports.GetViewWidget(0)->parentWidget(), &viewports);
}

TEST_F(Viewports, AssignViewsPutsFilteredIDsFirst)
{
    PZQViewports viewports;
    viewports.SetLayout(3, Manager(), false);
    struct Case
    {
        std::vector<int> preferred;
        std::vector<int> filter;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {{}, {}, {10, 11}},
        {{13, 12, 11, 10}, {}, {13, 12}},
        {{}, {12}, {12, 10}},
        {{}, {13, 11, 12}, {11, 13}},         // at most two kept, in the order's sequence
        {{-1, 12, 10}, {99, 10}, {10, 12}},   // unknown filter IDs and -1 entries drop
        {{99, 11}, {}, {-1, 11}},             // an unknown view leaves its widget empty
    };
    for (const Case& c : cases)
    {
        viewports.AssignViews(Manager(), c.preferred, c.filter);
        EXPECT_EQ(ShownIDs(viewports), c.shown);
    }
}

TEST_F(Viewports, ChangingLayoutKeepsTheShownViews)
{
    PZQViewports viewports;
    viewports.SetLayout(8, Manager(), false);
    viewports.AssignViews(Manager(), {12, 13, 10, 11}, {});
    viewports.SetLayout(3, Manager(), true);
    EXPECT_EQ(ShownIDs(viewports), (std::vector<int>{12, 13}));
    EXPECT_EQ(Manager()->GetNumViews(), 4) << "dropped from the screen, not from the manager";
    EXPECT_EQ(Manager()->GetViewByID(10)->GetRenderContext(), nullptr);

    // Without keeping, the manager's order holds; layout 5 shows three of the four views.
    viewports.SetLayout(5, Manager(), false);
    EXPECT_EQ(ShownIDs(viewports), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(Manager()->GetViewByID(13)->GetRenderContext(), nullptr);
    EXPECT_EQ(viewports.GetViewWidgetIndex(12), 2);
    EXPECT_EQ(viewports.GetViewWidgetIndex(13), -1);
    EXPECT_EQ(viewports.GetFreeViewWidget(), nullptr);
    viewports.GetViewWidget(1)->SetView(nullptr);
    EXPECT_EQ(viewports.GetFreeViewWidget(), viewports.GetViewWidget(1));
}

TEST_F(Viewports, ActivationTurnsBordersWithoutRepaintingThePictures)
{
    PZQViewports viewports;
    viewports.resize(600, 400);
    viewports.SetLayout(3, Manager(), false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewports));
    PZQVPWidgetContainer* first = viewports.GetWidgetContainer(0);
    PZQVPWidgetContainer* second = viewports.GetWidgetContainer(1);
    ASSERT_EQ(first->GetViewWidget(), viewports.GetViewWidget(0));
    EXPECT_TRUE(first->IsActive()) << "view 10 is the manager's active view";
    EXPECT_FALSE(second->IsActive());

    // Paints of the OpenGL widgets after this point.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    ProcessEventsFor(100);
    viewports.GetViewWidget(0)->installEventFilter(&counter);
    viewports.GetViewWidget(1)->installEventFilter(&counter);

    QTest::mouseClick(viewports.GetViewWidget(1), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    ProcessEventsFor(50);
    EXPECT_EQ(Manager()->GetActiveViewID(), 11);
    EXPECT_TRUE(second->IsActive());
    EXPECT_FALSE(first->IsActive());
    EXPECT_EQ(second->palette().color(QPalette::WindowText), QColor(105, 255, 105));
    EXPECT_EQ(first->palette().color(QPalette::WindowText), QColor(100, 100, 100));
    EXPECT_EQ(counter.paints, 0);
    EXPECT_TRUE(viewports.GetViewWidget(1)->updatesEnabled());
}
