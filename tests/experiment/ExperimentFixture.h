// An experiment initialised from the context of the small test model, in which the parameter k
// can be set by experiments (V stays Estimated and cannot).
#pragma once

#include "ContextFixture.h"
#include "experiment/Experiment.h"
#include "experiment/ExperimentContext.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class ExperimentFixture : public testing::Test {
protected:
  ExperimentFixture() { RebuildContext(); }

  // The context of the (possibly changed) model, with k Adjustable.
  void RebuildContext() {
    context = std::make_unique<TExperimentContext>();
    context->Init(*model);
    context->FindParameter("k")->Kind = cpAdjustable;
  }
  std::unique_ptr<TExperiment> NewExperiment() const {
    auto e = std::make_unique<TExperiment>();
    e->Init(*context);
    return e;
  }
  QString Path(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  std::unique_ptr<TModel> model = MakeContextModel();
  std::unique_ptr<TExperimentContext> context;
};

// A full row whose first values are the given ones.
inline std::array<double, kMaxColumns> RowOf(std::initializer_list<double> values) {
  std::array<double, kMaxColumns> row{};
  std::copy(values.begin(), values.end(), row.begin());
  return row;
}
