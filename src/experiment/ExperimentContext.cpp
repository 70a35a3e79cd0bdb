// Building, reading and writing the experiment context (see ExperimentContext.h).
#include "experiment/ExperimentContext.h"

#include "host/LineSplitter.h"
#include "model/Model.h"
#include "model/ModelIndex.h"
#include "model/ModelTypes.h"
#include "util/IniFile.h"
#include "util/Utilities.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <utility>

namespace {

// Identifier of the category that every component joins, in Init and in a full Load. Save writes
// its row in [Categories] but never a [CategoryAll] section, because a full Load rebuilds its
// members from [ModelComponents].
const QString kAll = QStringLiteral("All");
// Upper bound on FShowInSimulation: Init takes only the first six state variables, and
// ReadSections keeps only the first six keys of [ShowDuringRun].
constexpr int kMaxShownOutputs = 6;

// ---- Writing ----

// A value the reader would change gets one more pair of quotes: one that has enclosing quotes of
// its own, which the reader removes, or blanks at its ends, which the reader strips (" Third ").
QString ProtectedValue(const QString& value) {
  // The value is already enclosed in quotes, so the reader would strip them. For example, "a" with
  // its quotes is written as ""a"", and Unquoted gives back "a". A lone quote character has size 1
  // and is left as it is.
  const bool quoted = value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"');
  // Trimming shortens the text only when there are blanks at either end. For example, " Third " is
  // written as " Third " with an extra pair of quotes around it, so the blanks survive.
  if (quoted || value.trimmed().size() != value.size()) return u'"' + value + u'"';
  return value;
}

// A field of a multi-field value: quoted, with quotes doubled, when the reader would otherwise
// split it at a comma inside or take a leading quote for an opening one.
QString Field(const QString& text) {
  // Text without commas and without a leading quote is written as it is, even when it has quotes
  // inside. For example, say "hi" stays unchanged, while a,b becomes "a,b" and "x becomes """x".
  if (!text.contains(u',') && !text.startsWith(u'"')) return text;
  QString quoted = text;
  // Quotes are doubled inside a quoted field, following the usual convention for comma-separated
  // fields.
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

// Fields are joined with bare commas, and empty fields are kept. For example, {"3","1","","","h"}
// gives 3,1,,,h, so the field positions stay fixed for SplitFields.
QString Fields(const QStringList& fields) {
  QStringList parts;
  for (const QString& f : fields) parts << Field(f);
  return parts.join(u',');
}

// Collects the sections of the file in order; every section header is written, even without keys.
class TSectionWriter {
public:
  // The header is written even when no Entry follows it. TSectionView then treats such a section
  // as absent.
  void Section(const QString& name) { fText += u'[' + name + QStringLiteral("]\n"); }
  void Entry(const QString& key, const QString& value) {
    // Each entry must fit on one line of the file, so line breaks become blanks.
    QString flat = value;
    // CR LF is replaced first so that it yields one blank, not two. For example, "a\r\nb" becomes
    // "a b", while "a\n\rb" still becomes "a  b".
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    // Protection is applied after flattening, so a trailing line break that turned into a blank is
    // quoted too. For example, "x\n" becomes "x " and is written inside quotes.
    fText += key + u'=' + ProtectedValue(flat) + u'\n';
  }
  // This is the whole file body that Save hands to TIniFile::Parse.
  const QString& Text() const { return fText; }

private:
  QString fText;
};

// Codes 0 and 1 map to the words that ReadSections matches. Any other code is written as x, which
// the reader matches to no code, so the reader keeps its current value.
QString DuringOrEndingText(int code) {
  switch (code) {
    case 0: return QStringLiteral("During");
    case 1: return QStringLiteral("Ending");
    default: return QStringLiteral("x");
  }
}

// Codes 1 to 4 map to the reader's words. Code 0 and any other code are written as x, which
// ReadSections ignores.
QString OutputControlText(int code) {
  switch (code) {
    case 1: return QStringLiteral("StepsBySteps");
    case 2: return QStringLiteral("StepsByTime");
    case 3: return QStringLiteral("Synchronize");
    case 4: return QStringLiteral("StepsSync");
    default: return QStringLiteral("x");
  }
}

// ---- Reading ----

// A value as the reader of the file gives it: one pair of enclosing quotes removed.
QString Unquoted(const QString& value) {
  // Only one pair of quotes is removed, which undoes exactly one ProtectedValue. For example,
  // ""a"" becomes "a".
  if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) return value.mid(1, value.size() - 2);
  return value;
}

// One section of the file as the context reads it: keys in file order, a key given twice counted
// once with its first value, names without regard to case. Present only when it holds an entry.
class TSectionView {
public:
  TSectionView(const TIniFile& ini, const QString& section) {
    // Entries arrive in file order. The first spelling of a key is kept in fKeys, and later keys
    // that differ only in case are dropped along with their values.
    for (const auto& [key, value] : ini.Entries(section)) {
      const QString folded = key.toCaseFolded();
      if (fValues.contains(folded)) continue;
      fValues.insert(folded, Unquoted(value));
      fKeys << key;
    }
  }
  // A header with no entries counts as absent. So an empty [ShowDuringRun] leaves the current list
  // alone, and an empty [StateVariables] is reported as missing when state-variable records exist.
  bool Present() const { return !fKeys.isEmpty(); }
  bool Has(const QString& key) const { return fValues.contains(key.toCaseFolded()); }
  const QStringList& Keys() const { return fKeys; }
  // An absent key gives deflt. A key that is present with an empty value gives an empty string,
  // not deflt.
  QString Value(const QString& key, const QString& deflt = QString()) const {
    return fValues.value(key.toCaseFolded(), deflt);
  }

private:
  QStringList fKeys;
  QHash<QString, QString> fValues;
};

// The comma-separated fields of a value, quotes honoured, blanks stripped, empty fields kept.
QStringList SplitFields(const QString& value) {
  TLineSplitter splitter(value, QStringLiteral(","), false);
  splitter.setUseQuote(true);
  return splitter.Words();
}

// Callers check the field count before calling, because at() needs i to be within the list.
int IntField(const QStringList& fields, int i, int deflt) { return ToIntegerDef(fields.at(i), deflt); }

// Reads the file as text: UTF-8 when it is valid UTF-8, else 8-bit Latin-1.
bool ReadText(const QString& filename, QString& text, QString& error) {
  QFile file(filename);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  // readAll does not report failure by itself, so the device error is checked afterwards. A
  // partial read must not pass as the whole file.
  if (file.error() != QFileDevice::NoError) {
    error = file.errorString();
    return false;
  }
  QStringDecoder utf8(QStringConverter::Utf8);
  text = utf8.decode(bytes);
  // The decoder's error flag covers the whole input. Latin-1 maps every byte to a character, so
  // this fallback always yields text.
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  return true;
}

QString MissingSection(const QString& section) {
  // ReadSections keeps reading after setting this message. A later missing section overwrites an
  // earlier one, so errorMessage names only the last one found.
  return QStringLiteral("Experiment context: missing section: ") + section;
}

}  // namespace

void TExperimentContext::Setup() {
  // Setup resets only the scalar fields; the lists are Teardown's job. The constructor calls Setup
  // alone, so a new context has empty lists and no categories.
  FModelName = QStringLiteral("anonymous model");
  FModelVersion = QStringLiteral("0.0");
  FModelDateTime.clear();
  FModelTimeUnit = QStringLiteral("?");
  FModelChecksum = 0;
  // The default method is the first driver name.
  FIntegrationMethod = DriverName(0);
  FMaxStep = QStringLiteral("1");
  FMinStep = QStringLiteral("0.001");
  FMaxErrorRel = QStringLiteral("1E-3");
  FMaxErrorAbs = QStringLiteral("1E-10");
  FStartTime = QStringLiteral("0");
  FEndTime = QStringLiteral("10");
  FDuringOrEnding = 0;
  FOutputControl = 1;
  FOutputSteps = QStringLiteral("1");
  FOutputInterval = QStringLiteral("1");
}

void TExperimentContext::Teardown() {
  // Scalar options are left untouched here. Init calls Setup right after this to reset them.
  FDrivers.clear();
  FComponents.Clear();
  FStateVars.Clear();
  FParameters.Clear();
  FTabulars.Clear();
  FCategories.Clear();
  FShowInSimulation.clear();
  FDontStore.clear();
}

TCategory* TExperimentContext::AddCategory(const QString& identifier) {
  // The constructor sets DisplayName to the identifier, so both match until a [Categories] row
  // gives another display name.
  auto* category = new TCategory(identifier);
  category->Identifier = identifier;
  // Callers avoid duplicates: Init calls this right after Teardown, and Load and ReadSections call
  // FindCategory first.
  FCategories.Add(identifier, category);
  return category;
}

int TExperimentContext::DefIntegrationType() const { return DriverTypeOfName(FIntegrationMethod); }

QString TExperimentContext::DefDuration() const {
  // For example, start 0 and end 10 give 10, and start 2.5 and end 10 give 7.5. A start of t0 is
  // not a number, so the end text 10 is returned as it is.
  if (!IsValidFloat(FStartTime) || !IsValidFloat(FEndTime)) return FEndTime;
  return QString::number(ToFloat(FEndTime) - ToFloat(FStartTime), 'g', 15);
}

void TExperimentContext::GetOutputFlags(const QString& name, bool& store, bool& showSim) const {
  // Both lists match names without regard to case. A name in ShowInSimulation gives store and
  // showSim both true. A name only in DontStore gives both false. A name in neither gives store
  // true and showSim false.
  showSim = FShowInSimulation.contains(name, Qt::CaseInsensitive);
  store = showSim || !FDontStore.contains(name, Qt::CaseInsensitive);
}

// ---- Building from a model ----

void TExperimentContext::Init(const TModel& theModel) {
  // Teardown runs before Setup so nothing from an earlier Init or Load survives. FDrivers is then
  // refilled with every driver.
  Teardown();
  Setup();
  FModelName = theModel.MName;
  FModelVersion = theModel.MVer;
  FModelDateTime = theModel.SaveDate;
  FModelTimeUnit = theModel.MTimeUnit;
  FModelChecksum = theModel.Checksum();
  for (int i = 0; i < ::DriverCount(); ++i) FDrivers << DriverName(i);
  // addComponent appends every component to this category in the order added, with time first.
  TCategory* all = AddCategory(kAll);

  TSymbolTable symTab;
  // The symbol table supplies VarIndex for each component record and CodeIndex for the state
  // variable, parameter and tabular records.
  theModel.FillSymbolTable(symTab);
  const auto addComponent = [&](const QString& name, int compType, int varIndex, const QString& description,
                                const QString& minValue, const QString& maxValue, const QString& unitStr) {
    // Fields follow the struct order: Name, DisplayName, Description, CompIndex, CompType,
    // MinValue, MaxValue, UnitStr. DisplayName starts equal to Name, so Save writes no
    // [DisplayNames] entries after Init.
    auto* record = new TExpCxtComponent{name, name, description, varIndex, compType, minValue, maxValue, unitStr};
    FComponents.Add(name, record);
    all->Components << name;
  };
  const auto entryOf = [&](const QString& name) {
    const TSymTabEntry* entry = symTab.FindSymbol(name);
    Q_ASSERT(entry && "every non-comment component has a symbol-table entry");
    return entry;
  };
  const auto addFrom = [&](const TModelComponent& c, int compType) {
    const TSymTabEntry* entry = entryOf(c.Name);
    addComponent(c.Name, compType, entry->VarIndex, c.Description, c.Minimum, c.Maximum, c.UnitStr);
    return entry;
  };

  const QString time = QStringLiteral("time");
  // Time is component 0 and has the state-variable type code. It gets no TExpCxtStateVar record,
  // no bounds, and the model's time unit.
  addComponent(time, tcStateVar, entryOf(time)->VarIndex, QStringLiteral("Current %1 in experiment").arg(time),
               QString(), QString(), FModelTimeUnit);

  for (int i = 0; i < theModel.StateVars.Count(); ++i) {
    const TStateVariable& sv = *theModel.StateVars[i];
    if (sv.IsComment()) continue;
    const TSymTabEntry* entry = addFrom(sv, tcStateVar);
    FStateVars.Add(sv.Name, new TExpCxtStateVar{sv.Name, entry->CodeIndex, sv.InitDefault});
    if (FShowInSimulation.size() < kMaxShownOutputs) FShowInSimulation << sv.Name;
  }
  for (int i = 0; i < theModel.AuxVars.Count(); ++i)
    if (!theModel.AuxVars[i]->IsComment()) addFrom(*theModel.AuxVars[i], tcAuxVar);
  for (int i = 0; i < theModel.Parameters.Count(); ++i) {
    const TParameter& p = *theModel.Parameters[i];
    if (p.IsComment()) continue;
    const TSymTabEntry* entry = addFrom(p, tcConPar);
    // Only Adjustable parameters keep an accepted range. The other kinds get empty bounds, so Save
    // writes three fields for them.
    const bool adjustable = p.ConParKind == cpAdjustable;
    FParameters.Add(p.Name, new TExpCxtParameter{p.Name, entry->CodeIndex, p.ConParKind, p.DefaultValue,
                                                 adjustable ? p.MinAccepted : QString(),
                                                 adjustable ? p.MaxAccepted : QString()});
  }
  for (int i = 0; i < theModel.PseudoConstants.Count(); ++i)
    if (!theModel.PseudoConstants[i]->IsComment()) addFrom(*theModel.PseudoConstants[i], tcPseudo);
  for (int i = 0; i < theModel.Tabulars.Count(); ++i) {
    const TTabular& t = *theModel.Tabulars[i];
    if (t.IsComment()) continue;
    const TSymTabEntry* entry = addFrom(t, tcTabular);
    FTabulars.Add(t.Name, new TExpCxtTabular{t.Name, entry->CodeIndex, t.DefaultFile, t.IndexVar, t.ColumnNumber,
                                             t.Delimiters, t.TreatMultipleAsOne});
  }
  // Special states become components only and have no record list of their own.
  for (int i = 0; i < theModel.SpecStates.Count(); ++i)
    if (!theModel.SpecStates[i]->IsComment()) addFrom(*theModel.SpecStates[i], tcSpecStat);
}

// ---- Writing ----

void TExperimentContext::Save(const QString& filename, QString& errorMessage) const {
  // The whole text is built first and saved in one step at the end. So nothing is written when
  // anything fails before that point.
  TSectionWriter w;
  w.Section(QStringLiteral("ZeltoODE"));
  // This is the file-format version, written as a fixed value whatever the model is.
  w.Entry(QStringLiteral("Version"), QStringLiteral("1.3.4"));

  w.Section(QStringLiteral("ModelInfo"));
  w.Entry(QStringLiteral("Name"), FModelName);
  w.Entry(QStringLiteral("Version"), FModelVersion);
  w.Entry(QStringLiteral("DateTime"), FModelDateTime);
  w.Entry(QStringLiteral("TimeUnit"), FModelTimeUnit);
  w.Entry(QStringLiteral("Checksum"), QString::number(FModelChecksum));

  w.Section(QStringLiteral("Drivers"));
  for (int i = 0; i < ::DriverCount(); ++i) {
    const bool offered = FDrivers.contains(DriverName(i), Qt::CaseInsensitive);
    // Each original driver is written as true or false. A later driver is written only when it is
    // not offered. For example, an offered later driver has no entry, and ReadSections offers it
    // because it is unmentioned.
    if (i < kOriginalDriverCount || !offered) w.Entry(DriverName(i), BoolText(offered));
  }

  w.Section(QStringLiteral("RunOptions"));
  w.Entry(QStringLiteral("IntegrationMethod"), FIntegrationMethod);
  w.Entry(QStringLiteral("MaxStep"), FMaxStep);
  w.Entry(QStringLiteral("MinStep"), FMinStep);
  w.Entry(QStringLiteral("MaxErrorRel"), FMaxErrorRel);
  w.Entry(QStringLiteral("MaxErrorAbs"), FMaxErrorAbs);
  w.Entry(QStringLiteral("StartTime"), FStartTime);
  w.Entry(QStringLiteral("EndTime"), FEndTime);
  // A code outside the mapping is written as x, which the reader leaves at its current value.
  w.Entry(QStringLiteral("DuringOrEnding"), DuringOrEndingText(FDuringOrEnding));
  w.Entry(QStringLiteral("OutputControl"), OutputControlText(FOutputControl));
  w.Entry(QStringLiteral("OutputSteps"), FOutputSteps);
  w.Entry(QStringLiteral("OutputInterval"), FOutputInterval);

  w.Section(QStringLiteral("ModelComponents"));
  for (int i = 0; i < FComponents.Count(); ++i) {
    const TExpCxtComponent& c = *FComponents[i];
    // The field order is index, type, min, max, unit. ReadSections reads them back as f[0] to
    // f[4].
    w.Entry(c.Name, Fields({QString::number(c.CompIndex), QString::number(c.CompType), c.MinValue, c.MaxValue,
                            c.UnitStr}));
  }
  w.Section(QStringLiteral("Descriptions"));
  for (int i = 0; i < FComponents.Count(); ++i)
    if (!FComponents[i]->Description.isEmpty()) w.Entry(FComponents[i]->Name, FComponents[i]->Description);
  w.Section(QStringLiteral("DisplayNames"));
  for (int i = 0; i < FComponents.Count(); ++i)
    if (FComponents[i]->DisplayName != FComponents[i]->Name)
      w.Entry(FComponents[i]->Name, FComponents[i]->DisplayName);

  w.Section(QStringLiteral("Categories"));
  for (int i = 0; i < FCategories.Count(); ++i) {
    const TCategory& c = *FCategories[i];
    w.Entry(c.Identifier, Fields({c.DisplayName, BoolText(c.AvailableForStateVars),
                                  BoolText(c.AvailableForParameters), BoolText(c.AvailableForTabulars),
                                  BoolText(c.AvailableForOutputs)}));
  }
  for (int i = 0; i < FCategories.Count(); ++i) {
    const TCategory& c = *FCategories[i];
    // The category All gets no member section: a full Load rebuilds its members from
    // [ModelComponents].
    if (c.Identifier == kAll) continue;
    w.Section(QStringLiteral("Category") + c.Identifier);
    // The members are empty-valued keys; only the key order carries meaning.
    for (const QString& name : c.Components) w.Entry(name, QString());
  }

  w.Section(QStringLiteral("StateVariables"));
  for (int i = 0; i < FStateVars.Count(); ++i)
    w.Entry(FStateVars[i]->Name, Fields({QString::number(FStateVars[i]->StVarIndex), FStateVars[i]->Value}));
  w.Section(QStringLiteral("Parameters"));
  for (int i = 0; i < FParameters.Count(); ++i) {
    const TExpCxtParameter& p = *FParameters[i];
    // The fields are index, kind and value, followed by min and max only when a range exists.
    QStringList fields{QString::number(p.ParamIndex), QString::number(p.Kind), p.Value};
    // The accepted range follows only when there is one, so files without it read as before.
    if (!p.MinAccepted.isEmpty() || !p.MaxAccepted.isEmpty()) fields << p.MinAccepted << p.MaxAccepted;
    w.Entry(p.Name, Fields(fields));
  }
  w.Section(QStringLiteral("Tabulars"));
  for (int i = 0; i < FTabulars.Count(); ++i) {
    const TExpCxtTabular& t = *FTabulars[i];
    w.Entry(t.Name, Fields({QString::number(t.TabIndex), t.IndexVar, t.Filename, QString::number(t.ColumnNumber),
                            t.Delimiters, BoolText(t.TreatAsOne)}));
  }
  w.Section(QStringLiteral("ShowDuringRun"));
  // An empty list still writes the header, which TSectionView treats as absent.
  for (const QString& name : FShowInSimulation) w.Entry(name, QString());
  w.Section(QStringLiteral("DontStore"));
  for (const QString& name : FDontStore) w.Entry(name, QString());

  TIniFile ini(filename);
  // The built text is parsed into a TIniFile so that the file is written through TIniFile::Save
  // with the chosen line break.
  ini.Parse(w.Text());
  ini.setLineBreak(QStringLiteral("\r\n"));  // the context file's lines end with CR LF
  const QString error = ini.Save();
  // An empty error means success, and errorMessage is then cleared. Otherwise the message holds
  // the file name and the cause on separate lines.
  errorMessage = error.isEmpty() ? QString() : QStringLiteral("Error saving file\r\n%1\r\n%2").arg(filename, error);
}

// ---- Reading ----

void TExperimentContext::Load(const QString& filename, QString& errorMessage) {
  // A missing file is reported before anything is cleared or read, so the context is unchanged.
  if (!QFile::exists(filename)) {
    errorMessage = QStringLiteral("Could not find file ") + filename;
    return;
  }
  errorMessage.clear();
  // An empty context gets a full read. A context that already holds components only takes the
  // overlay parts.
  const bool fullLoad = FComponents.IsEmpty();
  const auto loadError = [&](const QString& cause) {
    errorMessage = QStringLiteral("Error loading file\r\n%1\r\n%2").arg(filename, cause);
  };
  QString text, error;
  // On a read failure nothing has been changed yet.
  if (!ReadText(filename, text, error)) return loadError(error);
  TIniFile ini(filename);
  ini.Parse(text);
  // A full read needs All to exist, because [ModelComponents] appends every key to it.
  if (fullLoad && !FindCategory(kAll)) AddCategory(kAll);
  try {
    ReadSections(ini, fullLoad, errorMessage);
  } catch (const EConvertError& e) {
    // Whatever ReadSections set before the throw keeps its new value.
    loadError(e.Message());
  }
}

void TExperimentContext::ReadSections(const TIniFile& ini, bool fullLoad, QString& errorMessage) {
  // Model identity comes only from a full read; an overlay cannot change it.
  if (fullLoad) {
    const TSectionView modelInfo(ini, QStringLiteral("ModelInfo"));
    if (!modelInfo.Present()) {
      errorMessage = MissingSection(QStringLiteral("ModelInfo"));
    } else {
      FModelName = modelInfo.Value(QStringLiteral("Name"), FModelName);
      FModelVersion = modelInfo.Value(QStringLiteral("Version"), FModelVersion);
      FModelDateTime = modelInfo.Value(QStringLiteral("DateTime"), FModelDateTime);
      FModelTimeUnit = modelInfo.Value(QStringLiteral("TimeUnit"), FModelTimeUnit);
      // A checksum that is not an integer keeps the current value.
      FModelChecksum = ToIntegerDef(modelInfo.Value(QStringLiteral("Checksum")), FModelChecksum);
    }
  }

  const TSectionView drivers(ini, QStringLiteral("Drivers"));
  // Without entries in [Drivers], FDrivers is left unchanged.
  if (drivers.Present()) {
    FDrivers.clear();
    // A later method missing from the section is offered: files written before it say nothing of it.
    for (int i = 0; i < ::DriverCount(); ++i) {
      // For example, a driver at index kOriginalDriverCount or later that is not listed is
      // offered. An original driver must be listed with a true value to be offered.
      const bool unmentioned = i >= kOriginalDriverCount && !drivers.Has(DriverName(i));
      if (unmentioned || TextBool(drivers.Value(DriverName(i)))) FDrivers << DriverName(i);
    }
  }

  const TSectionView runOptions(ini, QStringLiteral("RunOptions"));
  // An absent key keeps the current value. A key that is present with an empty value sets an empty
  // string.
  const auto option = [&](const char* key, QString& value) { value = runOptions.Value(QLatin1String(key), value); };
  option("IntegrationMethod", FIntegrationMethod);
  option("MaxStep", FMaxStep);
  option("MinStep", FMinStep);
  option("MaxErrorRel", FMaxErrorRel);
  option("MaxErrorAbs", FMaxErrorAbs);
  option("StartTime", FStartTime);
  option("EndTime", FEndTime);
  // The option text is compared with each code's word. Text that matches none leaves the current
  // code.
  for (int code : {0, 1})
    if (runOptions.Value(QStringLiteral("DuringOrEnding")) == DuringOrEndingText(code))
      FDuringOrEnding = code;
  for (int code : {1, 2, 3, 4})
    if (runOptions.Value(QStringLiteral("OutputControl")) == OutputControlText(code))
      FOutputControl = code;
  option("OutputSteps", FOutputSteps);
  option("OutputInterval", FOutputInterval);

  // These counts decide whether a missing record section is an error. A model with no tabulars
  // needs no [Tabulars].
  int stateVarRecords = 0, parameterRecords = 0, tabularRecords = 0;
  if (fullLoad) {
    const TSectionView modelComponents(ini, QStringLiteral("ModelComponents"));
    if (!modelComponents.Present()) errorMessage = MissingSection(QStringLiteral("ModelComponents"));
    TCategory* all = FindCategory(kAll);
    // Duplicate keys are already collapsed by TSectionView, so each component is appended to All
    // once.
    for (const QString& name : modelComponents.Keys()) {
      all->Components << name;
      TExpCxtComponent* c = FindComponent(name);
      if (!c) {
        c = new TExpCxtComponent;
        FComponents.Add(name, c);
      }
      c->Name = name;
      c->DisplayName = name;
      // The description is cleared so that only [Descriptions] supplies it.
      c->Description.clear();
      const QStringList f = SplitFields(modelComponents.Value(name));
      // Each missing field leaves its previous value, which for a new record is the struct
      // default. For example, 3,1 sets index 3 and type 1 and leaves the bounds and the unit as
      // they were.
      if (f.size() > 0) c->CompIndex = IntField(f, 0, -1);
      if (f.size() > 1) c->CompType = IntField(f, 1, -1);
      if (f.size() > 2) c->MinValue = f.at(2);
      if (f.size() > 3) c->MaxValue = f.at(3);
      if (f.size() > 4) c->UnitStr = f.at(4);
      // Each comparison adds 0 or 1.
      stateVarRecords += c->CompType == tcStateVar;
      parameterRecords += c->CompType == tcConPar;
      tabularRecords += c->CompType == tcTabular;
    }
  }

  const TSectionView descriptions(ini, QStringLiteral("Descriptions"));
  for (const QString& name : descriptions.Keys())
    if (TExpCxtComponent* c = FindComponent(name)) c->Description = descriptions.Value(name);
  const TSectionView displayNames(ini, QStringLiteral("DisplayNames"));
  for (const QString& name : displayNames.Keys())
    if (TExpCxtComponent* c = FindComponent(name)) c->DisplayName = displayNames.Value(name);

  const TSectionView categories(ini, QStringLiteral("Categories"));
  for (const QString& id : categories.Keys()) {
    TCategory* c = FindCategory(id);
    // Unlike tabulars, an overlay may add new categories.
    if (!c) c = AddCategory(id);
    c->Identifier = id;
    // The display name falls back to the identifier when the row has no fields.
    c->DisplayName = id;
    const QStringList f = SplitFields(categories.Value(id));
    if (f.size() > 0) c->DisplayName = f.at(0);
    bool* flags[] = {&c->AvailableForStateVars, &c->AvailableForParameters, &c->AvailableForTabulars,
                     &c->AvailableForOutputs};
    // Flag k is taken from field k+1 when that field exists. For example, Mine,true,false sets
    // StateVars to true and Parameters to false, and leaves Tabulars and Outputs as they were
    // (true for a new category).
    for (int k = 0; k < 4 && k + 1 < f.size(); ++k) *flags[k] = TextBool(f.at(k + 1));
    const TSectionView members(ini, QStringLiteral("Category") + id);
    // The member list is replaced only when [Category<id>] has entries.
    if (members.Present()) c->Components = members.Keys();
  }

  if (fullLoad) {
    const TSectionView stateVariables(ini, QStringLiteral("StateVariables"));
    if (stateVarRecords > 0 && !stateVariables.Present())
      errorMessage = MissingSection(QStringLiteral("StateVariables"));
    for (const QString& name : stateVariables.Keys()) {
      TExpCxtStateVar* s = FindStateVar(name);
      if (!s) {
        s = new TExpCxtStateVar;
        FStateVars.Add(name, s);
      }
      s->Name = name;
      const QStringList f = SplitFields(stateVariables.Value(name));
      if (f.size() > 0) s->StVarIndex = IntField(f, 0, -1);
      if (f.size() > 1) s->Value = f.at(1);
    }
  }

  if (fullLoad) {
    const TSectionView parameters(ini, QStringLiteral("Parameters"));
    if (parameterRecords > 0 && !parameters.Present()) errorMessage = MissingSection(QStringLiteral("Parameters"));
    for (const QString& name : parameters.Keys()) {
      TExpCxtParameter* p = FindParameter(name);
      if (!p) {
        p = new TExpCxtParameter;
        FParameters.Add(name, p);
      }
      p->Name = name;
      const QStringList f = SplitFields(parameters.Value(name));
      if (f.size() > 0) p->ParamIndex = IntField(f, 0, -1);
      if (f.size() > 1) p->Kind = IntField(f, 1, 0);
      if (f.size() > 2) p->Value = f.at(2);
      // Unlike the other fields, a missing bound becomes empty through value(). So a three-field
      // row clears any earlier range.
      p->MinAccepted = f.value(3);
      p->MaxAccepted = f.value(4);
    }
  }

  const TSectionView tabulars(ini, QStringLiteral("Tabulars"));
  // An overlay may change a tabular's file, column, delimiters and treat-as-one flag. It never
  // changes the tabular's index or index variable.
  if (fullLoad && tabularRecords > 0 && !tabulars.Present()) errorMessage = MissingSection(QStringLiteral("Tabulars"));
  for (const QString& name : tabulars.Keys()) {
    const QStringList f = SplitFields(tabulars.Value(name));
    TExpCxtTabular* t = FindTabular(name);
    if (!t && !fullLoad) continue;  // an overlay never adds tabulars
    if (fullLoad) {
      if (!t) {
        t = new TExpCxtTabular;
        t->Name = name;
        FTabulars.Add(name, t);
      }
      if (f.size() > 0) t->TabIndex = IntField(f, 0, -1);
      if (f.size() > 1) t->IndexVar = f.at(1);
    }
    if (f.size() > 2) t->Filename = f.at(2);
    if (f.size() > 3) t->ColumnNumber = IntField(f, 3, 0);
    if (f.size() > 4) t->Delimiters = f.at(4);
    if (f.size() > 5) t->TreatAsOne = TextBool(f.at(5));
  }

  const TSectionView showDuringRun(ini, QStringLiteral("ShowDuringRun"));
  // The list is replaced, and keys past the sixth are dropped.
  if (showDuringRun.Present()) FShowInSimulation = showDuringRun.Keys().mid(0, kMaxShownOutputs);
  const TSectionView dontStore(ini, QStringLiteral("DontStore"));
  // The list is replaced only when the section has entries.
  if (dontStore.Present()) FDontStore = dontStore.Keys();
}
