#include "API/data/PZODataImageManager.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOTrace.h"
#include "API/image/PZOImage.h"

PZDataImageManager::PZDataImageManager()
{
    SetClassName("PZDataImageManager");
}

PZDataImageManager::~PZDataImageManager()
{
    RemoveAllImages();
}

void PZDataImageManager::Dump()
{
    PZTrace(">>>>PZDataImageManager (%d images)", m_images.GetCount());
    PZTrace(">>>>------------------------------------");
    for (int i = 0; i < m_images.GetCount(); ++i)
    {
        const PZRGBImage* image = m_images[i];
        if (!image)
        {
            PZTrace("#%d: <NULL>", i);
            continue;
        }
        const PZIntPair size = image->GetSize();
        PZTrace("#%d: id=%d,  name='%s',  size=%dx%d,  refcount=%d", i, image->GetID(),
                ~image->GetName(), size.first, size.second, image->GetRefCount());
    }
}

int PZDataImageManager::FindImageIndexByID(int id) const
{
    for (int i = 0; i < m_images.GetCount(); ++i)
        if (m_images[i] && m_images[i]->GetID() == id)
            return i;
    return -1;
}

PZRGBImage* PZDataImageManager::GetImageByID(int id) const
{
    const int i = FindImageIndexByID(id);
    return i >= 0 ? m_images[i] : nullptr;
}

int PZDataImageManager::FindImageIndexByName(const PZString& name) const
{
    for (int i = 0; i < m_images.GetCount(); ++i)
        if (m_images[i] && m_images[i]->GetName().Compare(name) == 0)
            return i;
    return -1;
}

PZRGBImage* PZDataImageManager::GetImageByName(const PZString& name) const
{
    const int i = FindImageIndexByName(name);
    return i >= 0 ? m_images[i] : nullptr;
}

int PZDataImageManager::GetNextFreeID() const
{
    int id = 0;
    while (FindImageIndexByID(id) >= 0)
        ++id;
    return id;
}

PZString PZDataImageManager::MakeUniqueName(const PZString& name) const
{
    if (FindImageIndexByName(name) < 0)
        return name;
    PZString candidate;
    for (int n = 2;; ++n)
        if (FindImageIndexByName(candidate.Format("%s_%d", ~name, n)) < 0)
            return candidate;
}

void PZDataImageManager::RefreshPositions()
{
    for (int i = 0; i < m_images.GetCount(); ++i)
        if (m_images[i])
            m_images[i]->SetManagerIndex(i);
}

void PZDataImageManager::LetGo(PZRGBImage* image)
{
    if (!image)
        return;
    image->SetManagerIndex(-1);
    image->Release();
}

int PZDataImageManager::AddImage(PZRGBImage* image)
{
    if (!image)
        return -1;
    if (image->GetID() < 0)
        image->SetID(GetNextFreeID());
    if (image->GetName().IsEmpty())
        image->SetName(PZString::FromFormat("ID:%d", image->GetID()));
    if (FindImageIndexByID(image->GetID()) >= 0 || FindImageIndexByName(image->GetName()) >= 0)
        return -1;
    int index = m_images.Add(image);
    if (index >= 0)
        image->AddRef();
    RefreshPositions();
    ++m_changeCount;
    return index;
}

int PZDataImageManager::SetImage(int i, PZRGBImage* image)
{
    if (i < 0 || i >= m_images.GetCount())
        return -1;
    if (m_images[i] != image)
    {
        if (image && image->GetID() < 0)
            image->SetID(GetNextFreeID());
        const int other = image ? FindImageIndexByID(image->GetID()) : -1;
        if (other >= 0)
            return other;
        LetGo(m_images[i]);
        PZRefCountClass::AddRef(image);
        m_images[i] = image;
    }
    RefreshPositions();
    ++m_changeCount;
    return m_images.GetCount();
}

bool PZDataImageManager::RemoveImage(int i)
{
    if (i < 0 || i >= m_images.GetCount())
        return false;
    LetGo(m_images[i]);
    m_images.RemoveAt(i);
    RefreshPositions();
    ++m_changeCount;
    return true;
}

bool PZDataImageManager::RemoveImageByID(int id)
{
    return RemoveImage(FindImageIndexByID(id));
}

bool PZDataImageManager::RemoveImages(const PZIntArray* ids)
{
    if (ids)
    {
        for (int k = 0; k < ids->GetCount(); ++k)
            RemoveImageByID((*ids)[k]);
        return true;
    }
    if (m_images.GetCount() == 0)
        return true;
    for (int i = 0; i < m_images.GetCount(); ++i)
        LetGo(m_images[i]);
    m_images.SetSize(0);
    ++m_changeCount;
    return true;
}

bool PZDataImageManager::SetNumImages(int n)
{
    if (n < 0)
        n = 0;
    const int count = m_images.GetCount();
    // Resize first, so a failed growth leaves every image where it was.
    if (n > count && !m_images.SetSize(n))
        return false;
    for (int i = n; i < count; ++i)
        LetGo(m_images[i]);
    if (n < count)
        m_images.SetSize(n);
    RefreshPositions();
    ++m_changeCount;
    return true;
}
