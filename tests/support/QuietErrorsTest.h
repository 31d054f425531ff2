// A test fixture for tests that provoke errors on purpose: error reporting is off during each
// test (no console noise) and restored afterwards, whatever the test did to it.
#pragma once

#include "API/core/PZOError.h"

#include <gtest/gtest.h>

#include <string>

class QuietErrorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_reporting = PZGetErrorReporting();
        PZSetErrorReporting(false);
    }
    void TearDown() override { PZSetErrorReporting(m_reporting); }

    // The message of the error holder's record; "" when it has none.
    static std::string Message(const PZErrorBase& holder)
    {
        return holder.GetErrorRecord() ? ~holder.GetErrorRecord()->GetMessage() : "";
    }

private:
    bool m_reporting = true;
};
