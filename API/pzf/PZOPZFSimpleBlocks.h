// Four small PZF block types: the unknown block (passed over), colours, one material and a free
// description text. Colour, material and description exist in ASCII files only: in a binary
// file they are passed over by their frame sizes, and writing them there is refused.
// The unknown block also stands in for block types whose class is not built: it keeps such a
// block's place (type and ID) and skips its content.
// Cost: colours take 12 bytes each (plus an int with IDs); the others are a few fields.
#pragma once

#include "API/pzf/PZOPZFBlock.h"

class PZFUnknownBlock : public PZFBlock
{
public:
    // createdType: the type the parser found (16 to 18). The block itself is of the unknown type.
    PZFUnknownBlock(PZFParser* parser, int id, int createdType);

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override;
    void FreeBlock() override {}

    int GetCreatedType() const { return m_createdType; }
    int GetHeaderSize() const { return m_headerSize; }

private:
    bool Skip();

    int32_t m_createdType;
    int32_t m_headerSize = 0;
};

class PZFColorBlock : public PZFBlock
{
public:
    PZFColorBlock(PZFParser* parser, int id);

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_count; }
    void FreeBlock() override;

    // Colours are red, green, blue in 0..1; ids (null: none) parallel to them.
    bool SetColors(const PZVectorArray& colors, const PZIntArray* ids);
    const PZVectorArray& GetColors() const { return m_colors; }
    const PZIntArray& GetIDs() const { return m_ids; }
    bool HasIDs() const { return m_withIDs; }

private:
    bool ParseLine(const PZString& line);

    bool m_withIDs = false;
    bool m_byteColors = true;
    PZVectorArray m_colors;
    PZIntArray m_ids;
    int32_t m_count = 0;
};

class PZFMaterialBlock : public PZFBlock
{
public:
    PZFMaterialBlock(PZFParser* parser, int id);

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return 1; }
    void FreeBlock() override { m_read = false; }

    const float* GetAmbient() const { return m_colors[0]; }
    const float* GetDiffuse() const { return m_colors[1]; }
    const float* GetSpecular() const { return m_colors[2]; }
    const float* GetEmissive() const { return m_colors[3]; }
    float GetShininess() const { return m_shininess; }
    float GetAlpha() const { return m_alpha; }

private:
    bool ParseLine(const PZString& line);

    float m_colors[4][3] = {{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, {0, 0, 0}, {0, 0, 0}};
    float m_shininess = 0.0f;
    float m_alpha = 1.0f;
};

class PZFDescriptionBlock : public PZFBlock
{
public:
    PZFDescriptionBlock(PZFParser* parser, int id);

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_text.GetNumLines(); }
    void FreeBlock() override { m_read = false; }

    const PZString& GetText() const { return m_text; }

private:
    PZString m_text;
};

// Binary files: reads the two size words of a block frame and passes over the rest of the
// header, the data section and the end-of-block marker. headerSize receives the first word.
bool PZFSkipBinaryBlock(PZFBlock& block, int* headerSize);
