// The application's boxes and progress scope: what each box shows of an error holder, one
// progress display for nested scopes, and the dialogs the windowed program shows.
#include "tests/viewer/application_support.h"
#include "tests/viewer/panels/dialog_support.h"

#include "viewer/app/LVMainWindowServices.h"
#include "viewer/panels/LVDialogInteraction.h"
#include "viewer/panels/LVErrorMessageBox.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVStatusBar.h"

#include "API/core/PZOError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

namespace
{

class CountingWindow : public LVMainWindowServices, public PZProgress
{
public:
    QWidget* windowWidget() override { return &widget; }
    std::vector<PZView*> viewportViews() override { return {}; }
    PZQAPIViewWidget* activeViewWidget() override { return nullptr; }
    PZView* activeView() override { return nullptr; }
    bool syncNavigation() const override { return false; }
    void applyBranding() override {}
    PZProgress* statusProgress() override { return this; }
    void startStatusProgress() override { ++starts; }
    void stopStatusProgress() override { ++stops; }
    void SetProgress(int) override {}

    QWidget widget;
    int starts = 0;
    int stops = 0;
};

using MessageBoxes = ViewerApplicationTest;

TEST_F(MessageBoxes, TheHoldersErrorIsTakenOut)
{
    PZErrorBase holder;
    holder.SetError(PZ_LOCATION, 1105, "disk gone");
    holder.PushError(PZ_LOCATION, 1200, "block 3");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showCriticalMessage(&holder, "Opening failed.");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);   // the busy cursor does not stay over the box
    EXPECT_FALSE(holder.HasError());
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].kind, "critical");
    // The first cause leads, then the caller's sentence, then the step that failed.
    EXPECT_EQ(script.boxes[0].text, "disk gone\n\nOpening failed.\n\nPZF error\nblock 3");
    const std::string& details = script.boxes[0].details;
    EXPECT_NE(details.find("block 3"), std::string::npos);
    EXPECT_NE(details.find("------------\nFile read error\ndisk gone"), std::string::npos) << details;

    // The holder is empty now: only the message, no details; without a message no separator.
    showWarningMessage(&holder, "Again.");
    EXPECT_EQ(script.boxes[1].kind, "warning");
    EXPECT_EQ(script.boxes[1].text, "Again.");
    EXPECT_TRUE(script.boxes[1].details.empty());
    holder.SetError(PZ_LOCATION, 1105, "x");
    showWarningMessage(&holder, "");
    EXPECT_EQ(script.boxes[2].text, "File read error\nx");
    showCriticalMessage("Plain.");
    EXPECT_EQ(script.boxes[3].text, "Plain.");

    // A cause deep in a long chain (a damaged entry under many steps of a case's loading) is
    // what the box says first; the details keep every step.
    holder.SetError(PZ_LOCATION, 1105, "'Database001\\Nodes\\Nodes0001.dat': damaged compressed data");
    for (int step = 0; step < 40; ++step)
        holder.PushError(PZ_LOCATION, 1105, "step %d", step);
    showCriticalMessage(&holder, "Could not assign case 'Case 1' to view.");
    EXPECT_EQ(script.boxes[4].text.rfind("'Database001\\Nodes\\Nodes0001.dat': damaged compressed data\n\n"
                                         "Could not assign case 'Case 1' to view.",
                                         0),
              0u)
        << script.boxes[4].text;
    EXPECT_NE(script.boxes[4].details.find("step 20"), std::string::npos);
}

TEST_F(MessageBoxes, NestedScopesShareOneProgressDisplay)
{
    {
        LVProgressGuard outside;   // no main window: no progress, still counted
        EXPECT_EQ(outside.progress(), nullptr);
        EXPECT_EQ(LVProgressGuard::nesting(), 1);
    }
    CountingWindow window;
    app->setMainWindow(&window);
    {
        LVProgressGuard outer;
        EXPECT_EQ(outer.progress(), &window);
        {
            LVProgressGuard inner;
            EXPECT_EQ(inner.progress(), &window);
            EXPECT_EQ(LVProgressGuard::nesting(), 2);
        }
        EXPECT_EQ(window.starts, 1);
        EXPECT_EQ(window.stops, 0);
    }
    EXPECT_EQ(window.stops, 1);
    EXPECT_EQ(LVProgressGuard::nesting(), 0);
    app->setMainWindow(nullptr);

    // The main window's status bar is the progress and starts its display.
    LVMainWindow main;
    app->setMainWindow(&main);
    {
        LVProgressGuard guard;
        EXPECT_EQ(guard.progress(), static_cast<PZProgress*>(main.progressStatusBar()));
        EXPECT_FALSE(main.progressStatusBar()->isStopped());
    }
    app->setMainWindow(nullptr);
}

// The windowed program's dialogs, answered as a person would.
TEST_F(MessageBoxes, DialogsOfTheWindowedProgram)
{
    LVDialogInteraction dialogs;
    LVInteraction::install(&dialogs);
    LVMainWindow main;
    app->setMainWindow(&main);

    ModalScript steps;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QString label;
    steps.then<QInputDialog>([&](QInputDialog* dialog) {
        echo = dialog->textEchoMode();
        label = dialog->labelText();
        dialog->setTextValue("typed");
        dialog->accept();
    });
    QString password;
    EXPECT_TRUE(dialogs.askPassword("PZFx password", "Please enter the password:", password));
    EXPECT_EQ(password, "typed");
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(label, "Please enter the password:");

    steps.then<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(dialogs.askPassword("PZFx password", "again", password));

    // Enter takes the default button, No.
    steps.then<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_FALSE(dialogs.askYesNo("Digital Signature Check", "Continue?"));
    steps.then<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(dialogs.askYesNo("Digital Signature Check", "Continue?"));

    int width = 0;
    QString text, details;
    steps.then<LVErrorMessageBox>([&](LVErrorMessageBox* box) {
        width = box->width();
        text = box->text();
        details = box->detailedText();
        box->accept();
    });
    PZErrorBase holder;
    holder.SetError(PZ_LOCATION, 1105, "disk gone");
    showCriticalMessage(&holder, "Failed.");
    EXPECT_GE(width, 250);
    EXPECT_EQ(text, "Failed.\n\nFile read error\ndisk gone");
    EXPECT_TRUE(details.contains("disk gone"));
    // Even a one-letter message keeps the critical box 250 pixels wide.
    steps.then<LVErrorMessageBox>([&](LVErrorMessageBox* box) {
        width = box->width();
        box->accept();
    });
    showCriticalMessage("X");
    EXPECT_GE(width, 250);
    EXPECT_TRUE(steps.done());

    app->setMainWindow(nullptr);
    LVInteraction::install(&script);
}

} // namespace
