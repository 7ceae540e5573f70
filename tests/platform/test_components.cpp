#include "QELUnicodeString.h"

#include <gtest/gtest.h>

TEST(QELUnicodeString, Placeholder3) { EXPECT_TRUE(QELUnicodeString().IsEmpty()); }
