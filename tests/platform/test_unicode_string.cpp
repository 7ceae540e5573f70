#include "QELUnicodeString.h"

#include <gtest/gtest.h>

TEST(QELUnicodeString, Placeholder) { EXPECT_TRUE(QELUnicodeString().IsEmpty()); }
