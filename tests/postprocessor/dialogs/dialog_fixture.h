// The dialogs' test harness: one off-screen QApplication, a headless main frame (a window owning
// the modeless dialogs' members, with their close-all) over the command session of a database
// manager with four off-screen views, a journal in a temporary folder, and a shell link whose
// standard dialogs are scripted: message boxes are recorded and answered from a queue, the file
// chooser answers the next queued path. Test functions find a control by its number, type, click,
// press Enter and Escape, activate a window, read the journal lines written since a mark, and
// act on the next modal dialog when it shows.
#pragma once

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODatabase.h"
#include "postprocessor/dialogs/DatabaseManagerSource.h"
#include "postprocessor/dialogs/HYSaveImageDlg.h"
#include "postprocessor/dialogs/PZGraphConstructionDialog.h"
#include "postprocessor/reports/ResultListing.h"
#include "postprocessor/dialogs/PZDialog.h"
#include "API/display/PZOFrameSet.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The main frame's dialog half, without the rest of the frame.
class HeadlessFrame : public QWidget
{
public:
    void CloseModelessDialogs()
    {
        if (saveImage)
            saveImage->Close();
    }
    QPointer<HYSaveImageDlg> saveImage;
    QPointer<PZGraphConstructionDialog> graphConstruction;
};

struct ScriptedBox
{
    std::string text, caption;
    int buttons, icon;
};

class DialogLink : public YarroHeadlessLink
{
public:
    int AskMessageBox(const PZString& text, const PZString& caption, int buttons, int icon) override
    {
        shown.push_back({~text, caption.IsEmpty() ? "" : ~caption, buttons, icon});
        if (answers.empty())
            return buttons == kPZBoxYesNo ? kPZAnswerYes : kPZAnswerOK;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    PZString AskFileName(bool save, const PZString& title, const PZString& filter, const PZString& initialName,
                         int& filterIndex, bool mustExist) override
    {
        fileAsks.push_back(std::string(save ? "save " : "open ") + ~title + "|" + ~filter + "|" +
                           (initialName.IsEmpty() ? "" : ~initialName) + "|" + std::to_string(filterIndex) +
                           (mustExist ? "|exist" : ""));
        if (files.empty())
            return PZString("");
        const std::string path = files.front();
        files.pop_front();
        return PZString(path.c_str());
    }
    bool AskColour(unsigned char* rgb) override
    {
        colourAsks.push_back({rgb[0], rgb[1], rgb[2]});
        if (colours.empty())
            return false;
        for (int i = 0; i < 3; ++i)
            rgb[i] = colours.front()[size_t(i)];
        colours.pop_front();
        return true;
    }
    void CloseModelessDialogs() override
    {
        Record("CloseModelessDialogs");
        if (frame)
            frame->CloseModelessDialogs();
    }
    PZView* GetPaneView(int pane) override
    {
        const int ids[4] = {1, 3, 2, 4};
        PZViewManager* views = PZAPIGetViewManager();
        return views && pane >= 0 && pane < 4 ? views->GetViewByID(ids[pane]) : nullptr;
    }

    // The graph commands call back the construction dialog the frame holds.
    void RefreshGraphConstructionDialog() override
    {
        if (frame && frame->graphConstruction)
            frame->graphConstruction->UpdateSelectedItems();
    }
    void RemoveGraphItems(const PZIntArray& indices) override
    {
        if (frame && frame->graphConstruction)
            frame->graphConstruction->RemoveItemRows(
                std::vector<int>(indices.GetData(), indices.GetData() + indices.GetCount()));
    }
    PZPlot* GetViewportPlot(int position) override { return position == 0 ? plot : nullptr; }

    HeadlessFrame* frame = nullptr;
    PZPlot* plot = nullptr;   // the active viewport's graph, when a test gives one
    std::vector<ScriptedBox> shown;
    std::deque<int> answers;
    std::vector<std::string> fileAsks;
    std::deque<std::string> files;
    std::vector<std::array<unsigned char, 3>> colourAsks;   // the colour each chooser started at
    std::deque<std::array<unsigned char, 3>> colours;       // chosen colours; none left: cancelled
};

class DialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestApplication();
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        PZViewManager* views = instance->GetDisplayManager()->GetViewManager();
        ASSERT_TRUE(link.CreateViews(80, 60));
        views->SetActiveViewByID(1, false);
        ASSERT_GE(instance->GetDataManager()->AddDatabase(new PZDatabase), 0);
        auto* frameSet = new PZFrameSet;
        frameSet->SetID(1);
        frameSet->SetNumFrames(1);
        ASSERT_GE(views->GetViewByID(1)->AddFrameSet(frameSet), 0);
        manager = std::make_unique<PZYarroDatabaseManager>();
        link.renewed = manager.get();
        session.Bind();
        link.session = &session;
        link.manager = manager.get();
        session.SetDatabaseManager(manager.get());
        link.messageWindow = true;
        frame = std::make_unique<HeadlessFrame>();
        link.frame = frame.get();
        folder = env.Root();
        journal = folder + "/run.jnl";
        ASSERT_TRUE(session.StartJournal(journal.c_str()));
    }
    void TearDown() override
    {
        session.StopJournal();
        link.frame = nullptr;
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The test's manager as the main frame hands its document's to the tool windows.
    DatabaseManagerSource Managers() { return [this] { return manager.get(); }; }

    // --- controls ---
    template <class Control = QWidget>
    static Control* Find(PZDialog* dialog, int id)
    {
        auto* control = dialog ? dialog->FindControl<Control>(id) : nullptr;
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    static void Click(PZDialog* dialog, int id)
    {
        // Near the left edge: a check box stretched by its layout takes clicks on its box and
        // text only, not on the empty rest of its row.
        if (auto* button = Find<QAbstractButton>(dialog, id))
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(qMin(8, button->width() / 2), button->height() / 2));
    }
    static void Type(PZDialog* dialog, int id, const std::string& text)
    {
        if (auto* edit = Find<QLineEdit>(dialog, id))
        {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, QString::fromStdString(text));
        }
    }
    static void Choose(PZDialog* dialog, int id, int index)
    {
        if (auto* combo = Find<QComboBox>(dialog, id))
        {
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        }
    }
    static std::string Text(PZDialog* dialog, int id) { return ~dialog->GetControlText(id); }
    static void Key(QWidget* window, Qt::Key key)
    {
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, key);
    }
    static void Activate(QWidget* window)
    {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window, &activate);
    }
    // Runs the deferred deletions, as the event loop would.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The next modal dialog that shows gets act; the timer stops once it has run.
    static void WhenModalShows(std::function<void(QWidget*)> act)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
            if (QWidget* modal = QApplication::activeModalWidget())
            {
                timer->stop();
                timer->deleteLater();
                act(modal);
            }
        });
        timer->start(5);
    }
    // Clicks the button with that number in the next modal dialog.
    static void ClickInModal(int id)
    {
        WhenModalShows([id](QWidget* modal) {
            if (auto* button = modal->findChild<QAbstractButton*>(QString::number(id)))
                button->click();
        });
    }

    // --- journal ---
    size_t Mark() const { return ReadFile(journal).size(); }
    // The lines written since the mark.
    std::vector<std::string> LinesSince(size_t mark) const
    {
        const std::string text = ReadFile(journal).substr(mark);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
        {
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        if (start < text.size())
            lines.push_back(text.substr(start));
        return lines;
    }
    std::string Path(const std::string& name) const { return folder + "/" + name; }

    struct LibraryExit
    {
        ~LibraryExit() { PZAPIExitTrovikAPI(); }
    } libraryExit;
    TempEnvironment env;
    std::string folder, journal;
    PZTrovikAPIInstance* instance = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    DialogLink link;
    CommandSession session;
    std::unique_ptr<HeadlessFrame> frame;
};
