#include "API/files/PZOInfoHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

struct Collecting : PZInfoHandler
{
    std::vector<std::pair<int, std::string>> seen;
    void Output(int kind, const PZString& text) override { seen.emplace_back(kind, ~text); }
};

TEST(InfoHandler, DefaultHandlerIsSilentUntilEnabled)
{
    PZInfoHandler handler;
    EXPECT_STREQ(handler.GetClassName(), "PZInfoHandler");
    CaptureStderr();
    handler.Info("a %d", 1);
    handler.InfoD("b");
    handler.Warning("c");
    handler.Send(42, PZString("d"));
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(InfoHandler, EnabledOutputCarriesKindPrefixes)
{
    PZInfoHandler handler;
    handler.SetEnabled(true);
    CaptureStderr();
    handler.Info("value %d", 12);
    handler.InfoD("hidden");
    handler.Warning(PZString("50% %s left"));
    handler.Send(42, PZString("plain"));
    handler.SetDebugEnabled(true);
    handler.InfoD("timing %s", "1.5");
    EXPECT_EQ(GetCapturedStderr(), "INFO: value 12\nWARNING: 50% %s left\nplain\nINFO_D: timing 1.5\n");
}

TEST(InfoHandler, DerivedHandlerSeesDebugWithoutPrefix)
{
    Collecting handler;
    handler.InfoD("dropped while debug is off");
    handler.SetDebugEnabled(true);
    handler.InfoD("Database opened. Time used: %s", "0.2");
    handler.Info(PZString("x"));
    ASSERT_EQ(handler.seen.size(), 2u);
    EXPECT_EQ(handler.seen[0], (std::pair<int, std::string>{1, "Database opened. Time used: 0.2"}));
    EXPECT_EQ(handler.seen[1], (std::pair<int, std::string>{0, "x"}));
    PZInfoHandler::Send(nullptr, 0, PZString("nobody listens"));
    EXPECT_FALSE(PZInfoHandler::IsDebugEnabled(nullptr));
}

} // namespace
