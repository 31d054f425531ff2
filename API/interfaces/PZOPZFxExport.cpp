#include "API/interfaces/PZOPZFxExport.h"

#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataState.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"

#include <new>

namespace
{
constexpr int kOpenModeExisting = 0;
constexpr int kOpenModeNew = 2;
constexpr int kDrawStyleOutline = 3;
}

PZFxExport::PZFxExport()
{
    SetClassName("PZFxExport");
}

PZFxExport::~PZFxExport()
{
    delete m_archive;   // its destructor closes an archive still open
}

bool PZFxExport::Create(const PZString& fileName)
{
    return OpenArchive(&fileName, nullptr, false);
}

bool PZFxExport::Create(PZZipMemFile* memory)
{
    return OpenArchive(nullptr, memory, false);
}

bool PZFxExport::OpenForAppend(const PZString& fileName)
{
    return OpenArchive(&fileName, nullptr, true);
}

bool PZFxExport::OpenForAppend(PZZipMemFile* memory)
{
    return OpenArchive(nullptr, memory, true);
}

bool PZFxExport::OpenArchive(const PZString* fileName, PZZipMemFile* memory, bool append)
{
    // Every form of Create and OpenForAppend reports under one name.
    const PZString location = PZMakeLocation(__FILE_NAME__, "bool PZFxExport::Create()", __LINE__);
    if (m_archive)
    {
        // A failed close of the previous archive leaves its old file whole; the new one goes on.
        m_archive->Close();
        delete m_archive;
        m_archive = nullptr;
    }
    m_archive = new (std::nothrow) PZFxAccess;
    if (!m_archive)
        return SetAllocationError(location);

    const int mode = append ? kOpenModeExisting : kOpenModeNew;
    const bool opened = fileName ? m_archive->Open(*fileName, mode) : m_archive->Open(memory, mode);
    if (!opened)
    {
        if (append)
            return SetErrorFrom(location, m_archive, 1255, "Cannot open PZFx file");
        return SetErrorFrom(location, m_archive, "Cannot create PZFx file");
    }
    // A case appended reads the archive's documents: entries it cannot decrypt end it here.
    if (append && !m_archive->CheckEncryptionReadable())
        return SetErrorFrom(location, m_archive, 1255, "Cannot open PZFx file");
    // Its documents are read and written again: without the password they cannot be.
    if (append && !m_options.UsePassword && m_archive->IsEncrypted())
        return SetError(location, 1255, "The PZFx file is encrypted: a case is appended to it only with its password.");
    m_archive->SetCreateDigitalSignature(m_options.CreateDigitalSignature);
    if (m_options.UsePassword && !m_archive->SetPassword(m_options.Password))
    {
        if (append)
            return SetErrorFrom(location, m_archive, 1001, "Could not set ZIP archive password");
        return SetErrorFrom(location, m_archive, "Could not set ZIP archive password");
    }
    m_archive->SetCompressionSettings(m_options.CompressionLevel, 7, 65536, 65536);
    if (append)
        return true;

    // A new archive without its main document would be unreadable: that write is checked.
    PZFxXmlDocument document;
    if (!document.CreateMainDocument(m_options.ExportApplication, nullptr))
        return SetError(location, 1006, "Cannot build the main document");
    if (!m_archive->WriteXmlFile(PZString("PZF.xml"), &document, false))
        return SetErrorFrom(location, m_archive, "Cannot write the main document");
    return true;
}

bool PZFxExport::Close()
{
    if (!m_archive || m_archive->IsClosed())
        return true;
    if (!m_archive->Close())
        return SetErrorFrom(PZ_LOCATION, m_archive, "Cannot close PZFx file");
    return true;
}

bool PZFxExport::CanReadMainDocument()
{
    return m_archive && m_archive->CanReadMainDocument();
}

bool PZFxExport::SetViewportConfiguration(const PZFxViewportConfiguration& configuration)
{
    return m_archive && m_archive->SetViewportConfiguration(configuration);
}

bool PZFxExport::SetCustomConfigurationItem(const PZString& name, const PZString& value)
{
    return m_archive && m_archive->SetCustomConfigurationItem(name, value);
}

int PZFxExport::GetNumExportFrames(const PZFrameSet* frameSet) const
{
    if (!frameSet)
        return 0;
    const PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    if (generator && generator->GetNumModeShapeFrames() > 0)
        return 1;
    return frameSet->GetNumFrames();
}

PZFrame* PZFxExport::GetFrame(const PZFrameSet* frameSet, int index) const
{
    return frameSet ? frameSet->GetFrame(index) : nullptr;
}

PZFxGeometryState* PZFxExport::FindGeometryState(const PZFxGeometryBlock* block, const PZFrame* frame) const
{
    if (!block || !frame || !frame->GetDataState())
        return nullptr;
    const PZFrameSet* frameSet = frame->GetFrameSet();
    const PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    PZIntArray geometryIDs;
    PZIntArray noModels;
    frame->GetDataState()->GetGeometryIDs(geometryIDs, generator ? &generator->GetFEMModelIDs() : &noModels);
    for (int i = 0; i < block->GetNumStates(); ++i)
    {
        PZFxGeometryState* state = block->GetState(i);
        if (!state || state->apiGeometryIDs.GetCount() != geometryIDs.GetCount())
            continue;
        bool same = true;
        for (int k = 0; k < geometryIDs.GetCount() && same; ++k)
            same = state->apiGeometryIDs[k] == geometryIDs[k];
        if (same)
            return state;
    }
    return nullptr;
}

bool PZFxExport::IsOutlineModel(const PZFrameSet* frameSet) const
{
    if (!m_options.PolygonModel || !m_options.AllowOutlineModel || !frameSet)
        return false;
    const PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    const bool hasVectors = generator && generator->GetVectorResultIDs().GetCount() > 0;
    for (int i = 0; i < frameSet->GetNumPartAttributes(); ++i)
    {
        const PZFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(i);
        if (!attributes)
            continue;
        PZPropertyValue style(PZ_PI_PA_DRAW_STYLE);
        if (attributes->GetProperty(PZ_PI_PA_DRAW_STYLE, style) && style.GetInt() != kDrawStyleOutline)
            return false;
        PZPropertyValue vectors(PZ_PB_PA_DRAW_VECTORS);
        if (hasVectors && attributes->GetProperty(PZ_PB_PA_DRAW_VECTORS, vectors) && vectors.GetBool())
            return false;
    }
    return true;
}

PZElementType PZFxExport::GetElementTypeForPolygon(int nodeCount)
{
    switch (nodeCount)
    {
    case 1: return 17;   // Point
    case 2: return 0;    // Beam
    case 3: return 2;    // Triangle
    case 4: return 4;    // Quad
    case 6: return 3;    // Triangle_6
    case 8: return 5;    // Quad_8
    default: return PZ_ELEMENT_TYPE_UNKNOWN;
    }
}
