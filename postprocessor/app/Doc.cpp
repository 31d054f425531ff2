#include "postprocessor/app/Doc.h"

#include "postprocessor/app/View.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/drawing/PZOPlot.h"
#include "API/files/PZOPath.h"
#include "postprocessor/widgets/PZResultCaseView.h"
#include "postprocessor/widgets/PZResultTreeView.h"
#include "postprocessor/widgets/PZYarroStatusBar.h"
#include "postprocessor/commands/PersistentSettings.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

Doc::Doc(PersistentSettings* settings) : m_settings(settings) {}

Doc::~Doc()
{
    if (m_session)
        m_session->SetDatabaseManager(nullptr);
    delete m_manager;
    m_manager = nullptr;
    m_session.reset();
}

bool Doc::OnNewDocument()
{
    if (!RenewDatabaseManager())
        return false;
    m_session = std::make_unique<CommandSession>();
    m_session->Bind();
    m_session->SetDatabaseManager(m_manager);
    return true;
}

PZYarroDatabaseManager* Doc::RenewDatabaseManager()
{
    const bool hadManager = m_manager != nullptr;
    if (hadManager && m_settings)
        m_settings->TakeFrom(&m_manager->GetDisplayState());
    // What the information box shows is the user's choice, made before a file was open as
    // often as after: each viewport keeps it into the new database.
    constexpr int kViewports = 4;
    PZYarroInfoBoxFlags infoBoxes[kViewports];
    bool kept[kViewports] = {};
    for (int v = 0; hadManager && v < kViewports; ++v)
        if (const PZYarroViewAttributes* record = m_manager->GetDisplayState().GetRecord(v + 1))
        {
            infoBoxes[v] = record->infoBox;
            kept[v] = true;
        }
    // The window keeps its panes and its framed active pane: the new state names the same
    // viewports, so what is selected next lands in a viewport the user sees.
    const PZYarroDisplayState::ViewportArrangement arrangement =
        hadManager ? m_manager->GetDisplayState().GetViewportArrangement() : PZYarroDisplayState::ViewportArrangement();
    // No command reaches the old manager while it closes its database.
    if (m_session)
        m_session->SetDatabaseManager(nullptr);
    // Sets of this database that cannot be stored are told now and fail a batch run at its end.
    const PZString storeFailure = hadManager ? m_manager->CloseUserDataStoreTellingTheUser() : PZString();
    delete m_manager;
    m_manager = new PZYarroDatabaseManager;
    m_manager->TakeOnEarlierStoreFailure(storeFailure);
    m_manager->GetDisplayState().SetViewportArrangement(arrangement);
    if (hadManager && m_settings)
        m_settings->ApplyTo(&m_manager->GetDisplayState());
    for (int v = 0; v < kViewports; ++v)
        if (PZYarroViewAttributes* record = kept[v] ? m_manager->GetDisplayState().GetRecord(v + 1) : nullptr)
            record->infoBox = infoBoxes[v];
    if (m_session)
        m_session->SetDatabaseManager(m_manager);
    return m_manager;
}

void Doc::AddView(View* view)
{
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void Doc::RemoveView(View* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void Doc::UpdateAllViews(QWidget* sender)
{
    for (View* view : m_views)
        if (view != sender)
            view->OnUpdate();
    if (m_caseView && m_caseView != sender)
        m_caseView->OnUpdate();
    if (m_treeView && m_treeView != sender)
        m_treeView->OnUpdate();
}

void Doc::RegisterViewportPlots()
{
    PZPlotManager* plots = PZAPIGetPlotManager();
    if (!plots)
        return;
    // Called after every open: a graph area the manager holds already is not added again.
    for (View* view : m_views)
    {
        PZPlot* plot = view->GetGraphArea();
        bool held = false;
        for (int i = 0; plot && !held && i < plots->GetNumPlots(); ++i)
            held = plots->GetPlot(i) == plot;
        if (plot && !held)
            plots->AddPlot(plot);
    }
}

void Doc::SetResultViews(PZResultCaseView* caseView, PZResultTreeView* treeView)
{
    m_caseView = caseView;
    m_treeView = treeView;
}

namespace
{

const char kOpenFilter[] =
    "All Known Files (.fem;.hif;.hiu;.hin;.pzf;.jnl) (*.fem *.hif *.hiu *.hin *.pzf *.jnl);;"
    "All Hadra Interface Files (.fem;.hif;.hiu;.hin) (*.fem *.hif *.hiu *.hin);;"
    "VENDAL Formatted Results Interface File (.hin) (*.hin);;"
    "Sequential Formatted Results Interface File (.hif) (*.hif);;"
    "Sequential Unformatted Results Interface File (.hiu) (*.hiu);;"
    "Input Interface File (.fem) (*.fem);;"
    "Tovel/Sandhovrik PZF File (.pzf) (*.pzf);;"
    "Yarro Journal File (.jnl) (*.jnl);;"
    "All Files (*.*) (*)";

// One number with blanks only around it: digits with an optional sign, decimal point and exponent.
bool IsOneNumber(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return false;
    const size_t end = text.find_last_not_of(" \t") + 1;
    const std::string number = text.substr(begin, end - begin);
    char* stop = nullptr;
    std::strtod(number.c_str(), &stop);
    if (stop != number.c_str() + number.size())
        return false;
    // strtod also takes hexadecimal, infinities and NaN: only digits, sign, point and exponent.
    return std::all_of(number.begin(), number.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'e' ||
               c == 'E';
    }) && std::any_of(number.begin(), number.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

bool Doc::IsGlobalResponseFile(const PZString& path)
{
    const std::string name = ~PZGetFileName(path, true);
    size_t letter = name.rfind('G');
    if (letter == std::string::npos)
        letter = name.rfind('g');
    if (letter == std::string::npos)
        return false;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot <= letter + 1)
        return false;
    return IsOneNumber(name.substr(letter + 1, dot - letter - 1));
}

void Doc::OrderOpenFiles(PZString& primary, PZString& secondary)
{
    if (!IsGlobalResponseFile(secondary) && IsGlobalResponseFile(primary))
        std::swap(primary, secondary);
}

void Doc::OnFileOpen(QWidget* owner)
{
    // The first dialog of a run starts in the working folder; later ones where the last ended.
    const QString folder = m_dialogShown ? QString() : QDir::currentPath();
    m_dialogShown = true;
    QFileDialog dialog(owner, QString(), folder, QString::fromUtf8(kOpenFilter));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix("hin");
    if (dialog.exec() != QDialog::Accepted)
        return;
    OpenChosenFiles(dialog.selectedFiles(), owner);
}

int Doc::OpenChosenFiles(const QStringList& paths, QWidget* owner)
{
    std::vector<PZString> chosen;
    for (const QString& path : paths)
    {
        const QString trimmed = path.trimmed();
        if (!trimmed.isEmpty())
            chosen.emplace_back(trimmed.toUtf8().constData());
    }
    if (chosen.empty())
    {
        if (PZYarroStatusBar* bar = PZYarroStatusBar::GetInstalled())
            bar->SetMessageText(PZString("No file specified..."));
        return -1;
    }
    if (chosen.size() > 2)
    {
        QMessageBox::warning(owner, QStringLiteral("Yarro"), QStringLiteral("Too many files specified..."));
        return -1;
    }
    PZString primary = chosen[0];
    PZString secondary = chosen.size() == 2 ? chosen[1] : PZString("");
    if (chosen.size() == 2)
        OrderOpenFiles(primary, secondary);
    CommandSession* session = GetCommandSession();
    if (!session)
        return -1;
    const int result = chosen.size() == 2 ? session->file.OpenByExtension(primary, &secondary)
                                          : session->file.OpenByExtension(primary);
    if (result == 0)
        if (m_recentFiles)
            m_recentFiles->Add(primary);
    return result;
}
