// A family's size text means the same to the model check, the general-data dialog's rules and the
// expansion: decimal digits only, blanks around them allowed. Texts a number reader would take
// ("$3", "0x3", "+3", "3.0", "1e1") are refused by the check and the rules alike.
#include "CheckFixture.h"

#include "check/ArrayExpansion.h"
#include "check/ComponentRules.h"

#include <gtest/gtest.h>

namespace {

// A model with the family n of the given size and an array x[i] with i running from 0 to the size.
std::unique_ptr<TModel> ModelWithFamilySize(const QString& size) {
  auto model = NewModel();
  model->setUsesArrays(true);
  model->ArrayFamilies()->Add("n", new TFamilyInfo("n", size));
  AddAux(*model, "x", "i")->AddIndex("i", "n", 0);
  return model;
}

TEST(FamilySize, OneReadingForCheckRulesAndExpansion) {
  const QString wholeNumber = "Family size must be a positive whole number";
  const QString positive = "Family size must be positive";
  const struct {
    const char* text;
    int size;  // -1: no size
    QString message;
  } cases[] = {
      {"3", 3, ""},
      {" 3 ", 3, ""},
      {"007", 7, ""},
      {"2147483647", 2147483647, ""},
      {"0", 0, positive},
      {"$3", -1, wholeNumber},
      {"0x3", -1, wholeNumber},
      {"x3", -1, wholeNumber},
      {"+3", -1, wholeNumber},
      {"-3", -1, wholeNumber},
      {"3.0", -1, wholeNumber},
      {"1e1", -1, wholeNumber},
      {"3 3", -1, wholeNumber},
      {"\u0663", -1, wholeNumber},  // an Arabic-Indic digit three
      {"2147483648", -1, wholeNumber},
      {"99999999999999999999", -1, wholeNumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(ReadFamilySize(text).value_or(-1), c.size);

    const TGeneralData data{"M", "1.0", "d", "", "", "", {{"n", text}}};
    EXPECT_EQ(ValidateGeneralData(data).Message, c.message);

    auto model = ModelWithFamilySize(text);
    const QList<TCheckError> rows = CheckRows(*model);
    if (c.message.isEmpty())
      EXPECT_TRUE(rows.isEmpty());
    else
      EXPECT_EQ(rows, QList<TCheckError>({{tpFamily, "n", text, c.message}}));

    // What passes the check expands over the size the check read.
    if (c.message.isEmpty() && c.size < 100) {
      QStringList messages;
      const auto expanded = ExpandModel(*model, &messages);
      ASSERT_TRUE(expanded) << messages.join("; ").toStdString();
      EXPECT_EQ(expanded->AuxVars.Count(), c.size + 1);
      EXPECT_TRUE(CheckRows(*expanded).isEmpty());
    }
  }
}

TEST(FamilySize, AnEmptySizeIsRefusedByTheCheck) {
  auto model = ModelWithFamilySize("  ");
  EXPECT_EQ(CheckRows(*model),
            QList<TCheckError>({{tpFamily, "n", "  ", "Family size must be a positive whole number"}}));
}

}  // namespace
