#include "formula/Lexer.h"

#include <gtest/gtest.h>

TEST(AppendIdentifiers, ListsEveryIdentifierInOrderWithDuplicates) {
  QStringList names;
  AppendIdentifiers(QStringLiteral("x + sin(x) + time"), names);
  EXPECT_EQ(names, (QStringList{"x", "sin", "x", "time"}));
}
