// Reads everything a reader of an untrusted archive may read: the bytes as a memory archive,
// read-only, every entry listed, looked up, read raw, as XML and as an image. Shared by the zip
// fuzz target and the damaged-archive test. Every call must end true or with an error.
#pragma once

#include "files/PZOXml.h"
#include "pzfx/PZOZipArchive.h"
#include "render/PZOImage.h"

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
    return result;
}
