// The "n0" cash format: group separators, no decimals, the sign kept.
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <climits>

// LLONG_MIN has no positive counterpart in its type, so negating it before grouping would
// overflow. The values -999 and -100000 check that no separator lands right after the sign.
TEST(NumberFormat, N0GroupsThousandsAndKeepsTheSign) {
    struct Case {
        long long value;
        const char* shown;
    };
    for (const Case& c :
         {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{12500, "12,500"},
          Case{1234567, "1,234,567"}, Case{-1500, "-1,500"}, Case{-999, "-999"},
          Case{-100000, "-100,000"}, Case{LLONG_MIN, "-9,223,372,036,854,775,808"}}) {
        EXPECT_EQ(formatN0(c.value), c.shown) << c.value;
    }
}
