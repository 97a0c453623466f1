// The count line's pattern: translations that fill two integers in their own words, and hostile
// ones (text or float conversions, a third placeholder, length modifiers, '*', huge widths) that
// fall back to the plain "a/b" instead of reading what was never passed.
#include <gtest/gtest.h>

#include "screens/CountText.h"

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
