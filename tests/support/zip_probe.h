// Reads everything a reader of an untrusted archive may read: the bytes as a memory archive,
// read-only, every entry listed, looked up, read raw, as XML and as an image; then, opened again,
// what the PZFx readers take from it (lists, entries, export date, file details, snapshots,
// configurations, the signature). Shared by the zip fuzz target and the damaged-archive tests.
// Every call must end true or with an error.
#pragma once

#include "API/files/PZOXml.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOZipArchive.h"
#include "API/image/PZOImage.h"

#include <cstdint>
#include <cstdlib>

struct ZipProbeResult
{
    bool opened = false;
    bool consistent = true;     // every failure came with an error
    int64_t bytesRead = 0;      // entry bytes handed out
};

inline ZipProbeResult ProbeZipBytes(const uint8_t* data, size_t size, const char* password)
{
    ZipProbeResult result;
    PZZipMemFile memory;
    memory.Attach(const_cast<PZubyte*>(data), int(size));
    PZZipArchive archive;
    if (!archive.Open(&memory, 1))
    {
        result.consistent = archive.HasError();
        return result;
    }
    result.opened = true;
    if (password && !archive.SetPassword(PZString(password)))
        result.consistent = false;
    PZStringArray names, folders;
    archive.FindFiles(PZString(""), true, &names);
    archive.FindFolders(PZString(""), true, &folders);
    archive.GetNextFolderNumber(PZString(""), PZString("Case"));
    archive.IsEncrypted();
    for (int i = 0; i < names.GetCount() && !archive.IsClosed(); ++i)
    {
        const PZString& name = names[i];
        archive.ClearError();
        if (archive.FindFile(name) < 0)
            result.consistent = false;
        int length = 0;
        PZubyte* bytes = archive.ReadDataRaw(name, &length);
        if (bytes)
            result.bytesRead += length;
        else if (length == 0 && archive.HasError() == false && archive.FindFile(name) < 0)
            result.consistent = false;
        std::free(bytes);
        PZXmlDocument document(false);
        archive.ClearError();
        if (!archive.ReadXmlFile(name, &document) && !archive.HasError())
            result.consistent = false;
        PZRGBImage image;
        archive.ClearError();
        if (!archive.ReadImage(name, &image) && !archive.HasError())
            result.consistent = false;
        PZUbyteArray array;
        archive.ClearError();
        if (!archive.ReadData(name, &array) && !archive.HasError())
            result.consistent = false;
        result.bytesRead += array.GetCount();
    }
    archive.Close();

    PZFxAccess pzfx;
    if (!pzfx.Open(&memory, 1))
        return result;
    if (password)
        pzfx.SetPassword(PZString(password));
    const int databases = pzfx.GetNumDatabases();
    const int cases = pzfx.GetNumCases();
    for (int i = 0; i < databases && i < 50; ++i)
    {
        PZFxDatabaseEntry entry;
        pzfx.ClearError();
        if (!pzfx.GetDatabase(i, &entry) && !pzfx.HasError())
            result.consistent = false;
        pzfx.GetDatabaseByID(entry.ID, &entry);
    }
    for (int i = 0; i < cases && i < 50; ++i)
    {
        PZFxCaseEntry entry;
        pzfx.ClearError();
        if (!pzfx.GetCase(i, &entry) && !pzfx.HasError())
            result.consistent = false;
        PZRGBImage snapshot;
        pzfx.GetCaseSnapshot(entry.ID, &snapshot);
    }
    PZStringArray caseNames, items;
    pzfx.GetCaseNames(&caseNames);
    PZDateTime date;
    pzfx.GetExportDate(&date);
    bool compressed, isSigned, encrypted, binary;
    pzfx.GetFileDetails(&compressed, &isSigned, &encrypted, &binary);
    PZFxViewportConfiguration configuration;
    pzfx.GetViewportConfiguration(&configuration);
    const int itemCount = pzfx.GetCustomConfigurationItemNames(&items);
    for (int i = 0; i < itemCount && i < 50; ++i)
        pzfx.GetCustomConfigurationItem(items[i]);
    pzfx.ClearError();
    if (!pzfx.VerifyDigitalSignature() && !pzfx.HasError())
    {
        // An unsigned or changed archive verifies false without an error of its own.
    }
    pzfx.Close();
    return result;
}
