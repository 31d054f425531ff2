// XML documents and elements over TinyXML, with the library's value formats.
//
// PZXmlDocument adds a fixed declaration, file loading and saving and root-element access to a
// TinyXML document; PZXmlElement adds typed attributes, arrays and matrices stored as child
// elements, text access, navigation and the Property elements that carry a property group's
// values. Every XML document of the PZFx container goes through these two classes, so the
// formats fixed here are what one program writes and the other reads.
//
// Every element of a document is a PZXmlElement: the wrapper creates its own elements, copies
// of them stay wrapper elements, and LoadFile rebuilds TinyXML's parsed tree from wrapper
// elements. A document parsed by TinyXML's own Parse still holds plain elements; the wrapper's
// operations only call public TinyXML ones and add no fields, so they reach those alike.
//
// Loading treats the file as untrusted: a malformed document, or one nested deeper than
// kMaxDepth elements (TinyXML parses recursively), is refused with TinyXML's error state set.
// Cost at scale: documents are built and parsed in memory in one pass; a loaded file is read
// twice (a nesting check, then the parse).
//
// Constructing any PZXmlElement or PZXmlDocument switches TinyXML's process-wide white-space
// condensing off for good, so element texts keep their blanks as written.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOValueTypes.h"
#include "API/files/PZOProperties.h"

#include <tinyxml.h>

class PZXmlElement : public TiXmlElement
{
public:
    explicit PZXmlElement(const char* name);
    ~PZXmlElement() override;
    // Copies (as TinyXML's insert operations make) are wrapper elements too.
    TiXmlNode* Clone() const override;

    // --- attributes; a setter replaces an attribute of the same name, a getter returns its
    // default when the attribute is absent or unreadable and tells through found whether the
    // stored text was used ---
    void SetAttributeBool(const char* name, bool value);
    bool GetAttributeBool(const char* name, bool defaultValue, bool* found = nullptr) const;
    void SetAttributeInt(const char* name, int value);
    int GetAttributeInt(const char* name, int defaultValue, bool* found = nullptr) const;
    void SetAttributeInt64(const char* name, PZint64 value);
    PZint64 GetAttributeInt64(const char* name, PZint64 defaultValue, bool* found = nullptr) const;
    // Undefined values (above 2.99e38, above 1e308) are written as "Undefined"; others as the
    // shortest text that reads back to the same number. A number that is not finite ("nan",
    // "inf", beyond the type's range) is not read: the default, found clear.
    void SetAttributeFloat(const char* name, float value);
    float GetAttributeFloat(const char* name, float defaultValue, bool* found = nullptr) const;
    // GetAttributeFloat for a reader that refuses such a number: false when the attribute holds
    // a number that is not finite, so that the reader can name the entry in its error.
    bool ReadAttributeFloat(const char* name, float defaultValue, float& value) const;
    void SetAttributeDouble(const char* name, double value);
    double GetAttributeDouble(const char* name, double defaultValue, bool* found = nullptr) const;
    void SetAttributeColor(const char* name, const PZColorByte& value);
    PZColorByte GetAttributeColor(const char* name, const PZColorByte& defaultValue,
                                  bool* found = nullptr) const;
    void SetAttributeString(const char* name, const PZString& value);
    PZString GetAttributeString(const char* name, const PZString& defaultValue,
                                bool* found = nullptr) const;
    void SetID(int id) { SetAttributeInt("ID", id); }
    int GetID() const { return GetAttributeInt("ID", -1); }

    // --- elements and texts ---
    PZXmlElement* AddElement(const char* name, const PZString& text = PZString());
    // From a one-line tag such as <Block ID=3 Name="a"/>; null for a malformed tag.
    PZXmlElement* AddElementFromTag(const PZString& tag, const PZString& text = PZString());
    PZXmlElement* InsertElementBefore(TiXmlElement* child, const char* name,
                                      const PZString& text = PZString());
    PZString GetText() const;
    bool SetText(const PZString& text);

    PZXmlElement* FirstChildElement(const char* name = nullptr) const;
    PZXmlElement* NextSiblingElement(const char* name = nullptr) const;
    PZXmlElement* GetChildElement(int index) const;
    PZXmlElement* FindElementByPath(const PZString& path) const;
    PZXmlElement* FindElement(const TiXmlElement* skip, const char* name) const;

    // --- values stored as child elements ---
    bool WriteIntArray(const PZIntArray& values);
    bool WriteFloatArray(const PZFloatArray& values);
    bool WriteStringArray(const PZStringArray& values);
    bool ReadIntArray(PZIntArray& values) const;
    // False at a number that is not finite.
    bool ReadFloatArray(PZFloatArray& values) const;
    bool ReadStringArray(PZStringArray& values) const;
    bool AddIntArray(const char* name, const PZIntArray& values);
    bool AddFloatArray(const char* name, const PZFloatArray& values);
    bool AddStringArray(const char* name, const PZStringArray& values);
    bool GetIntArray(const char* name, PZIntArray& values) const;
    bool GetFloatArray(const char* name, PZFloatArray& values) const;
    bool GetStringArray(const char* name, PZStringArray& values) const;
    bool WriteMatrix(const PZMatrix4& matrix);
    // A missing number reads as undefined; false, the matrix as it was, at a number that is not
    // finite.
    bool ReadMatrix(PZMatrix4& matrix) const;

    // --- property groups (values only; sub-groups are not written) ---
    bool WriteProperties(const PZPropertyGroup& group);
    bool ReadProperties(PZPropertyGroup& group) const;
};

class PZXmlDocument : public TiXmlDocument
{
public:
    // Deepest element nesting a loaded document may have.
    static constexpr int kMaxDepth = 256;

    explicit PZXmlDocument(bool withDeclaration = true);
    ~PZXmlDocument() override;

    bool SetDeclaration(const PZString& version, const PZString& encoding,
                        const PZString& standalone);
    // False when the file cannot be opened (document untouched), or when it is malformed or
    // nested too deeply (TinyXML's error state tells what and where).
    bool LoadFile(const PZString& path);
    // The same checks and parse for a document held in memory (an archive entry); a NUL inside
    // the text ends it.
    bool ParseMemory(const char* data, size_t size);
    // Writes a temporary file beside the target and renames it over the target.
    bool SaveFile(const PZString& path);
    PZXmlElement* CreateRootElement(const char* name, int id = -1,
                                    const PZString& xmlNamespace = PZString());
    // The first element; with a name, null unless it is called exactly that.
    PZXmlElement* GetRootElement(const PZString& name = PZString()) const;

private:
    bool ParseText(std::string& data);   // the guarded parse both loaders share
    bool AdoptElements();
};
