// The main window: menus and the default tool bar made from one action table (command id ->
// action), the status bar with its progress control, the command and message window docked at
// the bottom, the database window docked at the left (hidden; empty until it is built), and the
// 2 x 2 viewport splitter holding the four viewport views. It switches between the four viewport
// layouts, receives the library's animation ticks (message 5290, posted as an event) for the view
// manager, and writes the settings when the user closes it.
//
// Cost: four views and their render contexts; the action table holds one action per command.
#pragma once

#include "display/PZOTimerControl.h"

#include <QMainWindow>

#include <map>

class CSplitterWndEx;
class Doc;
class PersistentSettings;
class PZYarroCommandAndMessageWindow;
class PZYarroStatusBar;
class QAction;
class QDockWidget;
class View;

class MainFrame : public QMainWindow, public PZTimerWindow
{
    Q_OBJECT

public:
    // The event type that carries a posted library message.
    static const int kLibraryMessageEvent;

    MainFrame(Doc* document, PersistentSettings* settings);
    ~MainFrame() override;

    // Creates the bars, the docks, the splitter and the four views; false when a view's render
    // context or library view cannot be made. The placement comes from the stored settings.
    bool Create(int pixelFormat, bool software);

    // --- the library's timer window: posted to the GUI thread ---
    void PostMessage(unsigned int message, unsigned long wParam, long lParam) override;

    // --- views ---
    // The view shown for the viewport at a position (0..3) of the display state's order.
    View* GetViewForViewport(int position) const;
    View* GetViewWithNumber(int number) const;
    // 0 one viewport, 1 two stacked, 2 two side by side, 3 four.
    void SetViewportLayout(int layout);
    // The pixel size of one image holding every visible viewport of the layout, with the gap.
    void GetVisibleViewsImageSize(int gap, int& width, int& height) const;
    CSplitterWndEx* GetSplitter() const { return m_splitter; }
    // Makes the view at the position the active pane and gives it the focus.
    void SetFocusToViewport(int position);

    PZYarroCommandAndMessageWindow* GetCommandWindow() const { return m_commandWindow; }
    QDockWidget* GetDatabaseWindow() const { return m_databaseWindow; }
    PZYarroStatusBar* GetStatusBarComponent() const { return m_statusBar; }
    // The action of a command id; null when the table has none.
    QAction* GetAction(int commandId) const;
    QAction* AddAction(int commandId, const QString& text, const QKeySequence& shortcut = QKeySequence());

    bool IsRedrawOn() const { return m_redraw; }
    void EnableRedraw(bool on);
    bool IsMessageOutputOn() const { return m_messageOutput; }
    void SetMessageOutput(bool on) { m_messageOutput = on; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenusAndToolBar();
    void PlaceFromSettings();
    void PutViewIntoPane(View* view, int row, int column);
    void OnViewClicked(View* view);

    Doc* m_document;
    PersistentSettings* m_settings;
    CSplitterWndEx* m_splitter = nullptr;
    PZYarroCommandAndMessageWindow* m_commandWindow = nullptr;
    QDockWidget* m_databaseWindow = nullptr;
    PZYarroStatusBar* m_statusBar = nullptr;
    std::map<int, QAction*> m_actions;
    View* m_views[4] = {};   // viewport numbers 1 to 4
    bool m_redraw = true;
    bool m_messageOutput = true;
};
