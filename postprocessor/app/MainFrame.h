// The main window: menus and the default tool bar made from one action table (command id ->
// action), the status bar with its progress control, the command and message window docked at
// the bottom, the database window docked at the left (hidden until asked for), and the
// 2 x 2 viewport splitter holding the four viewport views. It switches between the four viewport
// layouts, receives the library's animation ticks (message 5290, posted as an event) for the view
// manager, and writes the settings when the user closes it.
//
// Cost: four views and their render contexts; the action table holds one action per command.
#pragma once

#include "postprocessor/dialogs/DatabaseManagerSource.h"
#include "API/display/PZOTimerControl.h"

#include "API/core/PZOString.h"

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>

class CaptureSituationDialog;
class CSplitterWndEx;
class DatabaseWindowLink;
class Doc;
class PersistentSettings;
class PZDatabaseWindow;
class PZStringArray;
class PZView;
class PZYarroCommandAndMessageWindow;
class PZYarroStatusBar;
class QAction;
class QDockWidget;
class QPrinter;
class UnitConversion;
class ReporterInterface;
class View;

class MainFrame : public QMainWindow, public PZTimerWindow
{
    Q_OBJECT

public:
    // The modeless tool windows the frame opens, one at a time each, in the order the close-all
    // goes through them; CaptureSituation is the report capture's window.
    enum class Dialog
    {
        DisplayInformation,
        DisplaySettings,
        SurfaceAndLayer,
        Scan,
        ResultCombination,
        Viewbox,
        ScaleResult,
        Evaluation,
        CuttingPlanes,
        ResultSettings,
        GraphOptions,
        GraphConstruction,
        ScaleDeformations,
        ModelListing,
        ResultListing,
        ResultCaseProperties,
        Labeling,
        PartAttributes,
        PzfPlot,
        SaveImage,
        PZFxExport,
        CaptureSituation,
        Count
    };
    // Makes a tool window owned by the frame (it deletes itself when closed); each window's own
    // code puts its maker into the table. Null entries: that window is not available.
    using DialogMaker = QWidget* (*)(MainFrame* owner);
    static DialogMaker& DialogFactory(Dialog dialog);
    // Fills the result case properties window for a model's result case; false when it cannot.
    using ResultCaseFiller = bool (*)(QWidget* window, int modelId, int caseIndex);
    static ResultCaseFiller& ResultCaseFillerSlot();
    // True for the windows that stay open across a file open and a unit conversion.
    static bool StaysOpenOnCloseAll(Dialog dialog);
    // Puts the makers of every built tool window into the table (the constructor does; tests
    // that replace makers call it again to restore them).
    static void RegisterToolWindows();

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
    // The view in a pane as the current layout shows it: 0 top left, 1 top right, 2 bottom left,
    // 3 bottom right (two stacked: 0 upper, 3 lower; two side by side: 0 left, 3 right); null
    // for a pane the layout does not show.
    View* GetPaneView(int pane) const;
    // The library views of the four panes (GetPaneView 0 to 3).
    PZView* GetTopLeftView() const;
    PZView* GetTopRightView() const;
    PZView* GetBottomLeftView() const;
    PZView* GetBottomRightView() const;
    CSplitterWndEx* GetSplitter() const { return m_splitter; }
    // Makes the view at the position the active pane and gives it the focus.
    void SetFocusToViewport(int position);

    PZYarroCommandAndMessageWindow* GetCommandWindow() const { return m_commandWindow; }
    QDockWidget* GetDatabaseWindow() const { return m_databaseWindow; }
    // The database window's content: models tree, result views and sets list.
    PZDatabaseWindow* GetDatabaseContent() const { return m_databaseContent; }
    PZYarroStatusBar* GetStatusBarComponent() const { return m_statusBar; }
    Doc* GetDocument() const { return m_document; }
    // The document's database manager at the time (null without one).
    PZYarroDatabaseManager* GetDatabaseManager() const;
    // Asks the document at each call, for the tool windows that stay open across a renewal of
    // its manager; valid while the frame lives (the windows are its children).
    DatabaseManagerSource GetDatabaseManagerSource() const;
    // The enable and check rules of the command table applied to the actions (when a menu
    // opens, after each command and on the tool bar's idle timer).
    void UpdateCommandStates();
    // The action of a command id; null when the table has none.
    QAction* GetAction(int commandId) const;
    QAction* AddAction(int commandId, const QString& text, const QKeySequence& shortcut = QKeySequence());

    // The report builder's link, owned for the window's life (the builder starts on first use).
    ReporterInterface* GetReporterInterface() const { return m_reporter.get(); }

    // --- tool windows ---
    // Activates the open window, or makes it through the factory table and shows it; false when
    // the table has no maker for it.
    bool OpenDialog(Dialog dialog);
    // The open window; null when it is not open.
    QWidget* GetDialog(Dialog dialog) const;
    // Closes the open windows the close-all closes, in table order (before a file opens and
    // after a unit conversion).
    void CloseModelessDialogs();
    // Opens the result case properties window and fills it; the fill's success.
    bool ShowTabulatedResultCase(int modelId, int caseIndex);
    // Opens or activates the complex evaluation window; nothing while a "set" command runs.
    void ShowEvaluationDialog();

    // The program's unit conversion, off (metres, newtons) at construction.
    UnitConversion* GetUnitConversion() const { return m_unitConversion.get(); }
    // The command window becomes the active window again, when it is shown.
    void FocusCommandWindow();

    bool IsRedrawOn() const { return m_redraw; }
    void EnableRedraw(bool on);
    // Off suspends the redrawing of the views; on invalidates the active view.
    void SetViewRedraw(bool on) { EnableRedraw(on); }
    bool IsMessageOutputOn() const { return m_messageOutput; }
    void SetMessageOutput(bool on) { m_messageOutput = on; }

    // --- menu handlers of the exports, report captures and animations (MainFrameExportAndAnimation.cpp) ---
    void OnExportPZFx();
    // The combined export starts from the name of the last one that worked.
    void OnCombinedExport();
    const PZString& GetLastCombinedExportName() const { return m_lastCombinedExportName; }
    // Both need an active view showing a model; the capture dialog is made on first use, filled
    // from the stored capture settings, and kept until the window goes.
    void OnCaptureSituation();
    void OnQuickCaptureSituation();
    CaptureSituationDialog* GetCaptureDialog() const { return m_captureDialog; }
    void OnFrequencyAnimation();
    void OnCaseAnimation();
    void OnModeShapeAnimation();
    void OnMaxFps();
    void OnSaveAnimation();
    // --- clipboard copies and printing (MainFrameClipboardAndPrint.cpp) ---
    // The export view mode dialog gives the mode of each (white background, black and white, as
    // shown); its Cancel copies or prints nothing. The temporary colour changes are commands:
    // they and their undoing are journalled.
    // "Copy visible views to clipboard": the visible viewports joined 1 pixel apart.
    void OnCopyVisibleViews();
    // "Copy view to clipboard": the active viewport at its own size.
    void OnCopyView();
    // "Print": the "print" command with the mode; the command prints through PrintView.
    void OnFilePrint();
    // "Print preview": the active viewport drawn in the mode once, then the settings are back
    // and the preview window stays open (GetPrintPreview) until it is closed.
    void OnFilePrintPreview();
    void OnPrintSetup();
    // The print loop of a viewport: the print dialog (one page; not in batch runs), then the
    // view drawn off screen at its own size and fitted on the page. False when cancelled or
    // when the printer could not be started.
    bool PrintView(View* view);
    // The printer the print setup and the print dialog configure, kept for the run.
    QPrinter* GetPrinter();
    QWidget* GetPrintPreview() const { return m_printPreview; }
    // The tool bar's customisation sheet, modal; the tool bars' context menu offers it.
    void OnCustomize();
    // The recent-file items of the File menu follow the application's recent-file list.
    void UpdateRecentFileItems();

    // "model list": activates or opens the model listing and lists "NODES" or "ELEMENTS" (any
    // other kind only opens it); false when it cannot be opened.
    bool ShowModelListing(const PZString& kind);
    // "result list": opens the list-results window and lists with the options.
    bool ShowResultListing(bool coordinates, bool components, bool resultCases);

protected:
    bool event(QEvent* event) override;
    // The bars' and docks' toggles, and "Customize...".
    QMenu* createPopupMenu() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenusAndToolBar();
    void PlaceFromSettings();
    void PutViewIntoPane(View* view, int row, int column);
    void OnViewClicked(View* view);
    // The capture dialog filled for the active view; null when there is nothing to capture.
    CaptureSituationDialog* PrepareCapture();
    // The capture dialog's persistent values into the settings store (before it is written).
    void SaveCaptureSettings();

    Doc* m_document;
    PersistentSettings* m_settings;
    CSplitterWndEx* m_splitter = nullptr;
    PZYarroCommandAndMessageWindow* m_commandWindow = nullptr;
    QDockWidget* m_databaseWindow = nullptr;
    std::unique_ptr<DatabaseWindowLink> m_databaseLink;
    PZDatabaseWindow* m_databaseContent = nullptr;
    PZYarroStatusBar* m_statusBar = nullptr;
    std::map<int, QAction*> m_actions;
    std::unique_ptr<ReporterInterface> m_reporter;
    std::unique_ptr<UnitConversion> m_unitConversion;
    QPointer<QWidget> m_dialogs[int(Dialog::Count)];
    View* m_views[4] = {};   // viewport numbers 1 to 4
    bool m_redraw = true;
    // An animation tick arrived during a draw and follows its end.
    bool m_tickAfterDraw = false;
    bool m_messageOutput = true;
    PZString m_lastCombinedExportName;
    CaptureSituationDialog* m_captureDialog = nullptr;   // a child of the window
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QWidget> m_printPreview;
};
