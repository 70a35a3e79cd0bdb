// Customised models: filling from a model, categories, and the customisation file.
#include "access/CustomModel.h"

#include "model/Model.h"
#include "model/ModelIndex.h"
#include "model/ModelTypes.h"
#include "util/IniFile.h"
#include "util/Utilities.h"

#include <QFileInfo>

#include <exception>

namespace {

// The name of the category that holds every output; AddCategory and Load match it without regard
// to case, while Categorized and Load's check of CATEGORIES keys compare it exactly.
const QString kAll = QStringLiteral("All");
// Default lower and upper bounds for an output whose minimum or maximum text is not a valid
// number; NumberText writes them as "-1.7E308" and "1.7E308".
constexpr double kLowest = -1.7e308;
constexpr double kHighest = 1.7e308;
// Load reads DEFAULT_VAR1 to DEFAULT_VAR6, and Save writes no more than this many.
constexpr int kDefaultVariableKeys = 6;

// Used by InitCD for component bounds. If the text fails IsValidFloat, deflt is used, so an empty
// or malformed bound becomes unbounded.
double BoundOrDefault(const QString& text, double deflt) {
  return IsValidFloat(text) ? ToFloat(text) : deflt;
}

// The shortest decimal text with at most 15 significant digits, exponent as "E308", "E-10".
QString NumberText(double value) {
  // The 'g' format with 15 digits drops trailing zeros and picks fixed or exponent form;
  // upper-casing turns the exponent marker into 'E'.
  QString text = QString::number(value, 'g', 15).toUpper();
  // No 'E' means Qt chose fixed notation, e.g. 0.001 gives "0.001", which is returned as it is.
  const qsizetype e = text.indexOf(u'E');
  if (e < 0) return text;
  QString mantissa = text.left(e);
  QString exponent = text.mid(e + 1);
  const bool negative = exponent.startsWith(u'-');
  // Qt writes the exponent with a sign and at least two digits, e.g. 1e-5 as "1E-05". The sign is
  // taken off here, leading zeros are stripped below (keeping one digit), and only a minus is put
  // back, giving "1E-5".
  if (exponent.startsWith(u'+') || negative) exponent.remove(0, 1);
  while (exponent.size() > 1 && exponent.startsWith(u'0')) exponent.remove(0, 1);
  return mantissa + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
}

// The fields of a value, split at commas with blanks stripped. A field that starts with a double
// quote runs to its closing quote (two quotes inside stand for one) and may hold commas and blanks.
QStringList Fields(const QString& value) {
  // Example: a, "b,""c" , d yields a, then b,"c, then d. An empty value yields one empty field,
  // and a trailing comma adds an empty last field.
  QStringList fields;
  qsizetype i = 0;
  while (true) {
    while (i < value.size() && value[i].isSpace()) ++i;
    QString field;
    // A quoted field that is never closed runs to the end of the value.
    if (i < value.size() && value[i] == u'"') {
      for (++i; i < value.size(); ++i) {
        if (value[i] != u'"') {
          field += value[i];
        } else if (i + 1 < value.size() && value[i + 1] == u'"') {
          field += u'"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
      // Anything between the closing quote and the next comma, such as the blank in "x" , y, is
      // skipped and does not join the field.
      const qsizetype comma = value.indexOf(u',', i);
      i = comma < 0 ? value.size() : comma;
    } else {
      const qsizetype comma = value.indexOf(u',', i);
      const qsizetype end = comma < 0 ? value.size() : comma;
      // An unquoted field loses blanks on both sides, so a value that must keep them needs quoting
      // (see FieldText).
      field = value.mid(i, end - i).trimmed();
      i = end;
    }
    fields << field;
    // i stops either at the end of the value or on a comma. Only the comma case goes around again,
    // so a final comma still produces one more, empty, field.
    if (i >= value.size()) break;
    ++i;  // the comma
  }
  return fields;
}

// A field as Fields reads it back: quoted when it holds a comma or a quote, or starts or ends
// with a blank.
QString FieldText(const QString& field) {
  // Example: b,"c becomes "b,""c", while plain text and the empty string stay unquoted. This lets
  // Fields read every field back unchanged.
  if (!field.contains(u',') && !field.contains(u'"') && field == field.trimmed()) return field;
  QString quoted = field;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

// The blank after each comma is harmless, because Fields skips blanks before a field and trims
// unquoted ones.
QString JoinFields(const QStringList& fields) {
  QStringList texts;
  for (const QString& field : fields) texts << FieldText(field);
  return texts.join(QStringLiteral(", "));
}

// The INI section whose keys are the component names of one category. Save writes it and Load
// reads it back with Keys.
QString CategorySection(const QString& name) { return QStringLiteral("CATEGORY : ") + name; }

}  // namespace

// Example: with bits 0–3 set (binary 1111), toggling bit 2 clears bits 2 to 5, leaving 0011.
// Toggling bit 4 on 0011 then sets bits 0 to 4, giving 11111. A bit outside 0 to 5 leaves the mask
// unchanged.
TRightsMask ToggledRight(TRightsMask mask, int bit) {
  if (bit < 0 || bit >= kRightCount) return mask;
  if (TestBit(mask, bit)) {
    for (int higher = bit; higher < kRightCount; ++higher) mask = ClearBit(mask, higher);
  } else {
    for (int lower = 0; lower <= bit; ++lower) mask = SetBit(mask, lower);
  }
  return mask;
}

QString DefaultCategoryNotation() { return QStringLiteral("<default category>"); }

// ---- TCustomDefaults ----

TCustomDefaults::TCustomDefaults() {
  // A later method is offered to a target group only when the author chooses it, so that the
  // customization files of models that do not use it stay as they were.
  for (int i = 0; i < kOriginalDriverCount; ++i) RunMethods.append(DriverName(i));
  // value(0) gives an empty name when the list is empty.
  DefaultRunMethod = RunMethods.value(0);
}

TCustomDefaults::~TCustomDefaults() = default;

// MyModel is set before anything else because AddCategory, called at the end, uses it to filter
// names. Earlier outputs and categories are all discarded.
void TCustomDefaults::InitCD(TModel& someModel) {
  MyModel = &someModel;
  AllVariables.Clear();
  FCategories.clear();

  // Find-or-create, so a name met twice shares one output and the later pass overwrites its
  // fields.
  auto entry = [&](const QString& name) {
    if (TOutputComponent* existing = AllVariables.Find(name)) return existing;
    auto created = std::make_unique<TOutputComponent>();
    created->ModelName = name;
    TOutputComponent* raw = created.get();
    AllVariables.Add(name, std::move(created));
    return raw;
  };

  // The time output takes running number 0, so model components start at 1.
  TOutputComponent* time = entry(QStringLiteral("time"));
  time->ExpName = QStringLiteral("time");
  time->UnitStr = someModel.MTimeUnit;
  time->Description = QStringLiteral("Current time in experiment");
  time->ModelIndex = 0;
  time->GroupIndex = tcStateVar;

  // Running numbers follow the model's lists, comments and fixed parameters included, with one
  // number skipped between the state variables, the auxiliary variables, the constants and the
  // special states.
  int number = 0;
  // number is counted for every listed component, including comments and unwanted ones, so those
  // use up a number too. Example: state variables A, a comment, B get 1, (2), 3; the gap makes 4;
  // the first auxiliary variable gets 5.
  auto add = [&](TComponentType kind, bool (*wanted)(const TModelComponent&)) {
    for (int i = 0; i < someModel.ComponentCount(kind); ++i) {
      const TModelComponent* component = someModel.Component(kind, i);
      ++number;
      if (component->IsComment() || !wanted(*component)) continue;
      TOutputComponent* output = entry(component->Name);
      output->UnitStr = component->UnitStr;
      output->Description = FirstLine(component->Description);
      output->Notation = DefaultCategoryNotation();
      output->ModelIndex = number;
      output->GroupIndex = TypeCodeOfKind(kind);
      output->MinValue = BoundOrDefault(component->Minimum, kLowest);
      output->MaxValue = BoundOrDefault(component->Maximum, kHighest);
    }
  };
  // The unary plus turns each captureless lambda into a plain function pointer, which is the
  // parameter type of add.
  const auto any = +[](const TModelComponent&) { return true; };
  // This relies on every constant-or-parameter component being a TParameter. Only adjustable and
  // free ones become outputs, though the others still use up running numbers.
  const auto settable = +[](const TModelComponent& c) {
    const int kind = static_cast<const TParameter&>(c).ConParKind;
    return kind == cpAdjustable || kind == cpFree;
  };
  // Pseudo constants and tabulars follow the constants with no gap, and special states come after
  // one more skipped number.
  add(tpStateVar, any);
  ++number;
  add(tpAuxVar, any);
  ++number;
  add(tpConPar, settable);
  add(tpPseudo, any);
  add(tpTabular, any);
  ++number;
  add(tpSpecStat, any);

  // "All" lists every output in list order, time included, subject to the model filter in
  // AddCategory.
  QStringList names;
  for (int i = 0; i < AllVariables.Count(); ++i) names.append(AllVariables.Name(i));
  AddCategory(kAll, DefaultCategoryNotation(), names, true);

  DefModelName = someModel.MName;
  DefModelVersion = someModel.MVer;
  DefModelDate = someModel.SaveDate;
  DefModelTimeUnit = someModel.MTimeUnit;
}

// The new category is built in full before the list is searched, so a replacement never leaves a
// half-filled entry.
void TCustomDefaults::AddCategory(const QString& name, const QString& notation, const QStringList& list,
                                  bool availableForInput) {
  auto category = std::make_unique<TCustomCategory>();
  category->Name = name;
  category->Notation = notation;
  category->AvailableForInput = availableForInput;
  // With no model, or a black-box model, names are taken as given because there is nothing to
  // check them against.
  const bool filter = MyModel && !MyModel->Blackbox();
  for (const QString& component : list)
    if (!filter || MyModel->ExistsInModel(component)) category->ComponentList.append(component);

  // Replacing in place keeps the category's position, so "All" stays first even when it is loaded
  // again.
  for (auto& existing : FCategories)
    if (existing->Name.compare(name, Qt::CaseInsensitive) == 0) {
      existing = std::move(category);
      return;
    }
  if (name.compare(kAll, Qt::CaseInsensitive) == 0)
    FCategories.insert(FCategories.begin(), std::move(category));
  else
    FCategories.push_back(std::move(category));
}

// The name match is exact and case-sensitive, unlike AddCategory. For example, "all" is not found
// when the category is stored as "All".
TCustomCategory* TCustomDefaults::FindCategory(const QString& name) const {
  const int i = CategoryIndex(name);
  return i < 0 ? nullptr : FCategories[size_t(i)].get();
}

int TCustomDefaults::CategoryIndex(const QString& name) const {
  for (size_t i = 0; i < FCategories.size(); ++i)
    if (FCategories[i]->Name == name) return int(i);
  return -1;
}

// Categories are skipped only when named exactly "All". Component names are compared without
// regard to case.
bool TCustomDefaults::Categorized(const QString& name) const {
  for (const auto& category : FCategories)
    if (category->Name != kAll && category->ComponentList.contains(name, Qt::CaseInsensitive)) return true;
  return false;
}

void TCustomDefaults::DeleteCategory(int i) {
  // An index out of range is ignored.
  if (i >= 0 && i < CategoryCount()) FCategories.erase(FCategories.begin() + i);
}

// ---- TCustomModel ----

TCustomModel::TCustomModel() : CustomDate(TimeStamp()), FPrivileges(std::make_unique<TPrivileges>()) {}

TCustomModel::~TCustomModel() = default;

// Load and Save both get the privileges file from here, so the pair of files always moves
// together.
QString TCustomModel::PrivilegesFileOf(const QString& customFilename) {
  return ChangeFileExt(customFilename, QStringLiteral(".prv"));
}

// InitCD comes first because it sets MyModel and the outputs. The symbol table then passes to a
// fresh privileges object, and the binding key must be set before any Load or Save of the
// privileges file.
void TCustomModel::Init(TModel& someModel) {
  InitCD(someModel);
  auto symbols = std::make_unique<TSymbolTable>();
  someModel.FillSymbolTable(*symbols);
  FPrivileges = std::make_unique<TPrivileges>();
  FPrivileges->Init(std::move(symbols));
  FPrivileges->setBindingKey(PrivilegesBindingKey(someModel.Password));
}

bool TCustomModel::Load(const QString& someFilename, QString& errorMessage) {
  errorMessage.clear();
  bool ok = false;
  // The INI file is read only if it exists. A missing file leaves ok false and errorMessage empty,
  // and the privileges file below is still read.
  TIniFile ini(someFilename);
  if (QFileInfo::exists(someFilename)) {
    const TIniFile::TLoadResult result = ini.Load();
    if (result != TIniFile::TLoadResult::Ok) {
      errorMessage = QStringLiteral("Error loading file\r\n") + someFilename + QStringLiteral("\r\n") +
                     (ini.ErrorString().isEmpty() ? QStringLiteral("The file is not a text file") : ini.ErrorString());
    } else {
      // An exception stops reading at that point; fields already assigned keep their new values
      // and ok stays false.
      try {
        const QString custom = QStringLiteral("CUSTOM");
        CustomName = ini.ReadString(custom, QStringLiteral("CustomName"));
        CustomDate = ini.ReadString(custom, QStringLiteral("CustomDate"));
        TargetGroup = ini.ReadString(custom, QStringLiteral("TargetGroup"));
        Comment = ini.ReadString(custom, QStringLiteral("Comment"));

        const QString run = QStringLiteral("RUN_OPTIONS");
        DefStartTime = ini.ReadString(run, QStringLiteral("STARTTIME"), QStringLiteral("0"));
        DefEndTime = ini.ReadString(run, QStringLiteral("ENDTIME"), QStringLiteral("10"));
        DefIniStep = ini.ReadString(run, QStringLiteral("INI_STEP"), QStringLiteral("1"));
        DefMaxStep = ini.ReadString(run, QStringLiteral("INTERVAL"), QStringLiteral("1"));
        DefMinStep = ini.ReadString(run, QStringLiteral("MIN_STEP"), QStringLiteral("0.001"));
        DefMaxRelError = ini.ReadString(run, QStringLiteral("MAX_ERROR"), QStringLiteral("1E-3"));
        DefMaxAbsError = ini.ReadString(run, QStringLiteral("ZERO_OFFSET"), QStringLiteral("1E-10"));
        // Empty keys are skipped, so gaps close up: DEFAULT_VAR1=A and DEFAULT_VAR3=C give [A, C].
        DefaultVariables.clear();
        for (int i = 1; i <= kDefaultVariableKeys; ++i) {
          const QString name = ini.ReadString(run, QStringLiteral("DEFAULT_VAR%1").arg(i));
          if (!name.isEmpty()) DefaultVariables.append(name);
        }

        const QString drivers = QStringLiteral("DRIVERS");
        const QList<QPair<QString, QString>> driverEntries = ini.Entries(drivers);
        // The offered methods are replaced only when the file has a DRIVERS section with entries;
        // otherwise the list from the constructor stays.
        if (!driverEntries.isEmpty()) {
          RunMethods.clear();
          // Keys are taken whose first six characters are "DRIVER" in any case; DEFAULT_DRIVER
          // does not qualify. Empty values and duplicates are dropped.
          for (const auto& [key, value] : driverEntries)
            if (key.left(6).compare(QStringLiteral("DRIVER"), Qt::CaseInsensitive) == 0 && !value.isEmpty() &&
                !RunMethods.contains(value))
              RunMethods.append(value);
          // Without DEFAULT_DRIVER the first method becomes the default, or an empty name when no
          // entry qualified.
          DefaultRunMethod = ini.ReadString(drivers, QStringLiteral("DEFAULT_DRIVER"), RunMethods.value(0));
        }

        const QString model = QStringLiteral("MODEL");
        DefModelName = ini.ReadString(model, QStringLiteral("NAME"));
        DefModelVersion = ini.ReadString(model, QStringLiteral("VERSION"));
        DefModelDate = ini.ReadString(model, QStringLiteral("DATE"));
        DefModelTimeUnit = ini.ReadString(model, QStringLiteral("TIMEUNIT"));
        DefModelNotation = ini.ReadString(model, QStringLiteral("NOTATION"), QStringLiteral("<default model>"));
        CategoryAllAvailable = TextBool(ini.ReadString(model, QStringLiteral("ALL_AVAILABLE"), QStringLiteral("TRUE")));

        // Only the experiment name (field 3) and notation (field 4) are taken. The other fields
        // come from the model through Init, and a short line empties both.
        for (const auto& [key, value] : ini.Entries(QStringLiteral("CATEGORY_ALL"))) {
          TOutputComponent* output = AllVariables.Find(key);
          if (!output) continue;  // a component the model no longer has
          const QStringList fields = Fields(value);
          output->ExpName = fields.value(3);
          output->Notation = fields.value(4);
        }

        for (const auto& [key, value] : ini.Entries(QStringLiteral("CATEGORIES"))) {
          TCustomCategory* category = FindCategory(key);
          QString notation = category ? category->Notation : DefaultCategoryNotation();
          bool available = category ? category->AvailableForInput : true;
          // An empty value keeps the existing category's notation and availability, or the
          // defaults for a new one.
          if (!value.isEmpty()) {
            const QStringList fields = Fields(value);
            notation = fields.value(0);
            available = TextBool(fields.value(1));
          }
          // For "All" only the notation and availability are read. Its component list stays the
          // one InitCD built.
          if (key == kAll) {
            if (!category) {
              AddCategory(key, notation, {}, available);
            } else {
              category->Notation = notation;
              category->AvailableForInput = available;
            }
            continue;
          }
          // The component names are the keys of the category's own section. AddCategory filters
          // them against the model and replaces a category of the same name.
          AddCategory(key, notation, ini.Keys(CategorySection(key)), available);
        }
        ok = true;
      } catch (const std::exception& error) {
        errorMessage = QStringLiteral("Error loading file\r\n") + someFilename + QStringLiteral("\r\n") +
                       QString::fromUtf8(error.what());
      }
    }
  }
  // The privileges file is read whatever happened above. Its error is reported only when nothing
  // failed earlier.
  const QString privilegesError = FPrivileges->Load(PrivilegesFileOf(someFilename));
  if (errorMessage.isEmpty()) errorMessage = privilegesError;
  return ok;
}

QString TCustomModel::Save(const QString& someFilename) const {
  TIniFile ini(someFilename);  // the file is written afresh, never merged with the old one
  // The version entry is written first, so it always heads the file.
  ini.WriteString(QStringLiteral("ZELTO"), QStringLiteral("Version"), QStringLiteral("1.3.4"));

  const QString custom = QStringLiteral("CUSTOM");
  ini.WriteString(custom, QStringLiteral("CustomName"), CustomName);
  ini.WriteString(custom, QStringLiteral("CustomDate"), CustomDate);
  ini.WriteString(custom, QStringLiteral("TargetGroup"), TargetGroup);
  ini.WriteString(custom, QStringLiteral("Comment"), Comment);

  const QString run = QStringLiteral("RUN_OPTIONS");
  ini.WriteString(run, QStringLiteral("STARTTIME"), DefStartTime);
  ini.WriteString(run, QStringLiteral("ENDTIME"), DefEndTime);
  ini.WriteString(run, QStringLiteral("INI_STEP"), DefIniStep);
  ini.WriteString(run, QStringLiteral("INTERVAL"), DefMaxStep);
  ini.WriteString(run, QStringLiteral("MIN_STEP"), DefMinStep);
  ini.WriteString(run, QStringLiteral("MAX_ERROR"), DefMaxRelError);
  ini.WriteString(run, QStringLiteral("ZERO_OFFSET"), DefMaxAbsError);
  // Entries beyond the sixth are not written, and Load would not read them either.
  for (int i = 0; i < DefaultVariables.size() && i < kDefaultVariableKeys; ++i)
    ini.WriteString(run, QStringLiteral("DEFAULT_VAR%1").arg(i + 1), DefaultVariables[i]);

  const QString drivers = QStringLiteral("DRIVERS");
  // Written as DRIVER1, DRIVER2 and so on, which is the prefix Load looks for.
  for (int i = 0; i < RunMethods.size(); ++i)
    ini.WriteString(drivers, QStringLiteral("DRIVER%1").arg(i + 1), RunMethods[i]);
  ini.WriteString(drivers, QStringLiteral("DEFAULT_DRIVER"), DefaultRunMethod);

  const QString model = QStringLiteral("MODEL");
  ini.WriteString(model, QStringLiteral("NAME"), DefModelName);
  ini.WriteString(model, QStringLiteral("VERSION"), DefModelVersion);
  ini.WriteString(model, QStringLiteral("DATE"), DefModelDate);
  ini.WriteString(model, QStringLiteral("TIMEUNIT"), DefModelTimeUnit);
  ini.WriteString(model, QStringLiteral("NOTATION"), DefModelNotation);
  ini.WriteString(model, QStringLiteral("ALL_AVAILABLE"), BoolText(CategoryAllAvailable));

  for (int i = 0; i < AllVariables.Count(); ++i) {
    const TOutputComponent* output = AllVariables.Object(i);
    // Field order: running number, type code, unit, experiment name, notation, minimum, maximum,
    // description. Load reads back only fields 3 and 4. Quoting keeps commas in a description from
    // shifting fields.
    const QStringList fields{QString::number(output->ModelIndex), QString::number(output->GroupIndex),
                             output->UnitStr,  output->ExpName,
                             output->Notation, NumberText(output->MinValue),
                             NumberText(output->MaxValue), output->Description};
    ini.WriteString(QStringLiteral("CATEGORY_ALL"), output->ModelName, JoinFields(fields));
  }
  for (const auto& category : FCategories)
    ini.WriteString(QStringLiteral("CATEGORIES"), category->Name,
                    JoinFields({category->Notation, BoolText(category->AvailableForInput)}));
  // Each name is a key with an empty value. Load reads the keys, but for "All" it ignores this
  // section.
  for (const auto& category : FCategories)
    for (const QString& name : category->ComponentList)
      ini.WriteString(CategorySection(category->Name), name, QString());

  // The privileges file is written even when the INI save fails. The INI error comes first in the
  // result.
  QString error = ini.Save();
  if (!error.isEmpty())
    error = QStringLiteral("Error saving file\r\n") + someFilename + QStringLiteral("\r\n") + error;
  const QString privilegesError = FPrivileges->Save(PrivilegesFileOf(someFilename));
  return error.isEmpty() ? privilegesError : error;
}
