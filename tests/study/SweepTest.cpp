// The sweep grid and its long-format table, without running a model (the command tests run them).
#include "study/Sweep.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>

namespace {

// A refused text fails the test but still returns the default axis.
TSweepAxis Axis(const char* text) {
  TSweepAxis axis;
  EXPECT_EQ(ParseSweepAxis(QString::fromLatin1(text), axis), QString()) << text;
  return axis;
}

}  // namespace

TEST(SweepAxis, ReadsNameBoundsAndPointsAndSpacesThemEvenly) {
  // Blanks around the name and the equals sign are skipped; five points from 0.5 to 1.5 are 0.25
  // apart.
  const TSweepAxis axis = Axis(" r = 0.5:1.5:5");
  EXPECT_EQ(axis.Name, QStringLiteral("r"));
  EXPECT_EQ(axis.Values(), (std::vector<double>{0.5, 0.75, 1.0, 1.25, 1.5}));
  // A single point gives FROM alone and ignores TO.
  EXPECT_EQ(Axis("N=3:7:1").Values(), (std::vector<double>{3}));
  // A TO below FROM counts down.
  EXPECT_EQ(Axis("N=2:-2:3").Values(), (std::vector<double>{2, 0, -2}));
}

TEST(SweepAxis, LogarithmicAxesHaveAConstantRatioAndPositiveBounds) {
  std::vector<TSweepAxis> axes{Axis("k=0.01:100:5"), Axis("N=0:1:2")};
  // Only the axes named become logarithmic. Five points from 0.01 to 100 then have the ratio 10.
  ASSERT_EQ(MakeAxesLogarithmic(axes, {QStringLiteral("k")}), QString());
  const std::vector<double> values = axes[0].Values();
  const std::vector<double> expected{0.01, 0.1, 1, 10, 100};
  ASSERT_EQ(values.size(), expected.size());
  // A relative tolerance, as the values span four orders of magnitude.
  for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-12 * expected[i]);
  // The last point must equal TO exactly, not only nearly.
  EXPECT_EQ(values.back(), 100.0);
  EXPECT_FALSE(axes[1].Logarithmic);

  EXPECT_NE(MakeAxesLogarithmic(axes, {QStringLiteral("N")}), QString());  // FROM is zero
  std::vector<TSweepAxis> negative{Axis("k=-1:10:3")};
  EXPECT_NE(MakeAxesLogarithmic(negative, {QStringLiteral("k")}), QString());
  // A name that matches no axis is refused too.
  EXPECT_NE(MakeAxesLogarithmic(axes, {QStringLiteral("other")}), QString());
}

TEST(SweepAxis, RefusesTextThatIsNotNameFromToPoints) {
  // Refused: a missing part or name, an extra part, a non-numeric bound, a point count that is
  // zero, negative, fractional or empty, and an infinite or NaN bound.
  for (const char* text : {"r", "=1:2:3", "r=1:2", "r=1:2:3:4", "r=a:2:3", "r=1:b:3", "r=1:2:0", "r=1:2:-1",
                           "r=1:2:2.5", "r=1:2:", "r=inf:2:2", "r=nan:2:2"}) {
    TSweepAxis axis;
    const QString error = ParseSweepAxis(QString::fromLatin1(text), axis);
    EXPECT_FALSE(error.isEmpty()) << text;
    // Each error stays on one line.
    EXPECT_FALSE(error.contains(u'\n')) << text;
  }
}

TEST(SweepAxis, FullFactorialRunsEveryCombinationWithTheLastAxisFastest) {
  // a has 2 points and b has 3, giving 6 rows in which b changes on every row and a every third.
  const std::vector<std::vector<double>> grid = FullFactorial({Axis("a=1:2:2"), Axis("b=10:30:3")});
  const std::vector<std::vector<double>> expected{{1, 10}, {1, 20}, {1, 30}, {2, 10}, {2, 20}, {2, 30}};
  EXPECT_EQ(grid, expected);
}

TEST(SweepCsv, LongFormatWithTheErrorOfAFailedRunOnItsRows) {
  TSweepRun good;
  good.Values = {0.1};
  good.Result.Names = {QStringLiteral("time"), QStringLiteral("N")};
  good.Result.Rows = {{0, 10}, {1, 12.5}};
  TSweepRun stored = good;
  stored.Values = {0.2};
  stored.Result.Rows = {{0, 10}};
  // The comma and the newline test how an error is escaped in the table.
  stored.Result.Error = QStringLiteral("Floating point division by zero,\nin computation of growth");
  TSweepRun nothing;
  nothing.Values = {0.3};
  nothing.Result.Error = QStringLiteral("the model library could not be loaded");
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(WriteSweepCsv(buffer, {Axis("r=0.1:0.3:3")}, {good, stored, nothing}));
  // Runs are numbered from 1, and each axis column is headed with "(set)". The newline in the
  // error becomes a space, and its comma makes the field quoted. A run with no rows still gets one
  // line, with empty time and output fields.
  EXPECT_EQ(QString::fromUtf8(buffer.data()),
            QStringLiteral("run,r (set),time,N,error\n"
                           "1,0.1,0,10,\n"
                           "1,0.1,1,12.5,\n"
                           "2,0.2,0,10,\"Floating point division by zero, in computation of growth\"\n"
                           "3,0.3,,,the model library could not be loaded\n"));
}

TEST(SweepCsv, NumbersReadBackExactly) {
  // Each value, from subnormal-near to large, reads back as the same double.
  for (double value : {0.1, 1.0 / 3.0, 1e-300, -2.5e17, 12345678.901234567})
    EXPECT_EQ(ExactNumber(value).toDouble(), value);
  // The shortest text that reads back is used, and NaN gives an empty field.
  EXPECT_EQ(ExactNumber(0.1), QStringLiteral("0.1"));
  EXPECT_EQ(ExactNumber(NAN), QString());
}
