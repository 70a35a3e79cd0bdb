// The experiment porter: the model's name, version and date that an experiment holds empty (its
// model never saved) are written so and read back, in both syntaxes.
#include "interchange/ExperimentPorter.h"
#include "experiment/Experiment.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(ExperimentPorter, EmptyModelIdentityComesBackEmpty) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TExperiment original;
  original.ModelName = "m";
  original.MMethod = "Euler";  // as every experiment made from a model context has
  original.ModelVersion.clear();
  original.ModelDate.clear();
  for (bool xml : {false, true}) {
    const QString file = folder.filePath(xml ? "e.xml" : "e.json");
    ASSERT_EQ(ExportExperiment(original, file, xml, true), "");
    TExperiment imported;
    imported.ModelVersion = imported.ModelDate = "from the context";
    ASSERT_EQ(ImportExperiment(file, xml, imported).toStdString(), "") << xml;
    EXPECT_EQ(imported.ModelName, "m");
    EXPECT_EQ(imported.ModelVersion, "");
    EXPECT_EQ(imported.ModelDate, "");
  }
}
