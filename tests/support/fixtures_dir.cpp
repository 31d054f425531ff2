// The stored test files' folder of this source tree, built into every test program: a test run by
// hand, without the HESKO_TEST_DATA_DIR that ctest sets, finds its files all the same.
#include "tests/support/Fixtures.h"

#include <cstdlib>

std::string FixturesDir()
{
    const char* dir = std::getenv("HESKO_TEST_DATA_DIR");
    return dir && *dir ? dir : HESKO_FIXTURES_DIR;
}
