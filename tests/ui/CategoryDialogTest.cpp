// The category name dialog of the customizer.
#include "ui/DefineCategory.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(CategoryDialog, ANameTakesNoCharacterThatWouldSplitItsLineInTheFiles)
{
    TfrmDefineCategory dialog{QString()};
    QTest::keyClicks(dialog.NameField(), QStringLiteral("dry=mass [kg]; wet"));
    EXPECT_EQ(dialog.CategoryName(), QStringLiteral("drymass kg wet"));
}

}  // namespace
