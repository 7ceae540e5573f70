#include "QELUnicodeString.h"

#include <gtest/gtest.h>

TEST(QELUnicodeString, Placeholder2) { EXPECT_TRUE(QELUnicodeString().IsEmpty()); }
