// The user-data file tests' pieces (tests/postprocessor/access/mod_test_support.h) on the database
// manager, for the tests of what the manager does with the store.
#pragma once

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "tests/postprocessor/access/mod_test_support.h"

using ManagerModFileTest = ModFileTestOn<PZYarroDatabaseManager>;
