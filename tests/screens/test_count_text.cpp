// The count line's pattern: translations that fill two integers in their own words, and hostile
// ones (text or float conversions, a third placeholder, length modifiers, '*', huge widths) that
// fall back to the plain "a/b" instead of reading what was never passed; and the hover popups'
// place kept inside the picture.
#include <gtest/gtest.h>

#include "screens/CountText.h"
#include "screens/InfoPopupLayout.h"

TEST(CountText, FillsAtMostTwoIntegersAndOtherwiseShowsThePlainCount) {
    struct Case {
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {"%d of %d", "3 of 20"},
        {"Found: %i/%u", "Found: 3/20"},
        {"%03d%%", "003%"},
        {"%d", "3"},
        {"all found", "all found"},
        {"", "3/20"},
        {"%s of %d", "3/20"},
        {"%d of %s", "3/20"},
        {"%f", "3/20"},
        {"%n%d", "3/20"},
        {"%d %d %d", "3/20"},
        {"%ld of %d", "3/20"},
        {"%lld", "3/20"},
        {"%*d", "3/20"},
        {"%1$d", "3/20"},
        {"%999d", "3/20"},
        {"%.999d", "3/20"},
        {"%d%", "3/20"},
        {"%", "3/20"},
        {"%x", "3/20"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatCountText(c.pattern, 3, 20), c.expected) << c.pattern;
}

// The hover popups stay inside the design picture: x in [0, 1024 - w], y in [h, 768], whatever the
// pointer's place.
TEST(InfoPopupPosition, StaysInsideTheDesignPicture) {
    struct Case {
        float x, y, expectedX, expectedY;
    };
    const float w = 300.0f;
    const float h = 100.0f;
    const Case cases[] = {
        {500, 400, 500, 400},   // inside: unchanged
        {-20, 400, 0, 400},     // left of the picture
        {900, 400, 724, 400},   // its frame would leave on the right
        {500, 50, 500, 100},    // its frame would hang below the bottom
        {500, 900, 500, 768},   // above the top
        {2000, -50, 724, 100},  // a corner
    };
    for (const Case& c : cases) {
        float x = c.x;
        float y = c.y;
        clampInfoPopupPosition(x, y, w, h);
        EXPECT_FLOAT_EQ(x, c.expectedX) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(y, c.expectedY) << c.x << "," << c.y;
    }
}
