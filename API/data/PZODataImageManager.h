// The images of the data model (textures of parts), by ID and by name, each shared by reference
// count. Users that cache textures compare the image count and the change counter with the
// values they saw last instead of being notified.
// Cost at scale: lookups by ID and name are linear; every change refreshes the manager index
// of every image (a few dozen textures at most).
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"

class PZIntArray;
class PZRGBImage;

class PZDataImageManager : public PZObject
{
public:
    PZDataImageManager();
    PZDataImageManager(const PZDataImageManager&) = delete;
    PZDataImageManager& operator=(const PZDataImageManager&) = delete;
    ~PZDataImageManager() override;
    void Dump() override;

    int GetNumImages() const { return m_images.GetCount(); }
    PZRGBImage* GetImage(int i) const { return m_images[i]; }
    int FindImageIndexByID(int id) const;
    PZRGBImage* GetImageByID(int id) const;
    int FindImageIndexByName(const PZString& name) const;
    PZRGBImage* GetImageByName(const PZString& name) const;
    int GetNextFreeID() const;
    PZString MakeUniqueName(const PZString& name) const;

    // Index of the added image; -1 when its ID or name is taken or the list cannot grow.
    int AddImage(PZRGBImage* image);
    int SetImage(int i, PZRGBImage* image);
    bool RemoveImage(int i);
    bool RemoveImageByID(int id);
    // Null removes every image.
    bool RemoveImages(const PZIntArray* ids);
    bool RemoveAllImages() { return RemoveImages(nullptr); }
    bool SetNumImages(int n);
    int GetChangeCount() const { return m_changeCount; }

private:
    void RefreshPositions();
    void LetGo(PZRGBImage* image);

    PZOArray<PZRGBImage*> m_images;
    int m_changeCount = 0;
};
