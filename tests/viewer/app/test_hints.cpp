// Branding: the hint registry's selections and override, the 1008 edition's texts, pictures and
// navigation profile, the mouse-action sets, the navigation cube's faces and the function keys
// held as modifiers.
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/app/LVUIHintsHesk.h"
#include "viewer/platform/PZQApplication.h"

#include "tests/viewer/viewer_support.h"

#include "API/data/PZODataImageManager.h"
#include "API/view/PZOAPIInstance.h"
#include "API/image/PZOImage.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZOView.h"

#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <memory>

namespace
{

class Hints : public ::testing::Test
{
protected:
    Hints()
    {
        UseOffscreenPlatform();
        app = std::make_unique<PZQApplication>(arguments.argc, arguments.argv);
    }
    ~Hints() override { LVUIHintRegistry::instance()->setOverrideInputHint(false, -1); }

    LVUIHintRegistry& registry = *LVUIHintRegistry::instance();
    TestArguments arguments;
    std::unique_ptr<PZQApplication> app;
};

// A profile of another edition: every press pans.
class PanProfile : public LVUIInputHint
{
public:
    explicit PanProfile(int id) : LVUIInputHint(id) {}
    QString GetName() override { return QStringLiteral("Pan"); }
    LVUIMouseActions MapMouseEvent(QMouseEvent*) override { return LVUIMouseActions(LV_MA_PAN, LV_MA_PAN, LV_MA_NONE); }
    bool IsModifierSignificant(QInputEvent*) override { return false; }
};

// Made like the edition's (which registers under 1008 too), then registered under its own ID
// with the edition's entry put back.
class OtherMedia : public LVUIMediaHintHesk
{
public:
    OtherMedia(int id, LVUIMediaHint* edition)
    {
        LVUIHintRegistry::instance()->registerMediaHint(id, this);
        LVUIHintRegistry::instance()->registerMediaHint(LVUIHintRegistry::kDefaultHintID, edition);
    }
    QString GetApplicationTitle() override { return QStringLiteral("Other"); }
};

} // namespace

TEST_F(Hints, RegistryLooksUpTheEditionAndTheOverride)
{
    // The edition registered itself before main, and its registrations made the first selections.
    ASSERT_NE(registry.mediaHint(), nullptr);
    ASSERT_NE(registry.inputHint(), nullptr);
    ASSERT_NE(registry.applicationHint(), nullptr);
    EXPECT_EQ(registry.selectedMediaID(), 1008);
    EXPECT_EQ(registry.selectedInputID(), 1008);
    EXPECT_EQ(registry.selectedApplicationID(), 1008);

    // A selection is recorded, but the lookups stay with the edition.
    static OtherMedia other(2001, registry.mediaHint());
    EXPECT_TRUE(registry.selectMediaID(2001));
    EXPECT_EQ(registry.selectedMediaID(), 2001);
    EXPECT_EQ(registry.mediaHint()->GetApplicationTitle(), QStringLiteral("Hadra Yarro Viewer"));
    EXPECT_FALSE(registry.selectMediaID(4711));
    EXPECT_FALSE(registry.selectInputID(4711));
    EXPECT_FALSE(registry.selectApplicationID(4711));
    EXPECT_TRUE(registry.selectMediaID(1008));

    static PanProfile pan(2002);
    struct Step
    {
        bool enable;
        int id;
        bool result;
        QString profile;   // the name of the input hint afterwards
    };
    const Step steps[] = {
        {true, -1, false, "Yarro"},  {true, 4711, false, "Yarro"}, {true, 2002, true, "Pan"},
        {true, 4711, false, "Pan"},  {true, -1, false, "Pan"},     {false, 2002, true, "Yarro"},
        {true, 1008, true, "Yarro"}, {false, -1, true, "Yarro"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.enable) + " " + std::to_string(step.id));
        EXPECT_EQ(registry.setOverrideInputHint(step.enable, step.id), step.result);
        EXPECT_EQ(registry.inputHint()->GetName(), step.profile);
    }
    EXPECT_FALSE(registry.hasOverrideInputHint());
}

TEST(MouseActions, NextAfterFinished)
{
    EXPECT_EQ(LVUIMouseActions(11, 3, 4).nextAfterFinished(), LVUIMouseActions(12, 15, 15));
    for (const LVUIMouseActions& other : {LVUIMouseActions(12, 15, 15), LVUIMouseActions(1, 1, 15), LVUIMouseActions()})
        EXPECT_EQ(other.nextAfterFinished(), LVUIMouseActions(15, 15, 15));
    EXPECT_FALSE(LVUIMouseActions(1, 1, 15) == LVUIMouseActions(1, 15, 15));
}

TEST_F(Hints, EditionTextsAndPictures)
{
    LVUIMediaHint& media = *registry.mediaHint();
    EXPECT_EQ(media.GetApplicationTitle(), QStringLiteral("Hadra Yarro Viewer"));
    EXPECT_EQ(media.GetVersionText(), QStringLiteral("3.0.00"));
    EXPECT_EQ(media.GetAboutText(), QStringLiteral("This program is an add-on to the program Hadra Yarro"));
    for (const QString& row : {media.GetPhone(), media.GetFax(), media.GetMessengerLink(), media.GetMailLink(),
                               media.GetWebLink(), media.GetExtraLine1(), media.GetExtraLine2(), media.GetExtraLine3()})
        EXPECT_TRUE(row.isEmpty());
    EXPECT_FALSE(media.GetLegalNotice().isEmpty());
    EXPECT_EQ(media.GetOrganizationName(), QStringLiteral("Hesko"));
    EXPECT_EQ(media.GetApplicationName(), QStringLiteral("YarroViewer"));
    EXPECT_STREQ(~organizationString(), "Brakmo AS");
    EXPECT_STREQ(~productNameString(), "Trovik Lumen");
    EXPECT_STREQ(~versionString(false), "9.0");
    EXPECT_STREQ(~versionString(true), "9.0.16");

    // Every resource the edition names is there.
    EXPECT_EQ(media.GetWindowIcon().pixmap(16, 16).size(), QSize(16, 16));
    EXPECT_EQ(media.GetApplicationIcon().availableSizes().value(0), QSize(32, 32));
    EXPECT_EQ(media.GetAboutLogo().size(), QSize(64, 64));
    EXPECT_FALSE(media.GetBrandLogo().isNull());
    EXPECT_TRUE(QFile::exists(media.GetStartLogo()));
    QFile help(media.GetHelpFile());
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    EXPECT_TRUE(help.readAll().contains("<html"));

    // No feature of the default application hint is on.
    LVUIApplicationHint& features = *registry.applicationHint();
    EXPECT_FALSE(features.HasResultsPanel() || features.HasCustomColorMap() || features.HasUnusedFeature() ||
                 features.HasMultiCaseAnimation() || features.HasPerlaReports());
}

TEST_F(Hints, YarroProfileMapsButtonsAndModifiers)
{
    LVUIInputHint& profile = *registry.inputHint();
    EXPECT_EQ(profile.GetName(), QStringLiteral("Yarro"));
    EXPECT_FALSE(profile.InvertZoom());
    const LVUIMouseActions none, select(3, 15, 15), rotate(1, 1, 15), zoom(0, 0, 15), pan(2, 2, 15);
    const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                          Qt::ControlModifier | Qt::ShiftModifier};
    struct Row
    {
        Qt::MouseButtons buttons;
        LVUIMouseActions expected[5];   // by modifier, in the order above
    };
    const Row rows[] = {
        {Qt::LeftButton, {select, select, select, select, select}},
        {Qt::RightButton, {rotate, zoom, pan, none, none}},
        {Qt::NoButton, {none, none, select, none, none}},
        {Qt::MiddleButton, {none, none, none, none, none}},
        {Qt::LeftButton | Qt::RightButton, {none, none, none, none, none}},
    };
    for (const Row& row : rows)
        for (int m = 0; m < 5; ++m)
        {
            SCOPED_TRACE(std::to_string(int(row.buttons)) + " " + std::to_string(int(mods[m])));
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, row.buttons, mods[m]);
            EXPECT_EQ(profile.MapMouseEvent(&press), row.expected[m]);
            EXPECT_EQ(profile.IsModifierSignificant(&press), mods[m] == Qt::ShiftModifier || mods[m] == Qt::ControlModifier);
        }
}

// Control held over a view shows the select action; F2 to F4 count as held between press and
// release, and not once the application lost the focus.
TEST_F(Hints, ModifiersAndFunctionKeysHeldNow)
{
    QWidget window;
    window.resize(40, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    LVUIInputHint& profile = *registry.inputHint();
    EXPECT_EQ(profile.actionsForModifiers(), LVUIMouseActions());
    QTest::keyPress(window.windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(profile.actionsForModifiers(), LVUIMouseActions(3, 15, 15));
    QTest::keyRelease(window.windowHandle(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(profile.actionsForModifiers(), LVUIMouseActions());

    LVUIInstallFunctionKeyTracker(app.get());
    LVUIInstallFunctionKeyTracker(app.get());   // once is enough
    QTest::keyPress(&window, Qt::Key_F3);
    EXPECT_TRUE(LVUIIsFunctionKeyDown(Qt::Key_F3));
    EXPECT_FALSE(LVUIIsFunctionKeyDown(Qt::Key_F2));
    QTest::keyPress(&window, Qt::Key_F5);
    EXPECT_FALSE(LVUIIsFunctionKeyDown(Qt::Key_F5));
    QTest::keyRelease(&window, Qt::Key_F3);
    EXPECT_FALSE(LVUIIsFunctionKeyDown(Qt::Key_F3));
    QTest::keyPress(&window, Qt::Key_F4);
    EXPECT_TRUE(LVUIIsFunctionKeyDown(Qt::Key_F4));
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(app.get(), &deactivate);
    EXPECT_FALSE(LVUIIsFunctionKeyDown(Qt::Key_F4));
}

TEST_F(Hints, NavigationCubeGetsTheSixFaces)
{
    ASSERT_TRUE(app->InitAPI());
    PZView view(5);
    PZNavigationCube* cube = view.GetNavigationCube();
    EXPECT_FALSE(registry.mediaHint()->SetupNavigationCube(cube));
    int width = 0, height = 0;
    cube->GetViewportSize(&width, &height);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);
    for (int face = 1; face <= 6; ++face)
    {
        PZRGBImage* image = cube->GetFaceImage(face);
        ASSERT_NE(image, nullptr) << face;
        EXPECT_EQ(image->GetSize(), PZIntPair(64, 64));
        // Held by the cube and by the image manager.
        EXPECT_EQ(image->GetRefCount(), 2);
    }
    EXPECT_EQ(PZAPIGetImageManager()->GetNumImages(), 6);
    // +X is red, -Z dark blue (a corner pixel, away from the letters).
    EXPECT_GT(cube->GetFaceImage(1)->GetPixel(1, 1).red, 150);
    EXPECT_GT(cube->GetFaceImage(6)->GetPixel(1, 1).blue, cube->GetFaceImage(6)->GetPixel(1, 1).red);
    view.GetNavigationCube()->Reset();
    app->ExitAPI();
}
