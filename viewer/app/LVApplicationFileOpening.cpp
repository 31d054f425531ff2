// Opening a PZF or PZFx file into the data model, and the case records made from it. Every
// failure ends in one box and false; a run without a user gets the boxes on standard error.
#include "viewer/app/LVApplicationFileOpening.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVMainWindowServices.h"
#include "viewer/app/LVMessageBoxes.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/lumen/PZFLuParserPZF.h"
#include "viewer/platform/PZQRGBImage.h"
#include "viewer/platform/PZQStringConvert.h"

#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOError.h"
#include "API/core/PZOProgress.h"
#include "API/core/PZOValueTypes.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/files/PZOPath.h"
#include "API/interfaces/PZODataInterfacePZF.h"
#include "API/interfaces/PZODataInterfacePZFx.h"
#include "API/pzf/PZOPZFBlockTypes.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"
#include "API/pzfx/PZOPZFxAccess.h"

#include "platform/fileio/RegularFile.h"
#include "platform/zipkit/ZipKit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace
{
QString Tr(const char* text) { return QCoreApplication::translate("LVApplication", text); }

const char* const kNoDatabases =
    "The supplied PZFx file does not contain any databases. It is either corrupted or simply empty.";
const char* const kNoCases =
    "The supplied PZFx file does not contain any cases. It is either corrupted or simply empty.";

PZDataManager* DataManager()
{
    LVApplication* application = LVApplication::instance();
    PZTrovikAPIInstance* api = application ? application->GetAPIInstance() : nullptr;
    return api ? api->GetDataManager() : nullptr;
}

// The busy cursor of the progress display must not stay over the box that follows.
void RemoveBusyCursor() { QApplication::restoreOverrideCursor(); }

// The box for a database that did not open; formats 1201 and 1202 have their own texts.
void ShowOpenFailure(PZDatabase& database, bool pzfx)
{
    RemoveBusyCursor();
    const int code = database.GetErrorCode(false);
    if (code == 1201)
    {
        showCriticalMessage(Tr(pzfx
                                   ? "Invalid PZFx file format.\n\nIf the file was exported from Trovik Zephan, please "
                                     "make sure that \"Format\" is set to \"Lumen\".\n\nIf the file was exported from "
                                     "other applications, please contact the application vendor."
                                   : "Invalid PZF file format.\n\nIf the file was exported from Trovik Zephan, please "
                                     "make sure that \"Format\" is set to \"Lumen\".\n\nIf the file was exported from "
                                     "other applications, please contact the application vendor."));
        database.ClearError();
    }
    else if (code == 1202)
    {
        showCriticalMessage(Tr(pzfx ? "The PZFx file requires a newer version of this program.\n\nSee the About Box "
                                      "for information on how to obtain a new version."
                                    : "The PZF file requires a newer version of this program.\n\nSee the About Box "
                                      "and contact the software vendor."));
        database.ClearError();
    }
    else
    {
        // Also without an error on the database: no failed open stays silent.
        showCriticalMessage(&database,
                            Tr(pzfx ? "General error while opening the PZFx file.\n\nPlease make sure the file had not "
                                      "been corrupted during export or file transfer.\n\nContact the software vendor "
                                      "if the problem persists."
                                    : "General error while opening the PZF file.\n\nPlease make sure the file had not "
                                      "been corrupted during export or file transfer.\n\nContact the software vendor "
                                      "if the problem persists."));
    }
}

// Why a file that exists is taken by neither reader: the first thing the box says.
QString UnreadableFileReason(const PZString& path)
{
    const QByteArray name = QFile::encodeName(PZQStringConvert::toQString(path));
    struct stat status
    {};
    if (::stat(name.constData(), &status) != 0)
        return QString();
    if (S_ISDIR(status.st_mode))
        return Tr("This is a folder, not a file.");
    if (!S_ISREG(status.st_mode))
        return Tr("This is not a regular file.");
    if (status.st_size == 0)
        return Tr("The file is empty.");
    char head[2] = {};
    if (FILE* file = hesko::fileio::OpenRegularFile(name.toStdString(), "rb"))
    {
        const size_t got = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
        if (got == sizeof head && head[0] == 'P' && head[1] == 'K')
        {
            hesko::zipkit::Archive archive;
            if (!archive.OpenFile(name.toStdString(), hesko::zipkit::Archive::kReadOnly))
                return Tr("The file starts as a zip archive but cannot be read as one: %1")
                    .arg(QString::fromStdString(archive.LastError()));
            return Tr("The file is a zip archive but not a PZFx file: it holds no \"PZF.xml\".");
        }
    }
    return Tr("The file is neither a PZF file nor a PZFx file (a zip archive).");
}

// The typed password leaves no copy in this function's memory.
void WipeText(PZString& text)
{
    if (char* buffer = text.GetBuffer())
        std::memset(buffer, 0, std::strlen(buffer));
    text = PZString();
}

// Kept in UTC: the local time is worked out when it is shown, not on every open.
QDateTime LastModifiedUtc(const PZString& path)
{
    struct stat status
    {};
    if (::stat(QFile::encodeName(PZQStringConvert::toQString(path)).constData(), &status) != 0)
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000,
                                          Qt::UTC);
}

QDateTime ToQDateTime(const PZDateTime& time)
{
    return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second));
}
}  // namespace

int8_t threeStateFromText(const PZString& value)
{
    if (std::strcmp(~value, "true") == 0)
        return 1;
    if (std::strcmp(~value, "false") == 0)
        return 0;
    return -1;
}

int overrideInputIDFromText(const PZString& value)
{
    const char* text = ~value;
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    if (!(*text >= '0' && *text <= '9') && !((*text == '-' || *text == '+') && text[1] >= '0' && text[1] <= '9'))
        return -1;
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return -1;
    return int(number);
}

QImage scaledSnapshot(const QImage& image)
{
    if (image.isNull())
        return image;
    return image.scaled(128, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

int databaseShare(int numDatabases) { return numDatabases > 0 ? 100 / numDatabases : 100; }

bool LVApplication::openFile(const PZString& path, PZFxViewportConfiguration& configuration, int8_t& syncNavigation,
                             int8_t& autoMultiCaseAnimation)
{
    if (path.IsBlank())
        return false;
    resetFileData();
    return openByInterfaceType(path, configuration, syncNavigation, autoMultiCaseAnimation) && setupCases();
}

bool LVApplication::openByInterfaceType(const PZString& path, PZFxViewportConfiguration& configuration,
                                        int8_t& syncNavigation, int8_t& autoMultiCaseAnimation)
{
    PZDataManager* data = DataManager();
    const int type = data ? data->GetInterfaceType(path) : 0;
    // The type just found serves the opening too, so the file's header is not probed again.
    if (type == 1)
        return openPzfFileOfType(path, type);
    if (type == 2)
        return openPzfxFileOfType(path, type, configuration, syncNavigation, autoMultiCaseAnimation);
    const QString shown = PZQStringConvert::toQString(path);
    const QString reason = UnreadableFileReason(path);
    if (!reason.isEmpty() || PZCheckFileAccess(path, 3))
        showCriticalMessage((reason.isEmpty() ? QString() : reason + QStringLiteral("\n\n")) +
                            Tr("Unable to determine interface type for file\n'%1'\n\nThis application supports PZF "
                               "files (plain and Lumen) and PZFx files.")
                                .arg(shown));
    else
        showCriticalMessage(Tr("Unable to open file '%1'\nThe file does not exist.").arg(shown));
    return false;
}

bool LVApplication::openPzfFile(const PZString& path)
{
    PZDataManager* data = DataManager();
    return data && openPzfFileOfType(path, data->GetInterfaceType(path));
}

bool LVApplication::openPzfFileOfType(const PZString& path, int type)
{
    LVProgressGuard guard;
    PZDataManager* data = DataManager();
    if (!data)
        return false;
    data->RemoveAllDatabases();
    PZProgress::ReportMessage(guard.progress(), PZQStringConvert::toPZString(Tr("Reading PZF 1.x file...")));
    PZDatabase* database = data->AddCreateDatabase(path, -1, type);
    if (!database)
    {
        showCriticalMessage(data->GetErrorCode(false) ? data : nullptr,
                            Tr("General error while opening the PZF file.\n\nPlease make sure the file had not been "
                               "corrupted during export or file transfer.\n\nContact the software vendor if the "
                               "problem persists."));
        return false;
    }
    if (database->Open(guard.progress()))
        return true;
    ShowOpenFailure(*database, false);
    return false;
}

bool LVApplication::openPzfxFile(const PZString& path, PZFxViewportConfiguration& configuration, int8_t& syncNavigation,
                                 int8_t& autoMultiCaseAnimation)
{
    PZDataManager* data = DataManager();
    return data && openPzfxFileOfType(path, data->GetInterfaceType(path), configuration, syncNavigation,
                                      autoMultiCaseAnimation);
}

bool LVApplication::openPzfxFileOfType(const PZString& path, int type, PZFxViewportConfiguration& configuration,
                                       int8_t& syncNavigation, int8_t& autoMultiCaseAnimation)
{
    LVProgressGuard guard;
    PZProgress* progress = guard.progress();
    PZDataManager* data = DataManager();
    if (!data)
        return false;
    data->RemoveAllDatabases();
    PZFxAccess access;
    const QString shownPath = PZQStringConvert::toQString(path);

    PZProgress::ReportMessage(progress, PZQStringConvert::toPZString(Tr("Reading PZFx file...")));
    PZProgress::ReportProgressCount(progress, 0, 5);
    if (!access.Open(path, 1))
    {
        showCriticalMessage(&access, Tr("Unable to open PZFx file."));
        return false;
    }

    PZProgress::ReportMessage(progress, PZQStringConvert::toPZString(Tr("Checking PZFx encryption status...")));
    PZProgress::ReportProgressCount(progress, 1, 5);
    PZString password;
    struct Wiper
    {
        PZString& text;
        ~Wiper() { WipeText(text); }
    } wiper{password};
    if (access.IsEncrypted())
    {
        // An entry encrypted by a method other than WinZip AES opens with no password: it is told
        // once instead of asking again and again for a password that is never wrong.
        if (!access.CheckEncryptionReadable())
        {
            showCriticalMessage(&access, Tr("Unable to open PZFx file."));
            return false;
        }
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        QString label = Tr("The PZFx file '%1' is encrypted.\n\nPlease enter the password:").arg(shownPath);
        bool opened = false;
        for (;;)
        {
            QString typed;
            if (!LVInteraction::current().askPassword(Tr("PZFx password"), label, typed))
                break;
            WipeText(password);
            password = PZQStringConvert::toPZString(typed);
            typed.fill(QChar(0));
            access.SetPassword(password);
            if (access.CanReadMainDocument())
            {
                opened = true;
                break;
            }
            access.ClearError();
            access.Open(path, 1);
            label = Tr("Invalid password.\n\nPlease enter the correct password:");
        }
        QApplication::restoreOverrideCursor();
        if (!opened)
            return false;
    }

    PZProgress::ReportMessage(progress, PZQStringConvert::toPZString(Tr("Checking PZFx digital signature...")));
    PZProgress::ReportProgressCount(progress, 2, 5);
    PZString signature;
    if (!access.GetDigitalSignature(&signature))
    {
        showCriticalMessage(&access, Tr("Failed to read digital signature from PZFx file."));
        return false;
    }
    if (!signature.IsEmpty() && !access.VerifyDigitalSignature())
    {
        access.ClearError();
        RemoveBusyCursor();
        const QString question = Tr("The content of file '%1' has changed since it was exported.").arg(shownPath) +
                                 Tr("\n\nDo you want to continue loading this file?\n");
        if (!LVInteraction::current().askYesNo(Tr("Digital Signature Check"), question))
            return false;
    }

    PZProgress::ReportMessage(progress, PZQStringConvert::toPZString(Tr("Reading PZFx viewport configuration...")));
    PZProgress::ReportProgressCount(progress, 4, 5);
    access.GetViewportConfiguration(&configuration);
    access.ClearError();
    PZProgress::ReportProgressCount(progress, 5, 5);

    const PZString info = access.GetCustomConfigurationItem(PZString("TrvLumnShowInfo"));
    if (!info.IsBlank())
        LVInteraction::current().showInformation(Tr("File Information"), PZQStringConvert::toQString(info));
    autoMultiCaseAnimation =
        threeStateFromText(access.GetCustomConfigurationItem(PZString("TrvLumnAutoSetupMultiCaseAnimation")));
    syncNavigation = threeStateFromText(access.GetCustomConfigurationItem(PZString("TrvLumnEnableSyncNavigation")));
    access.ClearError();

    const int numDatabases = access.GetNumDatabases();
    if (numDatabases < 1)
    {
        // A main document that cannot be read lists nothing: its reason, not "no databases".
        if (access.HasError())
            showCriticalMessage(&access, Tr("Unable to open PZFx file."));
        else
            showCriticalMessage(Tr(kNoDatabases));
        return false;
    }
    const int share = databaseShare(numDatabases);
    PZProgress::ReportProgress(progress, 0);
    for (int i = 0; i < numDatabases; ++i)
    {
        PZFxDatabaseEntry entry;
        if (!access.GetDatabase(i, &entry))
        {
            showCriticalMessage(&access, QString());
            return false;
        }
        const QString message = entry.Name.IsBlank() ? Tr("Opening PZFx database '%1' ...").arg(entry.ID)
                                                     : Tr("Opening PZFx database '") +
                                                           PZQStringConvert::toQString(entry.Name) + Tr("' ...");
        PZProgress::ReportMessage(progress, PZQStringConvert::toPZString(message));
        PZDatabase* database = data->AddCreateDatabase(PZString::FromFormat("%s|%d", ~path, entry.ID), entry.ID, type);
        if (!database)
        {
            showCriticalMessage(data->GetErrorCode(false) ? data : nullptr,
                                Tr("General error while opening the PZFx file.\n\nPlease make sure the file had not "
                                   "been corrupted during export or file transfer.\n\nContact the software vendor if "
                                   "the problem persists."));
            return false;
        }
        if (auto* reader = dynamic_cast<PZDataPZFxInterface*>(database->GetInterface()))
            reader->SetPassword(password);
        const PZIntPair range = PZProgress::BeginSubRange(progress, i * share, (i + 1) * share);
        const bool opened = database->Open(nullptr);
        PZProgress::EndSubRange(progress, range);
        if (!opened)
        {
            ShowOpenFailure(*database, true);
            return false;
        }
        PZProgress::ReportProgress(progress, (i + 1) * share);
    }
    return true;
}

bool LVApplication::setupCases()
{
    m_cases.clear();
    m_databases.clear();
    m_fileInformation = FileInformation();
    m_partLists.clear();
    m_setLists.clear();
    PZDataManager* data = DataManager();
    if (!data || data->GetNumDatabases() < 1)
        return false;
    PZDatabase* database = data->GetDatabase(0);
    PZDataInterface* reader = database ? database->GetInterface() : nullptr;
    if (!reader)
        return false;
    if (reader->GetType() == 2)
    {
        auto* pzfx = dynamic_cast<PZDataPZFxInterface*>(reader);
        return pzfx && setupPzfxCases(*pzfx);
    }
    if (reader->GetType() == 1)
        return setupPzfCases(*database);
    return false;
}

bool LVApplication::setupPzfxCases(PZDataPZFxInterface& reader)
{
    PZDateTime exported;
    if (reader.GetExportDate(&exported))
        m_fileInformation.dateTime = ToQDateTime(exported);
    PZString vendor;
    if (reader.GetVendorAppName(vendor))
        m_fileInformation.application = PZQStringConvert::toQString(vendor);
    const PZString overrideID = reader.GetCustomConfigurationItem(PZString("TrvLumnOverrideInputID"));
    if (!overrideID.IsBlank())
        if (LVUIHintRegistry* hints = LVUIHintRegistry::instance())
            hints->setOverrideInputHint(true, overrideInputIDFromText(overrideID));
    reader.ClearError();
    if (m_mainWindow)
        m_mainWindow->applyBranding();

    bool databasesRead = true;
    const int numDatabases = reader.GetNumDatabases();
    if (numDatabases < 1)
    {
        if (reader.HasError())
            showCriticalMessage(&reader, Tr("Unable to open PZFx file."));
        else
            showCriticalMessage(Tr(kNoDatabases));
        databasesRead = false;
    }
    for (int i = 0; databasesRead && i < numDatabases; ++i)
    {
        PZFxDatabaseEntry entry;
        if (!reader.GetDatabase(i, &entry))
        {
            showCriticalMessage(Tr("Error reading database information from PZFx file. (DB Idx %1)").arg(i));
            databasesRead = false;
            break;
        }
        m_databases[entry.ID].name = PZQStringConvert::toQString(entry.Name);
    }

    bool casesRead = true;
    const int numCases = reader.GetNumCases();
    if (numCases < 1)
    {
        showCriticalMessage(Tr(kNoCases));
        casesRead = false;
    }
    for (int i = 0; casesRead && i < numCases; ++i)
    {
        PZFxCaseEntry entry;
        if (!reader.GetCase(i, &entry))
        {
            showCriticalMessage(Tr("Error reading case information from PZFx file. (Case Idx %1)").arg(i));
            casesRead = false;
            break;
        }
        PZString description;
        if (!reader.GetCaseDescription(entry.ID, description))
        {
            showWarningMessage(&reader, Tr("Error reading case description. (Case Idx %1)").arg(i));
            casesRead = false;
            break;
        }
        LVCaseInfo info;
        PZQRGBImage snapshot;
        if (reader.GetCaseSnapshot(entry.ID, &snapshot))
        {
            QImage converted;
            if (snapshot.ToQImage(converted))
                info.snapshot = scaledSnapshot(converted);
        }
        else if (reader.HasError())
        {
            showWarningMessage(&reader, Tr("Error reading case snapshot image. (Case Idx %1)").arg(i));
            casesRead = false;
            break;
        }
        info.name = PZQStringConvert::toQString(entry.Name);
        info.description = PZQStringConvert::toQString(description);
        info.caseID = entry.ID;
        info.databaseID = entry.DatabaseID;
        m_cases[entry.ID] = info;
    }
    return databasesRead && casesRead;
}

bool LVApplication::setupPzfCases(PZDatabase& database)
{
    const PZString path = database.GetFileNames().GetCount() > 0 ? database.GetFileNames()[0] : database.GetName();
    // The reader that opened the database has framed every block of the file already; its parser
    // serves. Only a reader without one (none of the viewer's) makes the file be parsed again.
    auto* reader = dynamic_cast<PZDataPZFInterface*>(database.GetInterface());
    PZFParser* parser = reader ? reader->GetParser() : nullptr;
    std::unique_ptr<PZFLuParserPZF> ownParser;
    if (!parser)
    {
        ownParser = std::make_unique<PZFLuParserPZF>(GetAPIInstance(), path);
        bool parsed;
        {
            LVProgressGuard guard;
            parsed = ownParser->ParseFile(guard.progress());
        }
        if (!parsed)
        {
            if (ownParser->HasError())
                showCriticalMessage(ownParser.get(), Tr("Failed to parse PZF Lumen file."));
            else
                showCriticalMessage(Tr("Unknown error while parsing PZF Lumen file."));
            return false;
        }
        parser = ownParser.get();
    }
    if (m_mainWindow)
        m_mainWindow->applyBranding();
    m_fileInformation.application.clear();
    m_fileInformation.dateTime = LastModifiedUtc(path);

    LVCaseInfo info;
    // Only the first texture block can be the snapshot; one that fails its checks gives none.
    auto* texture = parser->GetNumBlocks(PZF_TEXTURES) > 0
                        ? static_cast<PZFTextureBlock*>(parser->GetBlockByIndex(PZF_TEXTURES, 0))
                        : nullptr;
    if (texture && texture->GetCategory() == 1 && texture->ReadBlock())
    {
        const int64_t bytes = int64_t(texture->GetWidth()) * texture->GetHeight() * 3;
        PZQRGBImage snapshot;
        QImage converted;
        if (bytes > 0 && bytes == texture->GetPixels().GetCount() &&
            snapshot.CopyFromRGB(texture->GetPixels().GetData(), texture->GetWidth(), texture->GetHeight()) &&
            snapshot.ToQImage(converted))
            info.snapshot = scaledSnapshot(converted);
        texture->FreeBlock();
    }
    if (texture)
        texture->ClearError();

    const PZDatabaseMetaData* metaData = database.GetMetaData();
    const PZString name = metaData ? metaData->m_sText1 : PZString();
    info.name = PZQStringConvert::toQString(name.IsEmpty() ? PZGetFileName(path, false) : name);
    info.caseID = database.GetID();
    info.databaseID = database.GetID();
    m_cases[database.GetID()] = info;
    m_databases[database.GetID()] = LVDatabaseInfo();
    return true;
}
