// The cursor manager before the window object exists: switching its mode or showing it must not make
// a window object of its own (the game makes that one first, with its single-instance guard).
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/cWin32Data.h"
#include "core/cLog.h"
#include "scene/cCursor.h"

TEST(CursorWithoutWindow, ModeAndVisibilityChangesMakeNoWindowObject) {
    // A fresh process, so that no earlier test has made the window object.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            cLog::setEchoToStderr(false);
            if (cWin32Data::existing()) std::exit(2);
            cCursor* cursors = cCursor::instance();
            cursors->setSystemCursor(true);
            cursors->setVisible(false);
            cursors->setVisible(true);
            cursors->setSystemCursor(false);
            cursors->setSystemCursor(true);
            const bool modeKept = cursors->isSystemCursor() && cursors->isVisible();
            std::exit(cWin32Data::existing() ? 1 : modeKept ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}
