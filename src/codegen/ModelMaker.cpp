// The code generator: template processing, the sections, part procedures and the tables.
#include "codegen/ModelMaker.h"

#include "codegen/ModelToAny.h"
#include "formula/Transform.h"
#include "model/Model.h"
#include "model/ModelIndex.h"
#include "workspace/Preferences.h"
#include "util/Utilities.h"
#include "util/WholeFile.h"

#include <QFile>
#include <QTextStream>

namespace {

// A single fixed message covers template reading, output writing and emitter failures, so the user
// sees no file paths.
const QString kGenerateError = QStringLiteral("Error generating model source");

// A translation that the formula service rejected; CompileMessage holds the message for the user.
struct ETranslationError {
  // Translate fills this with "Syntax error encountered: " and the formula service's message.
  QString Message;
};

// For example, Indexed("stVar", 3) gives "stVar[3]".
QString Indexed(const char* array, int k) { return QString::fromLatin1(array) + "[" + QString::number(k) + "]"; }

// "Check"/"Lookup" + the interpolation suffix; C syntax writes the prefix in lower case.
QString TabularMethod(const QString& prefix, const QString& interpolation, bool lowerCase) {
  // Interpolation kind 0 gives "Step", kind 2 gives "Quadr", and every other kind gives "Linear".
  // So a kind-2 lookup is "lookupQuadr" in C syntax and "LookupQuadr" otherwise.
  QString suffix = QStringLiteral("Linear");  // also for an unknown interpolation
  switch (InterpolationKind(interpolation)) {
    case 0: suffix = QStringLiteral("Step"); break;
    case 2: suffix = QStringLiteral("Quadr"); break;
    default: break;
  }
  return (lowerCase ? prefix.toLower() : prefix) + suffix;
}

// A text of blanks only counts as empty, just like an empty text.
bool HasText(const QString& text) { return !text.trimmed().isEmpty(); }

}  // namespace

TGeneratorSettings TGeneratorSettings::FromPreferences() {
  const TPreferences& preferences = Preferences();
  // The braces fill CompilerType, BlockSize and SortFormulas in the order the struct declares
  // them.
  return {preferences.CompilerType(), preferences.CodeBlockSize(), preferences.SortFormulas()};
}

TModelMaker::TModelMaker(const TModel& model, TModelToAny& generator)
    : TModelMaker(model, generator, TGeneratorSettings::FromPreferences()) {}

TModelMaker::TModelMaker(const TModel& model, TModelToAny& generator, const TGeneratorSettings& settings)
    : FModel(model), FGenerator(generator), FSettings(settings), FSymbolTable(std::make_unique<TSymbolTable>()) {
  FPragma = FGenerator.GetPragma();
  // The translation table is service-wide state: CompilerType 1 selects the lngJava table for C
  // syntax, and any other value selects lngDelphi. It stays in effect until the destructor
  // restores lngDepend.
  TransformSystem().SetTranslationTable(FSettings.CompilerType == 1 ? lngJava : lngDelphi);
  PrepareSymbolTable();
}

TModelMaker::~TModelMaker() { TransformSystem().SetTranslationTable(lngDepend); }

void TModelMaker::PrepareSymbolTable() {
  FModel.FillSymbolTable(*FSymbolTable);
  if (FSettings.SortFormulas) {
    QStringList circularChains;  // reported by the check and the compiler driver, not here
    // Sorting puts the entries in dependency order, so every section emits a component after the
    // components its formulas use. The circular chains found are discarded here.
    FSymbolTable->Sort(circularChains);
  }
  // Extra special-state slots are numbered after the table's special states. "Size SpEx" reports
  // FPosExtraSpStat minus NumSp, which is 0 until a freeze is generated.
  FPosExtraSpStat = FSymbolTable->NumSp();
  FNumSpDelays = 0;
  const bool cSyntax = FSettings.CompilerType == 1;
  // Each global entry gets its target-language name from its kind and CodeIndex. For example, a
  // state variable with CodeIndex 4 becomes "stVar[4]", and auxiliary function 2 becomes
  // "auxFunction2".
  for (int i = 0; i < FSymbolTable->GlobalSymCount(); ++i) {
    TSymTabEntry* entry = FSymbolTable->GlobalSym(i);
    if (!entry) continue;
    const int k = entry->CodeIndex;
    switch (entry->CompType) {
      case tpStateVar: entry->TransName = Indexed("stVar", k); break;
      case tpAuxVar: entry->TransName = Indexed("auxVar", k); break;
      case tpConPar:
      case tpPseudo: entry->TransName = Indexed("parCon", k); break;
      case tpTabular: entry->TransName = Indexed("tabVar", k); break;
      case tpSpecStat: entry->TransName = Indexed("spVar", k); break;
      case tpAuxFunc: entry->TransName = QStringLiteral("auxFunction") + QString::number(k); break;
      case tpIntFunc: {
        const TInternalFunction* function = FModel.InternalFuncs.Object(entry->ListIndex);
        const QString& target = cSyntax ? function->NameInJava : function->NameInDelphi;
        // An internal function keeps its model name when no name is given for the target language.
        entry->TransName = target.isEmpty() ? function->Name : target;
        break;
      }
      default: break;  // families keep their size text
    }
  }
}

QString TModelMaker::RefusalReason() const {
  // Refusals are checked before any output, so a refused model produces no text at all.
  if (FModel.UsesArrays()) return QStringLiteral("Model uses arrays; expand it before generating code");
  for (TComponentType kind : {tpStateVar, tpAuxVar, tpPseudo, tpConPar, tpTabular, tpAuxFunc, tpSpecStat})
    for (int i = 0; i < FModel.ComponentCount(kind); ++i) {
      const TModelComponent* component = FModel.Component(kind, i);
      // Comment components generate no code, so their names are not checked.
      if (component->IsComment()) continue;
      if (!IsIdentifier(component->Name))
        return QStringLiteral("Invalid component name \"%1\": a name must be an identifier")
            .arg(StripControlChars(component->Name));
      // A component with indices is an array, refused with the same message as a model-wide array.
      if (component->IndexCount() > 0) return QStringLiteral("Model uses arrays; expand it before generating code");
    }
  return QString();
}

void TModelMaker::CreateSourceFile(const QString& templateFile, const QString& targetFile, QString& errorMessage) {
  errorMessage.clear();
  QFile input(templateFile);
  if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
    errorMessage = kGenerateError;
    return;
  }
  QStringList templateLines;
  QTextStream in(&input);
  while (!in.atEnd()) templateLines.append(in.readLine());
  if (input.error() != QFile::NoError) {
    errorMessage = kGenerateError;
    return;
  }
  // All generation happens in memory, so a refusal or translation failure returns before anything
  // is written.
  const QStringList lines = GenerateLines(templateLines, errorMessage);
  if (!errorMessage.isEmpty()) return;
  QByteArray text;
  // Every line, the last one included, is written as UTF-8 followed by '\n'.
  for (const QString& line : lines) text += line.toUtf8() + '\n';
  // WriteWholeFile reports failure as a non-empty text, which is replaced here by the fixed
  // message.
  if (!WriteWholeFile(targetFile, text).isEmpty()) errorMessage = kGenerateError;
}

QStringList TModelMaker::GenerateLines(const QStringList& templateLines, QString& errorMessage) {
  errorMessage = RefusalReason();
  if (!errorMessage.isEmpty()) return {};
  // Per-run state is reset so that one maker can generate repeatedly. FPartCount is not reset
  // here, only by each Parts placeholder.
  FOutput.clear();
  FCompileMessage.clear();
  FSwitches.Clear();
  // The emitter writes into the same list that ProcessLine copies template lines into, so
  // generated code appears at its placeholder's position.
  FGenerator.setOutput(&FOutput);
  try {
    for (const QString& line : templateLines) ProcessLine(line);
  } catch (const ETranslationError&) {
    // A translation error reports "message : component" from Translate. Emitter failures report
    // only the fixed message.
    errorMessage = FCompileMessage.isEmpty() ? kGenerateError : FCompileMessage;
  } catch (const EGenerateError&) {
    errorMessage = kGenerateError;
  }
  FGenerator.setOutput(nullptr);
  // Turning collection off here removes the comparison sink even when an exception left it on in
  // the middle of a section.
  CollectSwitches(false);
  // A failed run returns no lines rather than a partial source.
  if (!errorMessage.isEmpty()) FOutput.clear();
  return FOutput;
}

bool TModelMaker::Key(const QString& trimmed, const char* key) const {
  // The test is a case-insensitive prefix match. So callers must test longer keys before any key
  // that is their prefix, such as "InitParams Parts" before "InitParams".
  return trimmed.startsWith(FPragma + QLatin1String(key), Qt::CaseInsensitive);
}

void TModelMaker::ProcessLine(const QString& line) {
  const QString trimmed = TrimBlanks(line);
  if (!trimmed.startsWith(FPragma)) {
    FOutput.append(line);
    return;
  }
  struct TSectionKeys {
    const char* parts;
    const char* calls;
    const char* plain;
    TSection section;
  };
  // Within each section the "Parts" and "Calls" keys are tested before the plain key, which is a
  // prefix of both.
  static const TSectionKeys sectionKeys[] = {
      {"InitParams Parts", "InitParams Calls", "InitParams", secParams},
      {"InitStates Parts", "InitStates Calls", "InitStates", secStates},
      {"CalculateAuxVars Parts", "CalculateAuxVars Calls", "CalculateAuxVars", secAux},
      {"CalculateDerivs Parts", "CalculateDerivs Calls", "CalculateDerivs", secDerivs},
  };
  if (Key(trimmed, "Function headers")) return FunctionHeaders();
  if (Key(trimmed, "Check tabulars")) return CheckTabulars();
  if (Key(trimmed, "Auxiliary functions")) return AuxiliaryFunctions();
  for (const TSectionKeys& keys : sectionKeys) {
    if (Key(trimmed, keys.parts)) return GenerateParts(keys.section);
    if (Key(trimmed, keys.calls)) return GenerateCalls(keys.section);
    if (Key(trimmed, keys.plain)) return GenerateSection(keys.section);
  }
  TSymbolTable& table = *FSymbolTable;
  auto result = [this](int n) { FGenerator.XResult(QString::number(n)); };
  // These lines come from comparisons collected while the aux and derivative sections were
  // generated. A switch placeholder placed before those sections in the template sees only what
  // has been collected so far.
  if (Key(trimmed, "Switch count")) return SwitchLines(FSwitches.CountLines());
  if (Key(trimmed, "Switch functions")) return SwitchLines(FSwitches.FunctionLines());
  if (Key(trimmed, "Switch times")) return SwitchLines(FSwitches.TimeLines());
  if (Key(trimmed, "Switch texts")) return SwitchLines(FSwitches.TextLines());
  if (Key(trimmed, "Checksum")) return FGenerator.XResult(QString::number(table.Checksum()));
  // Order matters because of prefix matching. "Size SpEx" and "Size SpDelay" come before "Size
  // Sp", and the bare "Size" and "Offset" come last, where they catch any other Size or Offset key
  // with 0.
  const std::pair<const char*, std::function<int()>> numbers[] = {
      {"Size St", [&] { return table.NumSt(); }},
      {"Size Av", [&] { return table.NumAv(); }},
      {"Size Ps", [&] { return table.NumPs(); }},
      {"Size CP", [&] { return table.NumCP(); }},
      {"Size Ta", [&] { return table.NumTa(); }},
      {"Size Af", [&] { return table.NumAf(); }},
      {"Size SpEx", [&] { return FPosExtraSpStat - table.NumSp(); }},
      {"Size SpDelay", [&] { return FNumSpDelays; }},
      {"Size Sp", [&] { return table.NumSp(); }},
      {"Size Out", [&] { return table.NumOut(); }},
      {"Size", [] { return 0; }},
      {"Offset St", [&] { return table.OffsetSt(); }},
      {"Offset Av", [&] { return table.OffsetAv(); }},
      {"Offset CP", [&] { return table.OffsetCP(); }},
      {"Offset Ta", [&] { return table.OffsetTa(); }},
      {"Offset Sp", [&] { return table.OffsetSp(); }},
      {"Offset", [] { return 0; }},
  };
  // The first matching key wins, and its number is written through the emitter.
  for (const auto& [key, value] : numbers)
    if (Key(trimmed, key)) return result(value());
  // The Default* keys must come after "DefaultFixed"; "DefaultValue" is tested separately because
  // it does not share that prefix.
  for (const char* key : {"MinDefined", "MaxDefined", "DefaultFixed", "MinValue", "MaxValue", "DefaultValue"})
    if (Key(trimmed, key)) return Tables(key);
  // A placeholder with an unknown key produces nothing.
}

// ---- Part procedures ----

void TModelMaker::GenerateParts(TSection section) {
  // When no splitting happens the count stays 0, and the matching Calls placeholder then passes 0
  // parts.
  FPartCount[section] = 0;
  FPartSection = section;
  // Parts are used when a positive block size is set, or when the emitter always needs the code
  // outside the section procedure.
  if (FSettings.BlockSize > 0 || FGenerator.PartsOutsideSection()) {
    FSplitCodeBlocks = true;
    FPartCount[section] = 1;
    // Part 1 is opened before the first entry, so every entry's code lies inside some part.
    FGenerator.XPartStart(1);
    FCurrBlockSize = 0;
  }
  GenerateSection(section);
  // Closes the last part opened, whether it is part 1 or one begun by AnnounceWeight.
  if (FSplitCodeBlocks) {
    FGenerator.XPartStop();
    FSplitCodeBlocks = false;
  }
}

// Gives the count recorded by the latest Parts placeholder of this section, so the Calls
// placeholder must follow it in the template.
void TModelMaker::GenerateCalls(TSection section) { FGenerator.XCallParts(FPartCount[section]); }

void TModelMaker::AnnounceWeight(int weight) {
  if (!FSplitCodeBlocks) return;
  // An entry's weight is announced before its code is emitted, so a new part begins between
  // entries and never inside one. For example, with BlockSize 100 and 99 already used, weight 3
  // gives 102 > 100, so part 2 starts and holds 3.
  if (FSettings.BlockSize > 0 && FCurrBlockSize + weight > FSettings.BlockSize) {
    FGenerator.XPartStop();
    ++FPartCount[FPartSection];
    FGenerator.XPartStart(FPartCount[FPartSection]);
    FCurrBlockSize = 0;
  }
  // With splitting on but BlockSize 0 or less, the size only grows and everything stays in part 1.
  FCurrBlockSize += weight;
}

// ---- Sections ----

void TModelMaker::ForEachComponent(const std::function<void(const TSymTabEntry&)>& action) {
  // Entries are visited in symbol-table order, which is dependency order when SortFormulas is set.
  for (int i = 0; i < FSymbolTable->GlobalSymCount(); ++i) {
    const TSymTabEntry* entry = FSymbolTable->GlobalSym(i);
    // Entries without a model component, such as internal functions and families, are skipped.
    if (!entry || !ComponentOf(*entry)) continue;
    // Translate names this component in its error message.
    FCurrComponent = entry->Identity;
    action(*entry);
  }
}

const TModelComponent* TModelMaker::ComponentOf(const TSymTabEntry& entry) const {
  // Returns nullptr for non-component entries and for list indices outside the model's list of
  // that kind.
  if (!IsComponentType(entry.CompType) || entry.ListIndex < 0) return nullptr;
  if (entry.ListIndex >= FModel.ComponentCount(entry.CompType)) return nullptr;
  return FModel.Component(entry.CompType, entry.ListIndex);
}

template <class T>
const T& TModelMaker::As(const TSymTabEntry& entry) const {
  // The cast checks nothing. Callers choose T from entry.CompType, which they test first.
  return *static_cast<const T*>(ComponentOf(entry));
}

void TModelMaker::GenerateSection(TSection section) {
  switch (section) {
    case secParams: return ForEachComponent([this](const TSymTabEntry& e) { ParameterEntry(e); });
    case secStates: return ForEachComponent([this](const TSymTabEntry& e) { StateEntry(e); });
    case secAux:
      // Delay numbers and extra slots are assigned again on each aux section, so "Size SpEx" and
      // "Size SpDelay" reflect the latest pass.
      FPosExtraSpStat = FSymbolTable->NumSp();
      FNumSpDelays = 0;
      // Comparisons are collected only while aux and derivative formulas are translated.
      CollectSwitches(true);
      ForEachComponent([this](const TSymTabEntry& e) { AuxiliaryEntry(e); });
      return CollectSwitches(false);
    case secDerivs:
      CollectSwitches(true);
      ForEachComponent([this](const TSymTabEntry& e) { DerivativeEntry(e); });
      return CollectSwitches(false);
    // secCount only sizes FPartCount and is never a real section.
    case secCount: break;
  }
}

void TModelMaker::FunctionHeaders() {
  ForEachComponent([this](const TSymTabEntry& entry) {
    // Writes a forward declaration for each auxiliary function, so a function may call one defined
    // after it.
    if (entry.CompType == tpAuxFunc) FGenerator.XForwardFunction(entry.CodeIndex, entry.NumArgs);
  });
}

void TModelMaker::CheckTabulars() {
  const bool lowerCase = FSettings.CompilerType == 1;
  ForEachComponent([&](const TSymTabEntry& entry) {
    if (entry.CompType != tpTabular) return;
    Meta(entry);
    FGenerator.XTabularCheck(entry.CodeIndex,
                             TabularMethod("Check", As<TTabular>(entry).Interpolation, lowerCase));
  });
}

void TModelMaker::AuxiliaryFunctions() {
  ForEachComponent([this](const TSymTabEntry& entry) {
    if (entry.CompType != tpAuxFunc) return;
    const auto& function = As<TAuxFunction>(entry);
    // The function's arguments resolve as local names only while its formula is translated.
    FSymbolTable->SetLocals(&function.ArgumentList);
    FGenerator.XFunctionDefPre(entry.CodeIndex, entry.NumArgs);
    // The function body assigns its formula to "result".
    ExpressionCode(QStringLiteral("result"), function.FormulaList);
    FGenerator.XFunctionDefPost();
    FSymbolTable->ClearLocals();
  });
}

void TModelMaker::ParameterEntry(const TSymTabEntry& entry) {
  switch (entry.CompType) {
    case tpPseudo:
      Meta(entry);
      // Pseudo constants are computed as formulas in the parameter section.
      ExpressionCode(entry.TransName, As<TPseudoConstant>(entry).FormulaList);
      break;
    case tpConPar: {
      const auto& parameter = As<TParameter>(entry);
      AnnounceWeight(3);
      // The default value is translated before Meta, so a failing translation stops generation
      // before any of this entry's text is emitted.
      const QString value = Translate(parameter.DefaultValue, lvlValue);
      Meta(entry);
      if (parameter.ConParKind == cpFixed)
        FGenerator.XConstant(entry.CodeIndex, value);
      else
        FGenerator.XParameter(entry.CodeIndex, value);
      break;
    }
    case tpTabular:
      // Only time-independent tabulars are looked up here. The aux section looks up every tabular.
      if (!entry.TimeDependent) TabularLookup(entry);
      break;
    case tpSpecStat: SpecialStateInParameters(entry); break;
    default: break;
  }
}

void TModelMaker::StateEntry(const TSymTabEntry& entry) {
  if (entry.CompType != tpStateVar) return;
  // Each initial value weighs 3.
  AnnounceWeight(3);
  const QString value = Translate(As<TStateVariable>(entry).InitDefault, lvlValue);
  Meta(entry);
  FGenerator.XStateVar(entry.CodeIndex, value);
}

void TModelMaker::AuxiliaryEntry(const TSymTabEntry& entry) {
  switch (entry.CompType) {
    case tpAuxVar:
      Meta(entry);
      ExpressionCode(entry.TransName, As<TAuxVariable>(entry).FormulaList);
      break;
    case tpTabular: TabularLookup(entry); break;
    case tpSpecStat: SpecialStateInAuxiliaries(entry); break;
    default: break;
  }
}

void TModelMaker::DerivativeEntry(const TSymTabEntry& entry) {
  if (entry.CompType != tpStateVar) return;
  Meta(entry);
  // A state's formula becomes its rate, rateVar[CodeIndex].
  ExpressionCode(Indexed("rateVar", entry.CodeIndex), As<TStateVariable>(entry).FormulaList);
}

void TModelMaker::TabularLookup(const TSymTabEntry& entry) {
  const auto& tabular = As<TTabular>(entry);
  // A lookup adds no weight, so it never starts a new part by itself.
  AnnounceWeight(0);
  // The index variable goes through the translator like any name, so only a known name reaches
  // the source.
  const QString x = Translate(tabular.IndexVar, lvlNameOnly);
  Meta(entry);
  FGenerator.XTabVar(entry.CodeIndex, x,
                     TabularMethod("Lookup", tabular.Interpolation, FSettings.CompilerType == 1));
}

void TModelMaker::SpecialStateInParameters(const TSymTabEntry& entry) {
  const auto& state = As<TSpecialState>(entry);
  // Only the offset of a hysteresis state and the time of a delay state are checked positive here.
  // Other kinds emit only their meta information.
  if (state.SpStKind == spHysteresis || state.SpStKind == spDelay) {
    AnnounceWeight(3);
    const bool hysteresis = state.SpStKind == spHysteresis;
    const QString value = Translate(hysteresis ? state.Offset : state.Delay, lvlValue);
    Meta(entry);
    FGenerator.XCheckPositive(value, hysteresis ? QStringLiteral("ctxtOffset") : QStringLiteral("ctxtDelay"));
  } else {
    Meta(entry);
  }
}

void TModelMaker::SpecialStateInAuxiliaries(const TSymTabEntry& entry) {
  const auto& state = As<TSpecialState>(entry);
  const int k = entry.CodeIndex;
  auto initialOrInput = [&] {
    // The initial value is used when it is written; otherwise the state starts from its input
    // name.
    return HasText(state.InitialValue) ? Translate(state.InitialValue, lvlValue)
                                       : Translate(state.DependsOn, lvlNameOnly);
  };
  switch (state.SpStKind) {
    case spHysteresis: {
      AnnounceWeight(5);
      const QString init = initialOrInput();
      const QString x = Translate(state.DependsOn, lvlNameOnly);
      const QString offset = Translate(state.Offset, lvlValue);
      Meta(entry);
      FGenerator.XSpStInit(k, 0, init);
      FGenerator.XSpStHysteresis(k, offset, x);
      break;
    }
    case spDelay: {
      AnnounceWeight(5);
      // Delays are numbered 1, 2, … in generation order, counting from the reset at the start of
      // the aux section.
      const int n = ++FNumSpDelays;
      const QString init = initialOrInput();
      const QString x = Translate(state.DependsOn, lvlNameOnly);
      const QString delay = Translate(state.Delay, lvlValue);
      Meta(entry);
      FGenerator.XSpStInitDelay(k, n, delay, init);
      FGenerator.XSpStDelay(k, n, x);
      break;
    }
    case spFreeze: {
      AnnounceWeight(5);
      // A freeze takes the next extra slot. With 5 special states, the first freeze gets 6 and the
      // second gets 7, which makes "Size SpEx" 2.
      const int extra = ++FPosExtraSpStat;
      const QString x = Translate(state.DependsOn, lvlNameOnly);
      const QString condition = Translate(state.Condition, lvlInequality);
      Meta(entry);
      FGenerator.XSpStInit(k, extra, x);
      FGenerator.XSpStFreeze(k, extra, condition, x);
      break;
    }
    case spStepCondition: {
      AnnounceWeight(5);
      // A step condition uses its initial value as written, with no fallback to an input.
      const QString init = Translate(state.InitialValue, lvlValue);
      const QString step = Translate(state.StepValue, lvlValue);
      const QString condition = Translate(state.Condition, lvlInequality);
      Meta(entry);
      FGenerator.XSpStInit(k, 0, init);
      FGenerator.XSpStStepCondition(k, condition, step);
      break;
    }
    case spAverage:
    case spMinimum:
    case spMaximum: {
      AnnounceWeight(3);
      const QString x = Translate(state.DependsOn, lvlNameOnly);
      Meta(entry);
      // Average, minimum and maximum all start from their input.
      FGenerator.XSpStInit(k, 0, x);
      if (state.SpStKind == spAverage)
        FGenerator.XSpStAverage(k, x);
      else if (state.SpStKind == spMinimum)
        FGenerator.XSpStMinimum(k, x);
      else
        FGenerator.XSpStMaximum(k, x);
      break;
    }
    default: return;  // a comment kind generates nothing
  }
  // Every handled kind ends its code here; the default case returns before this call.
  FGenerator.XSpStEnd();
}

void TModelMaker::ExpressionCode(const QString& target, const TModelFormulas& formulas) {
  if (!formulas.Conditional()) {
    // An unconditional formula weighs 1, and only formula 1 is used.
    AnnounceWeight(1);
    const QString formula = Translate(formulas.GetFormula(1), lvlFormula);
    FGenerator.XExpressionCode(target, {}, {}, formula);
    return;
  }
  // Index conditionals translate their conditions at a separate level.
  const TTransLevel conditionLevel = formulas.IndexConditional() ? lvlIndexCondition : lvlCondition;
  int conditionCount = 0;
  for (int i = 1; i <= formulas.NrOfFormulas(); ++i)
    if (HasText(formulas.GetFormula(i)) && HasText(formulas.GetCondition(i)) &&
        !IsDefaultCondition(formulas.GetCondition(i)))
      ++conditionCount;
  // Each conditional branch weighs 2 and the default weighs 1. So two conditions plus a default
  // weigh 5.
  AnnounceWeight(2 * conditionCount + 1);
  QStringList conditions, translated;
  // When no branch has the default condition, formula 1 serves as the default, even if it is also
  // a conditional branch.
  int defaultPosition = 1;
  for (int i = 1; i <= formulas.NrOfFormulas(); ++i) {
    const QString formula = formulas.GetFormula(i), condition = formulas.GetCondition(i);
    // A branch with a blank formula or a blank condition is left out.
    if (!HasText(formula) || !HasText(condition)) continue;
    if (IsDefaultCondition(condition)) {
      // When several branches have the default condition, the last one wins.
      defaultPosition = i;
      continue;
    }
    translated.append(Translate(formula, lvlFormula));
    conditions.append(Translate(condition, conditionLevel));
  }
  const QString defaultFormula = Translate(formulas.GetFormula(defaultPosition), lvlFormula);
  FGenerator.XExpressionCode(target, conditions, translated, defaultFormula);
}

void TModelMaker::Meta(const TSymTabEntry& entry) { FGenerator.XMetaInfo(entry.Identity, entry.VarIndex); }

// ---- Tables of the information functions ----

void TModelMaker::Tables(const char* key) {
  const QString which = QString::fromLatin1(key);
  // The "Defined" keys and "DefaultFixed" only mark the components that have a number. "MinValue",
  // "MaxValue" and "DefaultValue" emit the number itself.
  const bool defined = which.endsWith(QLatin1String("Defined")) || which == QLatin1String("DefaultFixed");
  ForEachComponent([&](const TSymTabEntry& entry) {
    // Auxiliary functions have no value tables.
    if (entry.CompType == tpAuxFunc) return;
    const TModelComponent* component = ComponentOf(entry);
    QString text;
    if (which.startsWith(QLatin1String("Min")))
      text = component->Minimum;
    else if (which.startsWith(QLatin1String("Max")))
      text = component->Maximum;
    else if (entry.CompType == tpStateVar)
      text = static_cast<const TStateVariable*>(component)->InitDefault;
    else if (entry.CompType == tpConPar)
      text = static_cast<const TParameter*>(component)->DefaultValue;
    if (!IsValidFloat(text.trimmed())) return;  // empty, a name or an expression
    if (defined)
      FGenerator.XCaseTrue(entry.VarIndex);
    else
      FGenerator.XCaseString(entry.VarIndex, Translate(text, lvlNumberOnly));
  });
}

void TModelMaker::CollectSwitches(bool collect) {
  TParser& parser = TransformSystem().Transformer(TransformSystem().CurrLang()).Parser();
  // Delphi output never collects, and a false argument detaches the sink.
  if (!collect || FSettings.CompilerType != 1) return parser.setComparisonSink(nullptr);
  parser.setComparisonSink([this](const QString& left, const QString& op, const QString& right) {
    // Each comparison the parser meets is recorded with the text now being translated as its
    // source.
    FSwitches.Add(left, op, right, FSwitchSource);
  });
}

void TModelMaker::SwitchLines(const QStringList& lines) { FOutput.append(lines); }

QString TModelMaker::Translate(const QString& text, TTransLevel level) {
  // Set before translating, so that the comparison sink labels its comparisons with this text.
  FSwitchSource = text;
  int flags = 0, errorCount = 0, errorPosition = 0;
  QString translation, errorMessage;
  TransformSystem().TranslateExpr(text, level, FSymbolTable.get(), flags, translation, errorCount, errorPosition,
                                  errorMessage);
  if (errorCount > 0) {
    // For example, a message "E" in component growth gives "E : growth".
    FCompileMessage = QStringLiteral("%1 : %2").arg(errorMessage, FCurrComponent);
    // The throw unwinds to GenerateLines, which discards the partial output.
    throw ETranslationError{QStringLiteral("Syntax error encountered: ") + errorMessage};
  }
  return translation;
}
