// The folder of the stored test files: HESKO_TEST_DATA_DIR when set (ctest sets it), else the
// source tree's tests/fixtures the program was built from.
#pragma once

#include <string>

std::string FixturesDir();
