// The image export dialog as a person uses it: the proposed names, the linked size fields, the
// format list against the file name, the "..." button with its overwrite question, the colour
// buttons, and the file written from the main window's command.
#include "tests/viewer/application_support.h"
#include "tests/viewer/panels/dialog_support.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TempEnvironment.h"

#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/panels/LVImageExportDialog.h"
#include "viewer/panels/LVViewerPanels.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVViewManager.h"
#include "viewer/views/LVViewports.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <unistd.h>

namespace
{

class ImageExportDialog : public ViewerApplicationTest
{
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(File("config")));
        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        // Proposed names are looked up in the current directory.
        ASSERT_NE(getcwd(oldDirectory, sizeof oldDirectory), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override
    {
        LVImageExportDialog::setChoosers({});
        if (window)
        {
            app->setMainWindow(nullptr);
            window.reset();
            LVMainWindow::setScreenLookup(nullptr);
            LVMainWindow::setDefaultHintLookup(nullptr);
            LVMainWindow::setHooks({});
        }
        EXPECT_EQ(chdir(oldDirectory), 0);
    }

    void MakeWindow()
    {
        installViewerPanels();
        LVMainWindow::setScreenLookup([] { return QRect(0, 0, 1920, 1080); });
        LVMainWindow::setDefaultHintLookup([]() -> std::optional<QByteArray> {
            const int id = LVUIHintRegistry::kDefaultHintID;
            return QByteArray(reinterpret_cast<const char*>(&id), 4);
        });
        window = std::make_unique<LVMainWindow>();
        app->setMainWindow(window.get());
        window->setup();
        window->show();
    }
    // A one-case model file of that name, opened through the window.
    void OpenModel(const std::string& name)
    {
        PzfxFixture fixture;
        fixture.cases[0].properties = true;
        const std::string path = File(name);
        ASSERT_TRUE(WritePzfx(path, fixture));
        window->openFileLater(PZString(path.c_str()));
        ASSERT_TRUE(ProcessEventsUntil([this] { return window->activeView() != nullptr; }, 5000));
    }
    static QPushButton* Ok(LVImageExportDialog& dialog)
    {
        return dialog.m_pBBDiablogButtons->button(QDialogButtonBox::Ok);
    }
    // Replaces what the field shows, key by key, as typed.
    static void Type(QSpinBox* box, int value)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
    }
    QString Swatch(QPushButton* button) const
    {
        return button->icon().pixmap(16, 16).toImage().pixelColor(8, 8).name();
    }

    char oldDirectory[4096] = {};
    std::unique_ptr<LVMainWindow> window;
};

TEST_F(ImageExportDialog, ProposesAFreeNameAfterTheOpenFile)
{
    MakeWindow();
    {
        // No file open and no name: nothing proposed, and OK waits for a name.
        LVImageExportDialog dialog(window->viewports(), QString(), nullptr, Qt::Tool);
        EXPECT_EQ(dialog.m_pLEFile->text(), QString());
        EXPECT_FALSE(Ok(dialog)->isEnabled());
        EXPECT_EQ(dialog.m_pCmbImageFormat->currentText(), QStringLiteral("PNG"));
    }
    OpenModel("model.pzfx");
    // Proposed in the current folder, shown with that folder.
    for (const char* expected : {"model.png", "model_img0.png", "model_img1.png"})
    {
        LVImageExportDialog dialog(window->viewports(), QString(), nullptr, Qt::Tool);
        EXPECT_EQ(dialog.m_pLEFile->text().toStdString(), File(expected));
        EXPECT_TRUE(Ok(dialog)->isEnabled());
        Write(expected, "x");
    }
    // A name from the caller stands as it is, and its extension picks the format.
    LVImageExportDialog dialog(window->viewports(), QStringLiteral("earlier.bmp"), nullptr, Qt::Tool);
    EXPECT_EQ(dialog.m_pLEFile->text(), QStringLiteral("earlier.bmp"));
    EXPECT_EQ(dialog.m_pCmbImageFormat->currentText(), QStringLiteral("BMP"));
}

TEST_F(ImageExportDialog, SizeFieldsFollowTheAspectRatio)
{
    struct Case
    {
        const char* what;
        int viewsWidth, viewsHeight;
        bool editWidth, keep;
        int typed;
        int width, height;
    };
    const Case cases[] = {
        {"4:3 width 1000", 400, 300, true, true, 1000, 1000, 750},
        {"4:3 width 1001 rounds down", 400, 300, true, true, 1001, 1001, 750},
        {"4:3 height 600", 400, 300, false, true, 600, 800, 600},
        {"1:2 width above the height's range steps down", 1000, 2000, true, true, 4100, 4096, 8192},
        {"2:1 height above the width's range steps down", 2000, 1000, false, true, 4100, 8192, 4096},
        {"linked height below the range stops at 2", 400, 100, true, true, 6, 6, 2},
        {"unlinked", 400, 300, true, false, 1000, 1000, 300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LVViewports viewports;
        viewports.resize(c.viewsWidth, c.viewsHeight);
        LVImageExportDialog dialog(&viewports, QStringLiteral("a.png"), nullptr, Qt::Tool);
        dialog.show();
        EXPECT_EQ(dialog.m_pSpbWidth->value(), c.viewsWidth);
        EXPECT_EQ(dialog.m_pSpbHeight->value(), c.viewsHeight);
        EXPECT_FALSE(dialog.m_pResetButton->isEnabled());
        if (!c.keep)
            dialog.m_pChbKeepAspectRatio->click();
        Type(c.editWidth ? dialog.m_pSpbWidth : dialog.m_pSpbHeight, c.typed);
        EXPECT_EQ(dialog.m_pSpbWidth->value(), c.width);
        EXPECT_EQ(dialog.m_pSpbHeight->value(), c.height);
        EXPECT_TRUE(dialog.m_pResetButton->isEnabled());
        QTest::mouseClick(dialog.m_pResetButton, Qt::LeftButton);
        EXPECT_EQ(dialog.m_pSpbWidth->value(), c.viewsWidth);
        EXPECT_EQ(dialog.m_pSpbHeight->value(), c.viewsHeight);
        EXPECT_FALSE(dialog.m_pResetButton->isEnabled());
    }
}

TEST_F(ImageExportDialog, FormatChoiceSetsTheExtension)
{
    struct Case
    {
        const char* name;
        const char* format;
        const char* result;
    };
    const Case cases[] = {
        {"/out/a.png", "JPEG", "/out/a.jpeg"},
        {"/out/a.PNG", "PNG", "/out/a.PNG"},
        {"/out/a.", "BMP", "/out/a.bmp"},
        {"/out.png/a", "JPEG", "/out.png/a"},
        {"/out/a", "JPEG", "/out/a"},
    };
    LVViewports viewports;
    viewports.resize(40, 30);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LVImageExportDialog dialog(&viewports, QString::fromUtf8(c.name), nullptr, Qt::Tool);
        dialog.m_pCmbImageFormat->setCurrentIndex(dialog.m_pCmbImageFormat->findText(QStringLiteral("TIF")));
        dialog.m_pLEFile->setText(QString::fromUtf8(c.name));
        dialog.m_pCmbImageFormat->setCurrentIndex(dialog.m_pCmbImageFormat->findText(QString::fromUtf8(c.format)));
        EXPECT_EQ(dialog.m_pLEFile->text().toStdString(), c.result);
    }
}

TEST_F(ImageExportDialog, FileButtonAsksBeforeOverwriting)
{
    LVViewports viewports;
    viewports.resize(40, 30);
    std::vector<QString> starts, answers;
    QString filters, selected;
    LVImageExportDialog::Choosers choosers;
    choosers.saveFileName = [&](QWidget*, const QString& caption, const QString& start, const QString& all,
                                QString* preselected) {
        EXPECT_EQ(caption, QStringLiteral("Save Image"));
        starts.push_back(start);
        filters = all;
        selected = *preselected;
        QString answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    LVImageExportDialog::setChoosers(choosers);
    const QString existing = QString::fromStdString(Write("old.png", "old"));

    // A new bmp name: taken, OK enabled, and the format follows.
    LVImageExportDialog dialog(&viewports, QString(), nullptr, Qt::Tool);
    answers = {QString::fromStdString(File("new.bmp"))};
    QTest::mouseClick(dialog.m_pFileButton, Qt::LeftButton);
    EXPECT_EQ(dialog.m_pLEFile->text().toStdString(), File("new.bmp"));
    EXPECT_TRUE(Ok(dialog)->isEnabled());
    EXPECT_EQ(dialog.m_pCmbImageFormat->currentText(), QStringLiteral("BMP"));
    EXPECT_TRUE(filters.contains(QStringLiteral("PNG Images (*.png)\n")));
    EXPECT_EQ(selected, QStringLiteral("PNG Images (*.png)"));
    EXPECT_TRUE(script.boxes.empty());

    // An existing name: No opens the save dialog again at that name, Cancel there changes nothing.
    starts.clear();
    script.answers = {false};
    answers = {existing, QString()};
    QTest::mouseClick(dialog.m_pFileButton, Qt::LeftButton);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].toStdString(), File("new.bmp"));
    EXPECT_EQ(starts[1], existing);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, "Image Export");
    EXPECT_EQ(script.boxes[0].text, "Do you want to overwrite " + existing.toStdString() + "?\n");
    EXPECT_EQ(dialog.m_pLEFile->text().toStdString(), File("new.bmp"));

    // Yes takes it, and OK does not ask a second time.
    script.answers = {true};
    answers = {existing};
    QTest::mouseClick(dialog.m_pFileButton, Qt::LeftButton);
    EXPECT_EQ(dialog.m_pLEFile->text(), existing);
    EXPECT_EQ(dialog.m_pCmbImageFormat->currentText(), QStringLiteral("PNG"));
    const size_t asked = script.boxes.size();
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    ASSERT_GE(script.boxes.size(), asked);
    for (size_t i = asked; i < script.boxes.size(); ++i)
        EXPECT_NE(script.boxes[i].kind, "question") << script.boxes[i].text;
}

TEST_F(ImageExportDialog, OkAsksBeforeReplacingATypedNameAndMakesItWhole)
{
    LVViewports viewports;
    viewports.resize(40, 30);
    Write("old.png", "old");
    LVImageExportDialog dialog(&viewports, QStringLiteral("start.png"), nullptr, Qt::Tool);
    dialog.show();
    // A typed name of an existing file: No keeps the dialog open and the file as it was.
    dialog.m_pLEFile->setText(QStringLiteral("old.png"));
    script.answers = {false};
    QTest::mouseClick(Ok(dialog), Qt::LeftButton);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].kind, "question");
    EXPECT_EQ(script.boxes[0].text, "Do you want to overwrite " + File("old.png") + "?\n");
    EXPECT_TRUE(dialog.isVisible());
    // The field now shows where the file is.
    EXPECT_EQ(dialog.m_pLEFile->text().toStdString(), File("old.png"));
    script.answers = {true};
    QTest::mouseClick(Ok(dialog), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(script.Kinds()[1], "question");
    // (No views here: what follows is the export's own failure, no further question.)
    for (size_t i = 2; i < script.boxes.size(); ++i)
        EXPECT_NE(script.boxes[i].kind, "question");
}

TEST_F(ImageExportDialog, ColourButtonsShowAndKeepTheirColours)
{
    LVViewports viewports;
    viewports.resize(40, 30);
    std::vector<QColor> picks;
    LVImageExportDialog::Choosers choosers;
    choosers.colour = [&](const QColor& initial, QWidget*) {
        EXPECT_TRUE(initial.isValid());
        QColor pick = picks.front();
        picks.erase(picks.begin());
        return pick;
    };
    LVImageExportDialog::setChoosers(choosers);
    LVImageExportDialog dialog(&viewports, QStringLiteral("a.png"), nullptr, Qt::Tool);
    dialog.show();
    EXPECT_FALSE(dialog.m_pBackgroundColorButton->isEnabled());
    QTest::mouseClick(dialog.m_pChbUseCurrentColor, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dialog.m_pBackgroundColorButton->isEnabled());
    EXPECT_TRUE(dialog.m_pLblTextColor->isEnabled());
    EXPECT_EQ(Swatch(dialog.m_pBackgroundColorButton), QStringLiteral("#ffffff"));
    EXPECT_EQ(Swatch(dialog.m_pTextColorButton), QStringLiteral("#000000"));

    picks = {QColor(), QColor(255, 0, 0)};
    QTest::mouseClick(dialog.m_pTextColorButton, Qt::LeftButton);   // cancelled
    EXPECT_EQ(dialog.property("export_text_color").value<QColor>(), QColor(0, 0, 0));
    QTest::mouseClick(dialog.m_pTextColorButton, Qt::LeftButton);
    EXPECT_EQ(dialog.property("export_text_color").value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(Swatch(dialog.m_pTextColorButton), QStringLiteral("#ff0000"));

    // Reset (enabled by a size change) brings white and black back, on the swatches too.
    QTest::keyClick(dialog.m_pSpbWidth, Qt::Key_Up);
    QTest::mouseClick(dialog.m_pResetButton, Qt::LeftButton);
    EXPECT_EQ(Swatch(dialog.m_pTextColorButton), QStringLiteral("#000000"));
}

TEST_F(ImageExportDialog, ExportCommandWritesTheChosenColours)
{
    MakeWindow();
    OpenModel("model.pzfx");
    window->resize(640, 480);
    QCoreApplication::processEvents();

    struct Run
    {
        const char* file;
        bool ownColours;
        bool accept;
    };
    // Each run through the main window's command, answered as a person would.
    auto run = [&](const Run& r) {
        ModalScript modal;
        modal.then<LVImageExportDialog>([&](LVImageExportDialog* dialog) {
            dialog->m_pLEFile->setText(QString::fromStdString(File(r.file)));
            dialog->m_pSpbWidth->setValue(200);
            if (r.ownColours)
                dialog->m_pChbUseCurrentColor->click();
            QTest::mouseClick(r.accept ? Ok(*dialog) : dialog->m_pBBDiablogButtons->button(QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        });
        window->action(QStringLiteral("actFileExportImage"))->trigger();
        EXPECT_TRUE(modal.done());
    };

    run({"cancelled.png", true, false});
    EXPECT_FALSE(std::filesystem::exists(File("cancelled.png")));
    EXPECT_TRUE(script.boxes.empty());
    run({"own.png", false, true});
    run({"white.png", true, true});
    // Each written file confirmed with its path and size.
    ASSERT_EQ(script.Kinds(), (std::vector<std::string>{"information", "information"}));
    EXPECT_NE(script.boxes[1].text.find(File("white.png")), std::string::npos) << script.boxes[1].text;
    EXPECT_NE(script.boxes[1].text.find("200 x "), std::string::npos) << script.boxes[1].text;
    script.boxes.clear();

    QImage own(QString::fromStdString(File("own.png"))), white(QString::fromStdString(File("white.png")));
    ASSERT_FALSE(white.isNull());
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(white.width(), 200);
    EXPECT_EQ(white.size(), own.size());
    // White everywhere but the texts, which are black; the view's own background is not white.
    int whitePixels = 0, blackPixels = 0;
    for (int y = 0; y < white.height(); ++y)
        for (int x = 0; x < white.width(); ++x)
        {
            const QColor c = white.pixelColor(x, y);
            if (c == Qt::white)
                ++whitePixels;
            else if (c == Qt::black)
                ++blackPixels;
        }
    EXPECT_GT(whitePixels, white.width() * white.height() / 2);
    EXPECT_GT(blackPixels, 0);
    EXPECT_NE(own.pixelColor(1, 1), QColor(Qt::white));

    // A file that cannot be written: the writer's reason in the critical box.
    run({"missing/folder.png", false, true});
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].kind, "critical");
    EXPECT_EQ(script.boxes[0].text.rfind("An error occurred during image export:\n\n", 0), 0u) << script.boxes[0].text;
}

// Two viewports with the model in the left one only: File > Export Image with all views, and
// Copy to Clipboard > All Views, give the picture of both, the empty viewport's tile grey.
TEST_F(ImageExportDialog, AllViewsWithAnEmptyViewportGiveItsTileGrey)
{
    MakeWindow();
    OpenModel("model.pzfx");
    window->resize(800, 480);
    window->action(QStringLiteral("actViewport2H"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(window->viewports()->GetLayout(), 3);
    ASSERT_EQ(window->viewports()->viewWidget(1)->GetView(), nullptr) << "the right viewport shows nothing";

    // Grey pixels in the right half and anything else in the left half of a picture of both.
    auto expectHalves = [](const QImage& picture, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(picture.isNull());
        int greyRight = 0, otherLeft = 0, right = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
            {
                const QColor c = picture.pixelColor(x, y);
                const bool grey =
                    std::abs(c.red() - 128) <= 2 && std::abs(c.green() - 128) <= 2 && std::abs(c.blue() - 128) <= 2;
                if (x >= picture.width() / 2 + 8)
                    ++right, greyRight += grey;
                else if (x < picture.width() / 2 - 8)
                    otherLeft += !grey;
            }
        EXPECT_EQ(greyRight, right);
        EXPECT_GT(otherLeft, picture.width() * picture.height() / 8);
    };

    ModalScript modal;
    modal.then<LVImageExportDialog>([&](LVImageExportDialog* dialog) {
        dialog->m_pLEFile->setText(QString::fromStdString(File("both.png")));
        dialog->m_pRBExportAllViews->click();
        dialog->m_pSpbWidth->setValue(400);
        QTest::mouseClick(Ok(*dialog), Qt::LeftButton);
    });
    window->action(QStringLiteral("actFileExportImage"))->trigger();
    EXPECT_TRUE(modal.done());
    ASSERT_EQ(script.Kinds(), (std::vector<std::string>{"information"})) << script.boxes.back().text;
    const QImage written(QString::fromStdString(File("both.png")));
    EXPECT_EQ(written.width(), 400) << "the asked width, the gap between the tiles in it";
    expectHalves(written, "exported");

    script.boxes.clear();
    QGuiApplication::clipboard()->clear();
    window->action(QStringLiteral("actFileCopyAllViews"))->trigger();
    EXPECT_TRUE(script.boxes.empty()) << script.boxes.front().text;
    expectHalves(QGuiApplication::clipboard()->image(), "copied");
}

// An export onto a full disk or into a read-only folder: the critical box names the file and then
// the system's reason, and the old picture stays whole and alone.
TEST_F(ImageExportDialog, ARefusedExportSaysWhy)
{
    MakeWindow();
    OpenModel("model.pzfx");
    SmallFileSystem out(File("out"));
    if (!out.Mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    for (const char* name : {"e.png", "e.bmp"})
        out.Place(name, std::string("the old ") + name);
    auto expectRefused = [&](const std::string& reason) {
        for (const std::string name : {"e.png", "e.bmp"})
        {
            SCOPED_TRACE(name);
            script.boxes.clear();
            script.answers = {true};   // yes, overwrite the old picture
            ModalScript modal;
            modal.then<LVImageExportDialog>([&](LVImageExportDialog* dialog) {
                dialog->m_pLEFile->setText(QString::fromStdString(out.File(name)));
                dialog->m_pSpbWidth->setValue(64);
                QTest::mouseClick(Ok(*dialog), Qt::LeftButton);
            });
            window->action(QStringLiteral("actFileExportImage"))->trigger();
            EXPECT_TRUE(modal.done());
            ASSERT_EQ(script.Kinds(), (std::vector<std::string>{"question", "critical"}));
            EXPECT_EQ(script.boxes.back().text, "An error occurred during image export:\n\nError saving image to file " +
                                                    out.File(name) + ": " + reason);
            EXPECT_EQ(ReadWholeFile(out.File(name)), "the old " + name);
        }
    };
    ASSERT_TRUE(out.FillUp());
    expectRefused("No space left on device");
    EXPECT_EQ(out.Names(), (std::vector<std::string>{"e.bmp", "e.png", "filler"}));
    ASSERT_TRUE(out.MakeReadOnly());
    expectRefused("Read-only file system");
}

} // namespace
