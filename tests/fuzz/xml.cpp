// XML documents from files of any bytes: loaded or refused, never a crash, and what loads can be
// walked and read through the wrapper.
#include "tests/fuzz/fuzz_input.h"

#include "API/files/PZOXml.h"

namespace {

void Walk(const PZXmlElement* element, int depth)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
    {
        element->GetAttributeString(a->Name(), PZString(""));
        element->GetAttributeInt(a->Name(), 0);
        element->GetAttributeFloat(a->Name(), 0.0f);
    }
    FUZZ_CHECK(depth <= PZXmlDocument::kMaxDepth);
    for (const PZXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        Walk(child, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteInputFile("input.xml", data, size);
    PZXmlDocument document(false);
    if (document.LoadFile(path.c_str()))
    {
        if (const PZXmlElement* root = document.GetRootElement())
            Walk(root, 1);
    }
    else
        FUZZ_CHECK(document.Error() || size == 0);
    return 0;
}
