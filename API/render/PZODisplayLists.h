// Display-list and texture-name arrays, and the per-frame-set record of them in a draw context.
//
// A PZDisplayListArray holds OpenGL names of one kind (display lists or textures) with a version
// stamp per entry, so a user rebuilds only the entries whose source changed. The names belong to
// the render context current when they were made; the draw context deletes them before that
// context is detached. Display lists are generated with one call per array, so their names are
// consecutive. All OpenGL calls go through the drawing seam.
// Cost: 8 bytes per entry; GenerateAll and DeleteAll are one call for textures, one per list
// for deletion of display lists.
#pragma once

#include "API/core/PZOObject.h"

#include <vector>

class PZDisplayListArray : public PZObject
{
public:
    explicit PZDisplayListArray(bool displayLists = true);
    ~PZDisplayListArray() override;
    PZDisplayListArray(const PZDisplayListArray&) = delete;
    PZDisplayListArray& operator=(const PZDisplayListArray&) = delete;

    // Frees the names without OpenGL calls (delete the objects first); new entries have name 0
    // and version -1. The same count changes nothing.
    bool SetNumLists(int n);
    // A new entry (name 0, version -1); its index, -1 when the arrays cannot grow.
    int AddList();
    bool GenerateAll();
    unsigned int GenerateOne(int i);
    void DeleteAll();
    void Delete(int i);
    // glCallList of a display list, glBindTexture(GL_TEXTURE_2D) of a texture.
    void Use(int i) const;
    bool IsList(int i) const;
    bool IsTexture(int i) const;
    bool IsEmpty() const;
    int GetNumLists() const { return int(m_versions.size()); }
    bool IsValidIndex(int i) const { return i >= 0 && i < GetNumLists(); }
    unsigned int GetName(int i) const { return m_names[size_t(i)]; }
    void SetName(int i, unsigned int name) { m_names[size_t(i)] = name; }
    int GetVersion(int i) const { return m_versions[size_t(i)]; }
    void SetVersion(int i, int version) { m_versions[size_t(i)] = version; }
    bool IsDisplayList() const { return m_displayLists; }
    void SetIsDisplayList(bool on) { m_displayLists = on; }

private:
    bool m_displayLists;
    std::vector<unsigned int> m_names;
    std::vector<int> m_versions;
};

// The display lists and textures of one frame set in one draw context.
class PZFrameSetDisplayLists : public PZObject
{
public:
    explicit PZFrameSetDisplayLists(int frameSetID);
    int GetFrameSetID() const { return m_frameSetID; }
    void DeleteAll();

    PZDisplayListArray m_compiledLists;          // display lists, one per drawable item
    PZDisplayListArray m_imageTextures{false};   // one per image of the data manager's image manager
    PZDisplayListArray m_partTextures{false};    // textures of part texture attributes
    // --- frame set draw: material lists and the frame cache ---
    PZDisplayListArray m_materialLists;          // one per part-attribute record
    // The frame recorded for the frame set's change count and frame index; -1, -1 when empty.
    int m_cachedChangeCount = -1;
    int m_cachedFrameIndex = -1;
    bool IsFrameCacheEmpty() const { return m_cachedChangeCount == -1 && m_cachedFrameIndex == -1; }
    // --- frame set draw: legend textures, the image manager's count, releasing the frame cache ---
    PZDisplayListArray m_legendTextures{false};   // one per colour legend of the frame set
    int m_imageManagerChangeCount = -1;           // what m_imageTextures was built for
    // Deletes the recorded frame's lists (the render context must be current); marks it empty.
    void ReleaseFrameCache();

private:
    int m_frameSetID;
};
