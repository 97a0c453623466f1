// Forwards to the test kit in tests/support until every includer names it there.
#pragma once

#include "support/TempFolder.h"
