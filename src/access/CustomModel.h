// A customised model: what a model's author prepares for a target group (a class, a user group).
// It names the customisation, sets default run options and the integration methods offered, up
// to six state variables to show at the start of a run, categories that group the model's
// components, the names and number formats under which outputs appear, and the model rights
// (privileges). The customisation file (".cst") keeps all but the rights in INI form; the rights
// go to the privileges file (".prv") of the same name beside it. The customizer window edits one
// of these; the kernel owns it while the model is being customised.
#pragma once

#include "access/ModelAccess.h"
#include "model/NamedList.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TModel;

// The six rights form a ladder: turning right bit on also turns on every lower right, turning it
// off also turns off every higher one. Bits above the six are left as they are.
TRightsMask ToggledRight(TRightsMask mask, int bit);
constexpr int kRightCount = 6;

// The notation of an output or a category that has none of its own.
QString DefaultCategoryNotation();  // "<default category>"

// One component that can be shown or set in experiments.
class TOutputComponent {
public:
  QString ModelName;
  QString ExpName;  // the name in experiments; empty: the model name
  QString UnitStr;
  QString Description;  // first line of the component's description, at most 100 characters
  QString Notation = DefaultCategoryNotation();
  int ModelIndex = -1;  // running number
  int GroupIndex = -1;  // type code of the component's kind
  double MinValue = -1.7e308;
  double MaxValue = 1.7e308;
};

class TCustomCategory {
public:
  QString Name;
  QString Notation = DefaultCategoryNotation();
  bool AvailableForInput = true;
  QStringList ComponentList;
};

// The defaults a customisation gives to experiments, and its categories.
class TCustomDefaults {
public:
  TCustomDefaults();
  virtual ~TCustomDefaults();
  TCustomDefaults(const TCustomDefaults&) = delete;
  TCustomDefaults& operator=(const TCustomDefaults&) = delete;

  // Fills the outputs, the category "All" and the model's general data from someModel (not owned;
  // it must outlive this object or the next InitCD).
  void InitCD(TModel& someModel);
  // Adds a category or replaces the one of the same name (without regard to case) in place. Its
  // list keeps only names of the model, unless there is no model or it is a black box. A new
  // category named "All" (any case) goes first, any other last.
  void AddCategory(const QString& name, const QString& notation, const QStringList& list, bool availableForInput);
  // The category of exactly that name, or none.
  TCustomCategory* FindCategory(const QString& name) const;
  // Its position, or -1.
  int CategoryIndex(const QString& name) const;
  // Whether a category other than "All" lists the name.
  bool Categorized(const QString& name) const;

  int CategoryCount() const { return int(FCategories.size()); }
  TCustomCategory* Category(int i) const { return FCategories.at(size_t(i)).get(); }
  // Removes the category at i (the caller keeps "All").
  void DeleteCategory(int i);

  QString DefModelName, DefModelVersion, DefModelDate, DefModelTimeUnit;
  QString DefStartTime = QStringLiteral("0");
  QString DefEndTime = QStringLiteral("10");
  QString DefIniStep = QStringLiteral("1");
  QString DefMaxStep = QStringLiteral("1");  // shown as the time step
  QString DefMinStep = QStringLiteral("0.001");
  QString DefMaxRelError = QStringLiteral("1E-3");
  QString DefMaxAbsError = QStringLiteral("1E-10");
  QString DefModelNotation;
  QStringList RunMethods;  // the offered integration methods
  QString DefaultRunMethod;
  QStringList DefaultVariables;  // up to six state variable names
  TNamedList<TOutputComponent> AllVariables{true};
  bool CategoryAllAvailable = true;
  TModel* MyModel = nullptr;  // not owned

protected:
  std::vector<std::unique_ptr<TCustomCategory>> FCategories;
};

class TCustomModel : public TCustomDefaults {
public:
  TCustomModel();
  ~TCustomModel() override;

  // InitCD and fresh full-rights privileges for the model's components.
  void Init(TModel& someModel);
  // Reads the customisation file (after Init). False when the file is missing or could not be
  // read whole; the fields read so far stay. The privileges file beside it is read in every case;
  // errorMessage receives the first error text (empty when none; a missing file is silent).
  [[nodiscard]] bool Load(const QString& someFilename, QString& errorMessage);
  // Writes the customisation file, then the privileges file beside it whatever the first
  // outcome. Returns the first error text ("Error saving file", file, cause), empty on success.
  [[nodiscard]] QString Save(const QString& someFilename) const;

  // The privileges file that goes with a customisation file.
  static QString PrivilegesFileOf(const QString& customFilename);

  QString CustomName;
  QString CustomDate;  // creation date and time "yyyy-mm-dd (hh:nn:ss)"
  QString TargetGroup;
  QString Comment;
  TPrivileges& Privileges() { return *FPrivileges; }
  const TPrivileges& Privileges() const { return *FPrivileges; }

private:
  std::unique_ptr<TPrivileges> FPrivileges;
};
