// The viewer's one application object. Above the library instance of its base it brings up the
// library side (the viewer's view manager, the PZF and PZFx readers, the 3D mouse), keeps what
// the viewer knows of the open file (export data, databases and cases, part and set lists per
// case filled on first request), frees the data of cases no view shows on a clean-up timer, and
// hands 3D mouse events to the active view. Opening a file and setting up its cases are its
// operations too (LVApplicationFileOpening.cpp). Every other part of the viewer reaches it through
// instance(); the main window is known through the services it offers the application.
// GUI thread only.
#pragma once

#include "viewer/platform/PZQApplication.h"

#include "API/core/PZOString.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class LVMainWindowServices;
class PZDataInterface;
class PZDataInterfaceDirectory;
class PZDataPZFxInterface;
class PZDatabase;
class PZDisplayManager;
class PZFrameSet;
class PZQ3DMouseHandler;
class PZQAPIViewWidget;
class PZView;
class PZViewManager;
class QObject;

struct PZFxViewportConfiguration;

struct LVCaseInfo
{
    QImage snapshot;       // null when the case has none
    QString name;
    QString description;   // HTML
    int caseID = -1;
    int databaseID = -1;
};

struct LVDatabaseInfo
{
    QString name;   // from the PZFx file; empty for a PZF file
};

struct LVPartListEntry
{
    QString name;
    QString description;
    int caseID = -1;
    int databaseID = -1;
    int key[4] = {-1, -1, -1, -1};   // -1, FEM model ID, -1, part ID
};

struct LVSetListEntry
{
    QString name;
    QString description;
    int caseID = -1;
    int databaseID = -1;
    int setID = -1;
};

// Blocks a toolkit object's signals for its own lifetime; a null object is allowed.
class LVSignalBlocker
{
public:
    explicit LVSignalBlocker(QObject* object);
    ~LVSignalBlocker();
    LVSignalBlocker(const LVSignalBlocker&) = delete;
    LVSignalBlocker& operator=(const LVSignalBlocker&) = delete;

private:
    QObject* m_object;
    bool m_wasBlocked = false;
};

// Empties the directory and registers the PZF reader (type 1) and then the PZFx reader (type 2).
// The directory keeps what it accepts; a refused reader (its type already there) is deleted.
// False when either is missing or refused.
bool registerDataInterfaces(PZDataInterfaceDirectory& directory, PZDataInterface* pzf, PZDataInterface* pzfx);

// 0 unchecked, 1 checked, any other value partially checked.
Qt::CheckState toCheckState(int8_t value);

class LVApplication : public PZQApplication
{
    Q_OBJECT

public:
    struct FileInformation
    {
        QDateTime dateTime;       // export time (PZFx, local) or last modification (PZF, UTC): show toLocalTime()
        QString application;      // the exporting application (PZFx)
        QString vendor;           // the vendor recorded apart from the application (none of our readers has one)
    };

    // Arms a single-shot timer of that many milliseconds that ends in slotCleanupData.
    using CleanupTimer = std::function<void(int milliseconds)>;
    // Makes the view manager installed for the display manager; null keeps the library's own.
    using ViewManagerFactory = std::function<PZViewManager*(PZDisplayManager*)>;

    static constexpr int kFirstCleanupDelay = 5000;
    static constexpr int kCleanupInterval = 3000;

    LVApplication(int& argc, char** argv);
    ~LVApplication() override;

    // The running application object, or null when it is of another type (or there is none).
    static LVApplication* instance();

    // The library side: instance, view manager, the two readers (type 1 PZF, 2 PZFx), the 3D
    // mouse and the first clean-up. False when any step fails.
    virtual bool initialize();
    // The window gets the library's timer ticks; kept, not owned. Null forgets it.
    virtual void setMainWindow(LVMainWindowServices* window);
    LVMainWindowServices* mainWindow() const { return m_mainWindow; }

    // Set before initialize (the viewer's own view manager lives above this layer).
    void setViewManagerFactory(ViewManagerFactory factory) { m_viewManagerFactory = std::move(factory); }
    // Replaces how the clean-up re-arms itself (tests); null brings QTimer back.
    void setCleanupTimer(CleanupTimer timer);

    PZViewManager* viewManager() const;
    PZView* activeView() const;
    PZQAPIViewWidget* activeViewWidget() const;
    PZQ3DMouseHandler* mouseHandler() const { return m_mouseHandler.get(); }

    const FileInformation& fileInformation() const { return m_fileInformation; }
    const PZString& language() const { return m_language; }
    void setLanguage(const PZString& language) { m_language = language; }

    const LVCaseInfo& caseInfo(int caseID, bool& found) const;
    const LVDatabaseInfo& databaseInfo(int databaseID, bool& found) const;
    bool nextCaseInfo(int caseID, LVCaseInfo& info) const;
    bool previousCaseInfo(int caseID, LVCaseInfo& info) const;
    const std::map<int, LVCaseInfo>& caseInfos() const { return m_cases; }
    const std::map<int, LVDatabaseInfo>& databaseInfos() const { return m_databases; }

    // Cached per case from the first request until the next reset.
    const std::vector<LVPartListEntry>& partList(int caseID, bool& found);
    const std::vector<LVSetListEntry>& setList(int caseID, bool& found);

    // Forgets the open file: databases, images, frame sets, plots and every record.
    void resetFileData();

    // ---- opening (LVApplicationFileOpening.cpp) ----
    // Resets, opens by interface type, sets up the cases. The two three-state bytes are 1 for
    // "true", 0 for "false", -1 otherwise; they and the configuration are left alone for PZF.
    bool openFile(const PZString& path, PZFxViewportConfiguration& configuration, int8_t& syncNavigation,
                  int8_t& autoMultiCaseAnimation);
    bool openByInterfaceType(const PZString& path, PZFxViewportConfiguration& configuration,
                             int8_t& syncNavigation, int8_t& autoMultiCaseAnimation);
    bool openPzfFile(const PZString& path);
    bool openPzfxFile(const PZString& path, PZFxViewportConfiguration& configuration, int8_t& syncNavigation,
                      int8_t& autoMultiCaseAnimation);
    // Fills the file information and the database and case records from the opened file.
    bool setupCases();

public slots:
    void slotCleanupData();

protected:
    void customEvent(QEvent* event) override;

private:
    // The opening with the interface type already known.
    bool openPzfFileOfType(const PZString& path, int type);
    bool openPzfxFileOfType(const PZString& path, int type, PZFxViewportConfiguration& configuration,
                            int8_t& syncNavigation, int8_t& autoMultiCaseAnimation);
    bool setupPzfxCases(PZDataPZFxInterface& reader);
    bool setupPzfCases(PZDatabase& database);
    void armCleanup(int milliseconds);
    PZFrameSet* caseFrameSet(int caseID) const;

    FileInformation m_fileInformation;
    PZString m_language;
    std::map<int, LVDatabaseInfo> m_databases;
    LVDatabaseInfo m_defaultDatabase;
    std::map<int, LVCaseInfo> m_cases;
    LVCaseInfo m_defaultCase;
    std::map<int, std::vector<LVPartListEntry>> m_partLists;
    const std::vector<LVPartListEntry> m_defaultPartList;
    std::map<int, std::vector<LVSetListEntry>> m_setLists;
    const std::vector<LVSetListEntry> m_defaultSetList;
    std::unique_ptr<PZQ3DMouseHandler> m_mouseHandler;
    LVMainWindowServices* m_mainWindow = nullptr;   // not owned
    ViewManagerFactory m_viewManagerFactory;
    CleanupTimer m_cleanupTimer;
};
