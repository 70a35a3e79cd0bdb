// The code generator: writes the model-specific source of a model run-time library by copying a
// template line by line and replacing its placeholder lines (the emitter's pragma followed by a
// key such as "InitParams Parts" or "Size St") by generated code. TModelMaker walks the model's
// symbol table in dependency order and translates every formula, value and condition into the
// target language; the emitter (ModelToAny.h) writes the target's text.
//
// Only translated formulas and fixed texts reach the generated source: a model whose component
// names are not identifiers, or that uses arrays, is refused before anything is written.
#pragma once

#include "codegen/SwitchFunctions.h"
#include "formula/Parser.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TModel;
class TModelComponent;
class TModelFormulas;
class TModelToAny;
class TSymbolTable;
class TSymTabEntry;

// The preferences that shape generation.
struct TGeneratorSettings {
  int CompilerType = 1;  // 0 Delphi, 1 C syntax
  int BlockSize = 100;   // largest weight of one part procedure; 0 or less: no parts
  bool SortFormulas = true;
  // CompilerType, CodeBlockSize and SortFormulas of the program's preferences.
  static TGeneratorSettings FromPreferences();
};

class TModelMaker {
public:
  // Switches the formula service to the target language and prepares the symbol table (sorted
  // when asked, with the target names as translations). Neither model nor generator is owned.
  TModelMaker(const TModel& model, TModelToAny& generator);
  TModelMaker(const TModel& model, TModelToAny& generator, const TGeneratorSettings& settings);
  // Switches the formula service back to lngDepend.
  ~TModelMaker();
  TModelMaker(const TModelMaker&) = delete;
  TModelMaker& operator=(const TModelMaker&) = delete;

  // Generates targetFile from templateFile. errorMessage is empty on success; the target is
  // written whole or not at all.
  void CreateSourceFile(const QString& templateFile, const QString& targetFile, QString& errorMessage);
  // The same, from template lines to generated lines (no files); throws nothing.
  QStringList GenerateLines(const QStringList& templateLines, QString& errorMessage);

  QString Pragma() const { return FPragma; }
  const QString& CompileMessage() const { return FCompileMessage; }

private:
  enum TSection { secParams, secStates, secAux, secDerivs, secCount };

  void PrepareSymbolTable();
  // The first failure that makes the model unfit for generation, else empty.
  QString RefusalReason() const;
  void ProcessLine(const QString& line);
  bool Key(const QString& trimmed, const char* key) const;
  void GenerateParts(TSection section);
  void GenerateCalls(TSection section);
  void GenerateSection(TSection section);
  void AnnounceWeight(int weight);

  void FunctionHeaders();
  void CheckTabulars();
  void AuxiliaryFunctions();
  void ParameterEntry(const TSymTabEntry& entry);
  void StateEntry(const TSymTabEntry& entry);
  void AuxiliaryEntry(const TSymTabEntry& entry);
  void DerivativeEntry(const TSymTabEntry& entry);
  void TabularLookup(const TSymTabEntry& entry);
  void SpecialStateInParameters(const TSymTabEntry& entry);
  void SpecialStateInAuxiliaries(const TSymTabEntry& entry);
  void ExpressionCode(const QString& target, const TModelFormulas& formulas);
  void Meta(const TSymTabEntry& entry);
  void Tables(const char* key);

  QString Translate(const QString& text, TTransLevel level);
  // Collects the comparisons of the translations made meanwhile as switching functions (C syntax
  // only), named by the texts FSwitchSource holds then.
  void CollectSwitches(bool collect);
  void SwitchLines(const QStringList& lines);
  // The model component behind a symbol-table entry, or nullptr for other entries.
  const TModelComponent* ComponentOf(const TSymTabEntry& entry) const;
  template <class T>
  const T& As(const TSymTabEntry& entry) const;
  void ForEachComponent(const std::function<void(const TSymTabEntry&)>& action);

  const TModel& FModel;
  TModelToAny& FGenerator;
  TGeneratorSettings FSettings;
  std::unique_ptr<TSymbolTable> FSymbolTable;
  QString FPragma;
  QString FCompileMessage;
  QString FCurrComponent;
  bool FSplitCodeBlocks = false;
  int FCurrBlockSize = 0;
  int FPartCount[secCount] = {0, 0, 0, 0};
  TSection FPartSection = secParams;
  int FPosExtraSpStat = 0;
  int FNumSpDelays = 0;
  QStringList FOutput;
  TSwitchFunctions FSwitches;
  QString FSwitchSource;  // the condition or formula being translated, as written
};
