// The settings reader on any text: what it writes back reads as the same document, also after an
// unrelated change, so a rewrite never changes what a file means.
#include "tests/fuzz/fuzz_input.h"

#include "platform/settings/SettingsDocument.h"

#include <vector>

using hesko::settings::Document;
using hesko::settings::Problem;
using hesko::settings::Value;

namespace {

std::string Rewritten(const std::string& text)
{
    Document document;
    document.Parse(text, "fuzz.ini", nullptr);
    return document.Format();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = AsText(data, size);
    Document document;
    std::vector<Problem> problems;
    document.Parse(text, "fuzz.ini", &problems);
    const std::string written = document.Format();
    FUZZ_CHECK(Rewritten(written) == written);

    FUZZ_CHECK(document.SetValue("Fuzz\\Key", "Name", Value::String("text")));
    const std::string changed = document.Format();
    FUZZ_CHECK(Rewritten(changed) == changed);
    Document back;
    back.Parse(changed, "fuzz.ini", nullptr);
    const Value* value = back.FindValue("fuzz\\key", "NAME");
    FUZZ_CHECK(value && value->text == "text");
    return 0;
}
