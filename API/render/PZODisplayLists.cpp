#include "API/render/PZODisplayLists.h"

#include "API/core/PZOError.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

#include <new>

PZDisplayListArray::PZDisplayListArray(bool displayLists) : m_displayLists(displayLists)
{
    SetClassName("PZDisplayListArray");
}

PZDisplayListArray::~PZDisplayListArray() = default;

bool PZDisplayListArray::SetNumLists(int n)
{
    if (n == GetNumLists())
        return true;
    m_names.clear();
    m_versions.clear();
    if (n <= 0)
        return true;
    try
    {
        m_names.assign(size_t(n), 0u);
        m_versions.assign(size_t(n), -1);
    }
    catch (const std::bad_alloc&)
    {
        m_names.clear();
        m_versions.clear();
        return PZAllocError("PZDisplayListArray::SetNumLists()", __FILE_NAME__, __LINE__);
    }
    return true;
}

int PZDisplayListArray::AddList()
{
    try
    {
        m_names.reserve(m_names.size() + 1);
        m_versions.reserve(m_versions.size() + 1);
    }
    catch (const std::bad_alloc&)
    {
        PZAllocError("PZDisplayListArray::AddList()", __FILE_NAME__, __LINE__);
        return -1;
    }
    m_names.push_back(0);
    m_versions.push_back(-1);
    return GetNumLists() - 1;
}

bool PZDisplayListArray::GenerateAll()
{
    const int n = GetNumLists();
    if (n == 0)
        return true;
    PZDrawSeam* seam = PZGetDrawSeam();
    if (m_displayLists)
    {
        const unsigned int first = seam->GenLists(n);
        if (first == 0)
            return false;
        for (int i = 0; i < n; ++i)
            m_names[size_t(i)] = first + unsigned(i);
        return true;
    }
    seam->GenTextures(n, m_names.data());
    for (unsigned int name : m_names)
        if (name == 0)
            return false;
    return true;
}

unsigned int PZDisplayListArray::GenerateOne(int i)
{
    if (!IsValidIndex(i))
        return 0;
    PZDrawSeam* seam = PZGetDrawSeam();
    if (m_displayLists)
        m_names[size_t(i)] = seam->GenLists(1);
    else
        seam->GenTextures(1, &m_names[size_t(i)]);
    return m_names[size_t(i)];
}

void PZDisplayListArray::DeleteAll()
{
    if (m_names.empty())
        return;
    PZDrawSeam* seam = PZGetDrawSeam();
    if (m_displayLists)
    {
        for (unsigned int name : m_names)
            if (name != 0)
                seam->DeleteLists(name, 1);
    }
    else
        seam->DeleteTextures(GetNumLists(), m_names.data());
    for (size_t i = 0; i < m_names.size(); ++i)
        m_names[i] = 0, m_versions[i] = -1;
}

void PZDisplayListArray::Delete(int i)
{
    if (!IsValidIndex(i) || m_names[size_t(i)] == 0)
        return;
    if (m_displayLists)
        PZGetDrawSeam()->DeleteLists(m_names[size_t(i)], 1);
    else
        PZGetDrawSeam()->DeleteTextures(1, &m_names[size_t(i)]);
    m_names[size_t(i)] = 0;
    m_versions[size_t(i)] = -1;
}

void PZDisplayListArray::Use(int i) const
{
    if (!IsValidIndex(i))
        return;
    if (m_displayLists)
        PZGetDrawSeam()->CallList(m_names[size_t(i)]);
    else
        PZGetDrawSeam()->BindTexture(GL_TEXTURE_2D, m_names[size_t(i)]);
}

bool PZDisplayListArray::IsList(int i) const
{
    return m_displayLists && IsValidIndex(i) && m_names[size_t(i)] != 0 && PZGetDrawSeam()->IsList(m_names[size_t(i)]);
}

bool PZDisplayListArray::IsTexture(int i) const
{
    return !m_displayLists && IsValidIndex(i) && m_names[size_t(i)] != 0 &&
           PZGetDrawSeam()->IsTexture(m_names[size_t(i)]);
}

bool PZDisplayListArray::IsEmpty() const
{
    for (unsigned int name : m_names)
        if (name != 0)
            return false;
    return true;
}

PZFrameSetDisplayLists::PZFrameSetDisplayLists(int frameSetID) : m_frameSetID(frameSetID)
{
    SetClassName("PZFrameSetDisplayLists");
}

void PZFrameSetDisplayLists::DeleteAll()
{
    m_compiledLists.DeleteAll();
    m_imageTextures.DeleteAll();
    m_partTextures.DeleteAll();
    m_materialLists.DeleteAll();
    m_cachedChangeCount = m_cachedFrameIndex = -1;
    m_legendTextures.DeleteAll();   // frame set draw: legend textures
    m_imageManagerChangeCount = -1;
}

// --- frame set draw: releasing the frame cache ---
void PZFrameSetDisplayLists::ReleaseFrameCache()
{
    m_compiledLists.DeleteAll();
    m_cachedChangeCount = m_cachedFrameIndex = -1;
}
