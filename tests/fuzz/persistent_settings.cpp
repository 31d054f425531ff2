// The persistent settings read from any settings file: every value either parses into a usable
// one or keeps the display state's default; nothing is huge, nothing crashes.
#include "tests/fuzz/fuzz_input.h"

#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/PersistentSettings.h"

#include <cmath>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = [] {
        setenv("XDG_CONFIG_HOME", FuzzFolder(), 1);
        std::filesystem::create_directories(std::string(FuzzFolder()) + "/Hesko");
        return true;
    }();
    (void)prepared;
    WriteInputFile("Hesko/registry.ini", data, size);

    PZYarroDisplayState displayState;
    PersistentSettings settings;
    settings.Read(&displayState);
    const PersistentViewSettings& view = settings.View();
    FUZZ_CHECK(view.significantDigits == -1 || (view.significantDigits >= 1 && view.significantDigits <= 17));
    FUZZ_CHECK(view.fontSize == -1 || (view.fontSize >= 1 && view.fontSize <= 100));
    FUZZ_CHECK(view.maxNumLabels == -1 || (view.maxNumLabels >= 1 && view.maxNumLabels <= 10000000));
    FUZZ_CHECK(view.scanIndexOccurrenceMode >= 0 && view.scanIndexOccurrenceMode <= 2);
    FUZZ_CHECK(view.elementShrinkFactor > 2.99e38f ||
               (std::isfinite(view.elementShrinkFactor) && view.elementShrinkFactor >= 0.0f &&
                view.elementShrinkFactor <= 1.0f));
    FUZZ_CHECK(view.scanIndexRunPrefix.GetLength() <= 256 && view.scanIndexCasePrefix.GetLength() <= 256 &&
               view.scanIndexPhasePrefix.GetLength() <= 256 && view.scanIndexOccurrencePrefix.GetLength() <= 256);
    const PersistentCaptureSettings& capture = settings.Capture();
    FUZZ_CHECK(capture.imageWidth >= 1 && capture.imageWidth <= 100000);
    FUZZ_CHECK(capture.imageHeight >= 1 && capture.imageHeight <= 100000);
    int show = 0, top = 0, left = 0, bottom = 0, right = 0;
    settings.GetWindowPlacement(show, top, left, bottom, right);
    return 0;
}
