// The archive object of a PZFx file: a zip archive whose main document "PZF.xml" lists the
// databases and cases, carries the file information, the viewport and custom configuration and
// the digital signature.
//
// The main document is never patched in place: every change reads the whole document, changes
// the tree and writes it back as a replacement entry, so after a change it is the archive's last
// entry; readers parse it on every call (it holds one element per database and case).
// A written archive on a file is built in a temporary file beside the target (appending starts
// from a copy of it): the close, the reopening, the signature and the last close happen there,
// and only then is it renamed over the target. Any failure removes the temporary file and leaves
// the old file whole. Memory archives are closed, reopened, signed and closed in place.
// Contents of the main, case and properties documents are untrusted: IDs and folder texts only
// build entry names to look up (never paths), numbers are read with bounded parsing.
// Cost: each list, lookup or file-information call parses the main document once; a written
// archive is closed twice and signed by reading each covered entry once.
#pragma once

#include "API/core/PZODateTime.h"
#include "API/files/PZOXml.h"
#include "API/pzfx/PZOZipArchive.h"
#include "platform/fileio/WholeFileWriter.h"

class PZPropertyGroup;
class PZPropertyGroupAPI;
class PZRGBImage;

// An XML element or attribute name: a letter, '_' or a non-ASCII byte first, then also digits,
// '.' and '-'. Any other name would make its document unreadable.
bool PZFxIsXmlName(const PZString& name);

class PZFxXmlDocument : public PZXmlDocument
{
public:
    explicit PZFxXmlDocument(bool withDeclaration = true) : PZXmlDocument(withDeclaration) {}

    // The content of a new main document; a null date stands for the current local time.
    bool CreateMainDocument(const PZString& exportApplication, const PZDateTime* dateTime);
    // The lists under the root PZF; null when the root is missing or named otherwise.
    PZXmlElement* GetDatabasesElement() const;
    PZXmlElement* GetCasesElement() const;
};

struct PZFxDatabaseEntry
{
    int ID = -1;
    PZString Name;
    PZString XmlPath;
    PZString Folder;
};

struct PZFxCaseEntry
{
    int ID = -1;
    PZString Name;
    PZString XmlPath;
    PZString Folder;
    int DatabaseID = -1;
};

struct PZFxViewportConfiguration
{
    int VPCID = 0;   // 0 none; 1 to 9 layouts of up to four viewports
    int AssignedCaseIDs[4] = {-1, -1, -1, -1};
    PZIntArray SuperimposedCaseIDs[4];
};

class PZFxAccess : public PZZipArchive
{
public:
    PZFxAccess();
    // Closes; a failure there goes to the trace (the temporary file is removed).
    ~PZFxAccess() override;

    // Modes 0 and 2 on a file work on a temporary file beside it (see above).
    bool Open(const PZString& fileName, int mode) override;
    using PZZipArchive::Open;
    bool Close() override;

    static bool IsPZFxFile(const PZString& fileName);
    bool CanReadMainDocument();
    bool ReadMainDocument(PZXmlDocument* document);
    bool WriteMainDocument(PZXmlDocument* document);
    bool GetFileDetails(bool* compressed, bool* isSigned, bool* encrypted, bool* binary);

    bool GetVendorAppName(PZString& name);
    bool GetExportDate(PZDateTime* dateTime);

    bool AddDatabase(PZXmlDocument* document, bool overwrite);
    bool AddCase(PZXmlDocument* document, bool overwrite);
    int GetNumDatabases();
    int GetNumCases();
    bool GetDatabase(int index, PZFxDatabaseEntry* entry);
    bool GetDatabaseByID(int id, PZFxDatabaseEntry* entry);
    bool GetCase(int index, PZFxCaseEntry* entry);
    bool GetCaseByID(int id, PZFxCaseEntry* entry);
    void GetCaseNames(PZStringArray* names);

    // An entry written in pieces (spooled; it joins the archive when closed).
    bool OpenNewFile(const PZString& name);
    bool WriteNewFile(const PZString& text);
    bool WriteNewFile(const void* data, size_t size);
    bool CloseNewFile();

    // --- case data and configurations ---
    bool ReadDataProperties(const PZString& name, PZPropertyGroupAPI* group);
    bool WriteDataProperties(const PZString& name, PZPropertyGroup* group, bool overwrite);
    bool GetCaseSnapshot(int caseID, PZRGBImage* image);
    bool SetViewportConfiguration(const PZFxViewportConfiguration& configuration);
    bool GetViewportConfiguration(PZFxViewportConfiguration* configuration);
    bool SetCustomConfigurationItem(const PZString& name, const PZString& value);
    int GetCustomConfigurationItemNames(PZStringArray* names);
    PZString GetCustomConfigurationItem(const PZString& name);

    // --- digital signature ---
    void SetCreateDigitalSignature(bool create) { m_createDigitalSignature = create; }
    bool GetCreateDigitalSignature() const { return m_createDigitalSignature; }
    bool CreateDigitalSignature(PZString* signature);
    bool StoreDigitalSignature(const PZString& signature);
    bool GetDigitalSignature(PZString* signature);
    bool VerifyDigitalSignature();

private:
    // The main document read into document with its root PZF; errors as the readers record them.
    PZXmlElement* ReadMainRoot(PZFxXmlDocument& document);
    PZXmlElement* ReadList(PZFxXmlDocument& document, bool databases, bool push);
    int CountListed(bool databases);
    // The entry at index, or (index -1) the first with the ID.
    template <class Entry>
    bool GetListed(int index, int id, Entry* entry);
    // The open archive (or, closed, the file) holds an entry named exactly "PZF.xml".
    bool HoldsMainDocument();
    bool AddListed(PZXmlDocument* document, bool database, bool overwrite);
    // Closes a written archive: close, reopen, sign when asked, close.
    bool FinishWritten();
    void DropTemporary();

    bool m_createDigitalSignature = false;
    PZString m_temporary;   // the temporary file a written archive is built in; empty when none
    // Makes that temporary file beside the file the target names (links followed, mode kept) and
    // puts it in place once the archive is finished.
    hesko::fileio::WholeFileWriter m_writer;
};
