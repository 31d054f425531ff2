#include "postprocessor/app/MainFrame.h"

#include "postprocessor/app/App.h"
#include "postprocessor/app/DatabaseWindowLink.h"
#include "postprocessor/app/MainFrameCommands.h"
#include "postprocessor/app/ToolBarCustomizationDialog.h"
#include "postprocessor/app/ToolBarPictures.h"
#include "qtglue/PZQDesktopIcons.h"
#include "postprocessor/app/Doc.h"
#include "postprocessor/app/DrawInterruption.h"
#include "postprocessor/app/View.h"

#include "postprocessor/access/UnitConversion.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/ReporterLink.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "postprocessor/dialogs/PZEvaluationDialog.h"
#include "postprocessor/widgets/CSplitterWndEx.h"
#include "postprocessor/shell/HYView.h"
#include "postprocessor/widgets/PZDatabaseWindow.h"
#include "postprocessor/widgets/PZYarroCommandAndMessageWindow.h"
#include "postprocessor/widgets/PZYarroStatusBar.h"
#include "postprocessor/commands/PersistentSettings.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>

#include <cstring>
#include <QToolBar>

namespace
{

// The two bars' toggles are the docks' own actions, put into the table under these ids.
enum : int
{
    ID_DATABASE_WINDOW = 32771,
    ID_COMMAND_WINDOW = 32960,
    ID_CUSTOMIZE = 200,
};

// One library message (the animation timer's tick) posted from the timer thread.
class LibraryMessageEvent : public QEvent
{
public:
    explicit LibraryMessageEvent(unsigned int message)
        : QEvent(static_cast<QEvent::Type>(MainFrame::kLibraryMessageEvent)), message(message) {}
    unsigned int message;
};

} // namespace

const int MainFrame::kLibraryMessageEvent = QEvent::registerEventType();

MainFrame::MainFrame(Doc* document, PersistentSettings* settings) : m_document(document), m_settings(settings)
{
    setObjectName("MainFrame");
    // The program's picture, in the window's title bar and the desktop's task list.
    setWindowIcon(QIcon(QStringLiteral(":/icons/yarro.svg")));
    m_reporter = MakeMainWindowReporterLink();
    m_unitConversion = std::make_unique<UnitConversion>();
    RegisterToolWindows();
}

MainFrame::~MainFrame()
{
    if (PZYarroStatusBar::GetInstalled() == m_statusBar)
        PZYarroStatusBar::Install(nullptr);
}

bool MainFrame::Create(int pixelFormat, bool software)
{
    m_statusBar = new PZYarroStatusBar(this);
    setStatusBar(m_statusBar);
    PZYarroStatusBar::Install(m_statusBar);

    m_commandWindow = new PZYarroCommandAndMessageWindow(this);
    m_commandWindow->setObjectName("CommandAndMessageWindow");
    m_commandWindow->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, m_commandWindow);

    m_databaseWindow = new QDockWidget(QStringLiteral("Database View"), this);
    m_databaseWindow->setObjectName("DatabaseView");
    m_databaseLink = std::make_unique<DatabaseWindowLink>(m_document, this);
    m_databaseContent = new PZDatabaseWindow(m_databaseLink.get(), m_databaseWindow);
    m_databaseWindow->setWidget(m_databaseContent);
    if (m_document)
        m_document->SetResultViews(m_databaseContent->GetResultCaseView(), m_databaseContent->GetResultTreeView());
    addDockWidget(Qt::LeftDockWidgetArea, m_databaseWindow);
    m_databaseWindow->hide();

    CreateActions();
    CreateMenusAndToolBar();

    // The splitter frames the active pane; the view manager draws no border of its own.
    if (PZViewManager* views = PZAPIGetViewManager())
        views->SetShowActiveBorder(false);

    m_splitter = new CSplitterWndEx(this);
    m_splitter->setObjectName("ViewportSplitter");
    setCentralWidget(m_splitter);
    PlaceFromSettings();
    // Panes (0, 0), (0, 1), (1, 0), (1, 1) hold viewports 1, 3, 2 and 4.
    static const int kPaneNumbers[2][2] = {{1, 3}, {2, 4}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
        {
            auto* view = new View(m_document, m_splitter);
            m_splitter->SetPane(row, column, view);
            view->resize(std::max(1, width() / 2), std::max(1, height() / 2));
            // Only the first pane shows from the start; on a window it is made at once, so that a
            // missing surface is told at start-up (a pbuffer waits for the first draw).
            if (!view->Create(m_splitter->GetPaneId(view), pixelFormat, software, row + column > 0))
                return false;
            const int number = kPaneNumbers[row][column];
            view->SetViewportNumber(number);
            view->setObjectName(QStringLiteral("Viewport%1").arg(number));
            m_views[number - 1] = view;
            connect(view, &View::Activated, this, &MainFrame::OnViewClicked);
        }
    m_splitter->SetActivePane(0, 0);
    m_splitter->HideColumn(1);
    m_splitter->HideRow(1);
    m_splitter->SetActivePane(0, 0);
    return true;
}

void MainFrame::PlaceFromSettings()
{
    int show = -1, top = -1, left = -1, bottom = -1, right = -1;
    if (m_settings)
        m_settings->GetWindowPlacement(show, top, left, bottom, right);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (show >= 0 && top >= 0 && left >= 0 && bottom >= 0 && right >= 0)
    {
        // Kept on the screen: the top left lies at least an icon's size inside it.
        const int icon = 32;
        const int x = std::min(left + available.left(), available.right() + 1 - icon);
        const int y = std::min(top + available.top(), available.bottom() + 1 - icon);
        setGeometry(x, y, right - left, bottom - top);
        if (show == 3)
            setWindowState(Qt::WindowMaximized);
        else if (show == 2 || show == 6)
            setWindowState(Qt::WindowMinimized);
        return;
    }
    // Nothing stored: 1024 x 768, or the whole screen when it is smaller, centred.
    const QRect full = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int width = std::min(1024, full.width());
    const int height = std::min(768, full.height());
    setGeometry(std::max(0, full.left() + (full.width() - width) / 2), std::max(0, full.top() + (full.height() - height) / 2),
                width, height);
}

QAction* MainFrame::AddAction(int commandId, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    action->setData(commandId);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    m_actions[commandId] = action;
    addAction(action);
    return action;
}

QAction* MainFrame::GetAction(int commandId) const
{
    const auto found = m_actions.find(commandId);
    return found != m_actions.end() ? found->second : nullptr;
}

void MainFrame::CreateActions()
{
    QAction* command = m_commandWindow->toggleViewAction();
    command->setText("&Command and message window");
    command->setData(ID_COMMAND_WINDOW);
    m_actions[ID_COMMAND_WINDOW] = command;
    QAction* database = m_databaseWindow->toggleViewAction();
    database->setText("&Database");
    database->setData(ID_DATABASE_WINDOW);
    m_actions[ID_DATABASE_WINDOW] = database;
    for (const MenuCommand& row : MenuCommandTable())
    {
        if (row.id == 0 || GetAction(row.id))
            continue;
        QAction* action = AddAction(row.id, row.text, row.accelerator ? QKeySequence(row.accelerator) : QKeySequence());
        action->setCheckable(row.checked != nullptr);
        if (row.run)
            connect(action, &QAction::triggered, this, [this, run = row.run] {
                run(*this);
                UpdateCommandStates();
            });
    }
}

void MainFrame::UpdateCommandStates()
{
    for (const MenuCommand& row : MenuCommandTable())
    {
        QAction* action = GetAction(row.id);
        if (!action || !row.run)
            continue;
        action->setEnabled(!row.enabled || row.enabled(*this));
        if (row.checked)
            action->setChecked(row.checked(*this));
    }
    UpdateRecentFileItems();
}

void MainFrame::CreateMenusAndToolBar()
{
    // One menu per path, made in the order the table first names it.
    std::map<QString, QMenu*> menus;
    const auto menuFor = [&](const QString& path) {
        QMenu* parent = nullptr;
        QString sofar;
        for (const QString& level : path.split('/'))
        {
            sofar = sofar.isEmpty() ? level : sofar + '/' + level;
            QMenu*& menu = menus[sofar];
            if (!menu)
            {
                menu = parent ? parent->addMenu(level) : menuBar()->addMenu(level);
                connect(menu, &QMenu::aboutToShow, this, &MainFrame::UpdateCommandStates);
            }
            parent = menu;
        }
        return parent;
    };
    // Menu items and tool-bar buttons show the command's picture, where it has one.
    UseDesktopIconTheme();
    for (const MenuCommand& row : MenuCommandTable())
        if (QAction* action = row.id != 0 ? GetAction(row.id) : nullptr)
            if (const QIcon picture = ToolBarPicture(row.id); !picture.isNull())
                action->setIcon(picture);
    for (const MenuCommand& row : MenuCommandTable())
        if (row.menu && row.id == 0)
            menuFor(row.menu)->addSeparator();
        else if (row.menu)
            menuFor(row.menu)->addAction(GetAction(row.id));

    QToolBar* bar = addToolBar("Default");
    bar->setObjectName("Default");
    for (int id : DefaultToolBarCommands())
    {
        if (id == 0)
            bar->addSeparator();
        else if (QAction* action = GetAction(id))
            bar->addAction(action);
    }
    // Tool-bar buttons follow the state of the program without a menu being opened.
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, &MainFrame::UpdateCommandStates);
    idle->start(500);
}

QMenu* MainFrame::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    if (!menu)
        menu = new QMenu(this);
    menu->addSeparator();
    if (QAction* customize = GetAction(ID_CUSTOMIZE))
        menu->addAction(customize);
    return menu;
}

void MainFrame::OnCustomize()
{
    ToolBarCustomizationDialog dialog(this, findChild<QToolBar*>(QStringLiteral("Default")));
    dialog.exec();
}

void MainFrame::PostMessage(unsigned int message, unsigned long, long)
{
    QCoreApplication::postEvent(this, new LibraryMessageEvent(message));
}

bool MainFrame::event(QEvent* event)
{
    if (event->type() == kLibraryMessageEvent)
    {
        if (static_cast<LibraryMessageEvent*>(event)->message != PZ_ANIMATION_TIMER_MESSAGE)
            return true;
        // A tick during a draw would draw the animated views inside it: one tick follows its end.
        if (DrawInterruption::IsDrawing())
        {
            if (!m_tickAfterDraw)
            {
                m_tickAfterDraw = true;
                DrawInterruption::AfterDraw(this, [this] {
                    m_tickAfterDraw = false;
                    PostMessage(PZ_ANIMATION_TIMER_MESSAGE, 0, 0);
                });
            }
            return true;
        }
        if (PZViewManager* views = PZAPIGetViewManager())
            views->OnAnimationTimer();
        return true;
    }
    return QMainWindow::event(event);
}

View* MainFrame::GetViewWithNumber(int number) const
{
    return number >= 1 && number <= 4 ? m_views[number - 1] : nullptr;
}

View* MainFrame::GetViewForViewport(int position) const
{
    if (position < 0 || position > 3 || !m_document || !m_document->GetDatabaseManager())
        return nullptr;
    return GetViewWithNumber(m_document->GetDatabaseManager()->GetDisplayState().GetViewportRecord(position));
}

View* MainFrame::GetPaneView(int pane) const
{
    if (!m_splitter || !m_document || !m_document->GetDatabaseManager() || pane < 0 || pane > 3)
        return nullptr;
    // Row and column of each pane per layout; -1 where the layout shows none.
    static const int cells[4][4][2] = {
        {{0, 0}, {-1, -1}, {-1, -1}, {-1, -1}},
        {{0, 0}, {-1, -1}, {-1, -1}, {1, 0}},
        {{0, 0}, {-1, -1}, {-1, -1}, {0, 1}},
        {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
    };
    const int layout = m_document->GetDatabaseManager()->GetDisplayState().layout;
    if (layout < 0 || layout > 3 || cells[layout][pane][0] < 0)
        return nullptr;
    return qobject_cast<View*>(m_splitter->GetPane(cells[layout][pane][0], cells[layout][pane][1]));
}

PZView* MainFrame::GetTopLeftView() const
{
    View* view = GetPaneView(0);
    return view ? view->GetLibraryView() : nullptr;
}

PZView* MainFrame::GetTopRightView() const
{
    View* view = GetPaneView(1);
    return view ? view->GetLibraryView() : nullptr;
}

PZView* MainFrame::GetBottomLeftView() const
{
    View* view = GetPaneView(2);
    return view ? view->GetLibraryView() : nullptr;
}

PZView* MainFrame::GetBottomRightView() const
{
    View* view = GetPaneView(3);
    return view ? view->GetLibraryView() : nullptr;
}

MainFrame::DialogMaker& MainFrame::DialogFactory(Dialog dialog)
{
    static DialogMaker makers[int(Dialog::Count)] = {};
    static DialogMaker none = nullptr;
    const int index = int(dialog);
    if (index < 0 || index >= int(Dialog::Count))
    {
        none = nullptr;
        return none;
    }
    return makers[index];
}

MainFrame::ResultCaseFiller& MainFrame::ResultCaseFillerSlot()
{
    static ResultCaseFiller filler = nullptr;
    return filler;
}

bool MainFrame::StaysOpenOnCloseAll(Dialog dialog)
{
    return dialog == Dialog::ModelListing || dialog == Dialog::ResultListing ||
           dialog == Dialog::ResultCaseProperties || dialog == Dialog::PzfPlot || dialog == Dialog::CaptureSituation;
}

bool MainFrame::OpenDialog(Dialog dialog)
{
    const int index = int(dialog);
    if (index < 0 || index >= int(Dialog::Count))
        return false;
    if (QWidget* open = m_dialogs[index])
    {
        open->show();
        open->raise();
        open->activateWindow();
        return true;
    }
    const DialogMaker maker = DialogFactory(dialog);
    QWidget* window = maker ? maker(this) : nullptr;
    if (!window)
        return false;
    // The window goes away only when it is closed; the pointer then turns null by itself.
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_dialogs[index] = window;
    window->show();
    return true;
}

QWidget* MainFrame::GetDialog(Dialog dialog) const
{
    const int index = int(dialog);
    return index >= 0 && index < int(Dialog::Count) ? m_dialogs[index].data() : nullptr;
}

void MainFrame::CloseModelessDialogs()
{
    for (int index = 0; index < int(Dialog::Count); ++index)
        if (m_dialogs[index] && !StaysOpenOnCloseAll(Dialog(index)))
            m_dialogs[index]->close();
}

void MainFrame::ShowEvaluationDialog()
{
    if (MayOpenEvaluationDialog())
        OpenDialog(Dialog::Evaluation);
}

bool MainFrame::ShowTabulatedResultCase(int modelId, int caseIndex)
{
    if (!OpenDialog(Dialog::ResultCaseProperties))
        return false;
    const ResultCaseFiller fill = ResultCaseFillerSlot();
    return fill && fill(GetDialog(Dialog::ResultCaseProperties), modelId, caseIndex);
}

PZYarroDatabaseManager* MainFrame::GetDatabaseManager() const
{
    return m_document ? m_document->GetDatabaseManager() : nullptr;
}

DatabaseManagerSource MainFrame::GetDatabaseManagerSource() const
{
    return [this] { return GetDatabaseManager(); };
}

void MainFrame::FocusCommandWindow()
{
    if (!m_commandWindow || !m_commandWindow->isVisible())
        return;
    m_commandWindow->activateWindow();
    m_commandWindow->GetCommandEdit()->setFocus(Qt::OtherFocusReason);
}

void MainFrame::PutViewIntoPane(View* view, int row, int column)
{
    if (view && m_splitter->GetPane(row, column) != view)
        m_splitter->SwitchView(row, column, view);
}

void MainFrame::SetViewportLayout(int layout)
{
    if (!m_splitter)
        return;
    m_splitter->ShowRow();
    m_splitter->ShowColumn();
    switch (layout)
    {
    case 0:
        PutViewIntoPane(GetViewForViewport(0), 0, 0);
        m_splitter->HideRow(1);
        m_splitter->HideColumn(1);
        break;
    case 1:
        PutViewIntoPane(GetViewForViewport(0), 0, 0);
        PutViewIntoPane(GetViewForViewport(1), 1, 0);
        m_splitter->HideColumn(1);
        m_splitter->ResetToHalves();
        break;
    case 2:
        PutViewIntoPane(GetViewForViewport(0), 0, 0);
        PutViewIntoPane(GetViewForViewport(1), 0, 1);
        m_splitter->HideRow(1);
        m_splitter->ResetToHalves();
        break;
    case 3:
        PutViewIntoPane(m_views[0], 0, 0);
        PutViewIntoPane(m_views[1], 0, 1);
        PutViewIntoPane(m_views[2], 1, 0);
        PutViewIntoPane(m_views[3], 1, 1);
        m_splitter->ResetToHalves();
        break;
    default:
        break;
    }
    if (View* active = GetViewForViewport(0))
        m_splitter->SetActivePane(active);
    m_splitter->RedrawIfActivePaneChanged();
}

void MainFrame::GetVisibleViewsImageSize(int gap, int& width, int& height) const
{
    width = height = 0;
    if (!m_document || !m_document->GetDatabaseManager() || !m_splitter)
        return;
    auto size = [this](int row, int column) {
        const QWidget* pane = m_splitter->GetPane(row, column);
        return pane ? pane->size() : QSize(0, 0);
    };
    switch (m_document->GetDatabaseManager()->GetDisplayState().layout)
    {
    case 0:
        width = size(0, 0).width();
        height = size(0, 0).height();
        break;
    case 1:
        width = size(0, 0).width();
        height = size(0, 0).height() + size(1, 0).height() + gap;
        break;
    case 2:
        width = size(0, 0).width() + size(0, 1).width() + gap;
        height = size(0, 0).height();
        break;
    case 3:
        width = size(0, 0).width() + size(0, 1).width() + gap;
        height = size(0, 0).height() + size(1, 0).height() + gap;
        break;
    default:
        break;
    }
}

void MainFrame::SetFocusToViewport(int position)
{
    if (View* view = GetViewForViewport(position))
    {
        m_splitter->SetActivePane(view);
        m_splitter->RedrawIfActivePaneChanged();
        view->setFocus(Qt::OtherFocusReason);
    }
}

void MainFrame::OnViewClicked(View* view)
{
    View* previous = GetViewForViewport(0);
    view->OnActivateView(true, view, previous);
}

void MainFrame::EnableRedraw(bool on)
{
    const bool wasOff = !m_redraw;
    m_redraw = on;
    if (on && wasOff)
        if (View* view = GetViewForViewport(0))
            view->update();
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    // A close posted by a command (exit) can arrive while a command still runs (a progress
    // step lets pending events run), while the start-up has not finished or while a viewport
    // draws (its input check lets pending events run): closing then would delete the database
    // manager under the running command or draw. It waits and is asked again.
    const CommandSession* session = m_document ? m_document->GetCommandSession() : nullptr;
    const App* app = App::GetInstance();
    if ((session && session->GetNestingLevel() > 0) || (app && app->IsStarting()) || DrawInterruption::IsDrawing())
    {
        event->ignore();
        QTimer::singleShot(100, this, &QWidget::close);
        return;
    }
    View* view = GetViewForViewport(0);
    if (view && m_document && m_settings)
    {
        const QRect normal = normalGeometry();
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QPoint origin = screen ? screen->availableGeometry().topLeft() : QPoint();
        const int show = isMaximized() ? 3 : isMinimized() ? 2 : 1;
        m_settings->SetWindowPlacement(show, normal.top() - origin.y(), normal.left() - origin.x(),
                                       normal.bottom() + 1 - origin.y(), normal.right() + 1 - origin.x());
        m_settings->TakeFrom(&m_document->GetDatabaseManager()->GetDisplayState());
        SaveCaptureSettings();
        m_settings->WriteReportingFailure();
        // The results database closes before the window goes.
        m_document->RenewDatabaseManager();
    }
    event->accept();
    QCoreApplication::quit();
}
