// The viewport splitter: the pane-ID table through hiding and showing, activation, split sizes
// and the frame around the active pane (also as a picture, once more on a virtual X server).
#include "postprocessor/widgets/CSplitterWndEx.h"

#include "tests/support/QtTestApplication.h"
#include "tests/support/ReferenceImage.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

constexpr int kFirst = CSplitterWndEx::kFirstPaneId;

class SplitterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QColor colours[4] = {QColor(220, 40, 40), QColor(40, 40, 220), QColor(230, 200, 40), QColor(90, 90, 90)};
        for (int i = 0; i < 4; ++i)
        {
            panes[i] = new QWidget;
            panes[i]->setAutoFillBackground(true);
            QPalette palette = panes[i]->palette();
            palette.setColor(QPalette::Window, colours[i]);
            panes[i]->setPalette(palette);
            splitter.SetPane(i / 2, i % 2, panes[i]);
        }
        splitter.resize(300, 300);
        splitter.show();
        splitter.ResetToHalves();
    }

    std::array<int, 4> Ids() const
    {
        return {splitter.GetPaneId(panes[0]), splitter.GetPaneId(panes[1]), splitter.GetPaneId(panes[2]),
                splitter.GetPaneId(panes[3])};
    }
    // Presses at from, drags to to and releases there, as the mouse does on a bar.
    void Drag(QPoint from, QPoint to)
    {
        QMouseEvent press(QEvent::MouseButtonPress, from, splitter.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&splitter, &press);
        QMouseEvent move(QEvent::MouseMove, to, splitter.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&splitter, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, splitter.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&splitter, &release);
    }
    QImage Picture() { return splitter.grab().toImage().convertToFormat(QImage::Format_RGB888); }

    QApplication& application = TestApplication();   // before any widget
    CSplitterWndEx splitter;
    QWidget* panes[4] = {};
};

bool IsFrameGreen(const QColor& colour) { return colour == QColor(75, 180, 25) || colour == QColor(5, 245, 25); }

}  // namespace

TEST_F(SplitterTest, HideAndShowAsAPaneIdTable)
{
    struct Step
    {
        void (*change)(CSplitterWndEx&);
        std::array<int, 4> ids;   // of the panes first at (0, 0), (0, 1), (1, 0), (1, 1)
    };
    const Step steps[] = {
        {[](CSplitterWndEx&) {}, {kFirst, kFirst + 1, kFirst + 16, kFirst + 17}},
        {[](CSplitterWndEx& s) { s.HideRow(0); }, {kFirst + 32, kFirst + 33, kFirst, kFirst + 1}},
        {[](CSplitterWndEx& s) { s.ShowRow(); }, {kFirst, kFirst + 1, kFirst + 16, kFirst + 17}},
        {[](CSplitterWndEx& s) { s.HideColumn(1); }, {kFirst, kFirst + 2, kFirst + 16, kFirst + 18}},
        {[](CSplitterWndEx& s) { s.HideRow(1); }, {kFirst, kFirst + 2, kFirst + 32, kFirst + 33}},
        {[](CSplitterWndEx& s) { s.ShowRow(); }, {kFirst, kFirst + 2, kFirst + 16, kFirst + 18}},
        {[](CSplitterWndEx& s) { s.ShowColumn(); }, {kFirst, kFirst + 1, kFirst + 16, kFirst + 17}},
    };
    int index = 0;
    for (const Step& step : steps)
    {
        step.change(splitter);
        EXPECT_EQ(Ids(), step.ids) << "step " << index;
        for (int i = 0; i < 4; ++i)
        {
            const int id = step.ids[size_t(i)];
            const bool shown = (id - kFirst) / 16 < 2 && (id - kFirst) % 16 < 2;
            EXPECT_EQ(panes[i]->isVisible(), shown) << "step " << index << " pane " << i;
            EXPECT_EQ(splitter.GetPaneWithId(id), panes[i]);
            if (shown)
            {
                EXPECT_EQ(splitter.GetPane((id - kFirst) / 16, (id - kFirst) % 16), panes[i]);
            }
        }
        ++index;
    }
}

TEST_F(SplitterTest, OnePaneLeftFillsTheSplitterWithoutAFrame)
{
    splitter.SetActivePane(0, 0);
    splitter.RedrawIfActivePaneChanged();
    QImage picture = Picture();
    EXPECT_TRUE(IsFrameGreen(picture.pixelColor(0, 0)));
    splitter.HideRow(1);
    splitter.HideColumn(1);
    EXPECT_EQ(panes[0]->geometry(), splitter.rect().adjusted(2, 2, -2, -2));
    picture = Picture();
    EXPECT_FALSE(IsFrameGreen(picture.pixelColor(0, 0)));
    EXPECT_FALSE(IsFrameGreen(picture.pixelColor(1, 150)));
}

TEST_F(SplitterTest, HidingTheActiveRowMovesTheActivation)
{
    splitter.SetActivePane(1, 1);
    splitter.HideRow(1);
    int row = -1, column = -1;
    EXPECT_EQ(splitter.GetActivePane(&row, &column), panes[1]);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 1);
    // A click into a pane activates it.
    splitter.ShowRow();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(panes[2], &press);
    EXPECT_EQ(splitter.GetActivePane(), panes[2]);
}

TEST_F(SplitterTest, SplitSizesSurviveHidingAndResizing)
{
    // A row shown again gets its old height, whatever happened to the size meanwhile.
    splitter.SetRowHeight(100);
    EXPECT_EQ(splitter.GetRowHeight(0), 100);
    splitter.HideRow(0);
    EXPECT_EQ(splitter.GetRowHeight(0), 300);
    splitter.resize(320, 400);
    splitter.ShowRow();
    EXPECT_EQ(splitter.GetRowHeight(0), 100);
    EXPECT_EQ(splitter.GetRowHeight(1), 400 - 100 - CSplitterWndEx::kBarWidth);

    // A split dragged to one third stays at one third.
    splitter.resize(300, 300);
    const int bar = splitter.GetRowHeight(0) + 1;
    Drag(QPoint(50, bar), QPoint(50, 100 + 1));
    EXPECT_EQ(splitter.GetRowHeight(0), 100);
    EXPECT_FLOAT_EQ(splitter.GetRowRatio(), 1.0f / 3.0f);
    splitter.resize(300, 600);
    EXPECT_EQ(splitter.GetRowHeight(0), 200);
    // The column bar too.
    Drag(QPoint(splitter.GetColumnWidth(0) + 1, 10), QPoint(76, 10));
    EXPECT_EQ(splitter.GetColumnWidth(0), 75);
    splitter.resize(600, 600);
    EXPECT_EQ(splitter.GetColumnWidth(0), 150);
}

TEST_F(SplitterTest, SwitchViewExchangesPanes)
{
    EXPECT_FALSE(splitter.SwitchView(0, 0, panes[0]));
    splitter.HideRow(1);
    EXPECT_TRUE(splitter.SwitchView(0, 0, panes[2]));   // a hidden view into a shown pane
    EXPECT_EQ(splitter.GetPane(0, 0), panes[2]);
    EXPECT_TRUE(panes[2]->isVisible());
    EXPECT_FALSE(panes[0]->isVisible());
    EXPECT_EQ(splitter.GetPaneId(panes[0]), kFirst + 32);
    EXPECT_FALSE(splitter.SwitchView(1, 0, panes[0]));   // row 1 is hidden
    QWidget outsider;
    EXPECT_TRUE(splitter.SwitchView(0, 1, &outsider));
    EXPECT_EQ(splitter.GetPaneId(panes[1]), -1);
    EXPECT_EQ(splitter.GetPaneId(&outsider), kFirst + 1);
    delete panes[1];   // no longer the splitter's
}

// Four coloured panes, the top-left one active, against a stored picture.
TEST(SplitterWindow, FourPanesWithTheFrame)
{
    TestApplication();
    CSplitterWndEx splitter;
    const QColor colours[4] = {QColor(220, 40, 40), QColor(40, 40, 220), QColor(230, 200, 40), QColor(90, 90, 90)};
    for (int i = 0; i < 4; ++i)
    {
        auto* pane = new QWidget;
        pane->setAutoFillBackground(true);
        QPalette palette = pane->palette();
        palette.setColor(QPalette::Window, colours[i]);
        pane->setPalette(palette);
        splitter.SetPane(i / 2, i % 2, pane);
    }
    splitter.resize(64, 48);
    splitter.show();
    splitter.ResetToHalves();
    splitter.SetActivePane(0, 0);
    splitter.RedrawIfActivePaneChanged();
    const QImage image = splitter.grab().toImage().convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(image.size(), QSize(64, 48));
    reference_image::Picture actual;
    actual.width = image.width(), actual.height = image.height();
    for (int y = image.height() - 1; y >= 0; --y)   // bottom row first
        for (int x = 0; x < image.width(); ++x)
        {
            const QColor c = image.pixelColor(x, y);
            actual.rgb.insert(actual.rgb.end(), {uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())});
        }
    const std::string path = reference_image::ReferencePath("splitter_four_panes", "shell");
    const char* update = std::getenv("HESKO_UPDATE_REFERENCES");
    if (update && std::string(update) == "1")
    {
        ASSERT_TRUE(reference_image::WritePPM(path, actual));
        return;
    }
    reference_image::Picture expected;
    ASSERT_TRUE(reference_image::ReadPPM(path, expected)) << path;
    EXPECT_TRUE(reference_image::Compare(expected, actual));
}
