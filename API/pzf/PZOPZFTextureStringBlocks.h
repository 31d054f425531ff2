// Three small block types: a texture (one RGB image, binary files only), a user block (its
// writer's own content, passed over) and an internal string (one text).
// Cost: 3 bytes per texture pixel; the text's length. Image sizes and text sizes read from a
// binary file are checked against its data section before anything is allocated.
#pragma once

#include "API/pzf/PZOPZFBlock.h"

class PZFTextureBlock : public PZFBlock
{
public:
    PZFTextureBlock(PZFParser* parser, int id);
    ~PZFTextureBlock() override;

    PZString GetDumpText() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override;
    void FreeBlock() override;

    const PZString& GetName() const { return m_name; }
    void SetName(const PZString& name) { m_name = name; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void SetSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    // 1 = snapshot, anything else a texture.
    int GetCategory() const { return m_category; }
    void SetCategory(int category) { m_category = category; }
    // Red, green, blue per pixel, row after row; empty when none are held.
    const PZUbyteArray& GetPixels() const { return m_pixels; }
    // Takes the array's content (width x height x 3 bytes); the array is left empty.
    void SetPixels(PZUbyteArray& pixels);

private:
    PZString m_name;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_category = 0;
    PZUbyteArray m_pixels;
};

class PZFUserBlock : public PZFBlock
{
public:
    PZFUserBlock(PZFParser* parser, int id);
    ~PZFUserBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override { return true; }
    int GetNumItems() override { return 0; }
    void FreeBlock() override {}

private:
    bool PassOver();
};

class PZFInternalStringBlock : public PZFBlock
{
public:
    PZFInternalStringBlock(PZFParser* parser, int id);
    ~PZFInternalStringBlock() override;

    PZString GetDumpText() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_text.GetLength(); }
    void FreeBlock() override {}

    const PZString& GetText() const { return m_text; }
    void SetText(const PZString& text) { m_text = text; }

private:
    PZString m_text;
};
