// The formula service: how the rest of the program reaches the lexer and parser. A transformer
// bundles a reporter, a lexer and a parser for one translation language; the one process-wide
// TTransformSystem holds a transformer per language, created on first use, and runs checks and
// translations with the language chosen by SetTranslationTable.
//
// A parse never throws out of this service: a formula nested too deeply for the parser's stacks,
// or index arithmetic that overflows, comes back as the parse's first error.
#pragma once

#include "formula/Parser.h"
#include "formula/Translator.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class TModelInfo;
class TReporter;
class TLexer;

class TTransformer {
public:
  explicit TTransformer(TTransLang language) : fLanguage(language) {}
  virtual ~TTransformer() = default;
  TTransformer(const TTransformer&) = delete;
  TTransformer& operator=(const TTransformer&) = delete;

  TTransLang Language() const { return fLanguage; }
  TModelInfo* Symbols() const { return fSymbols; }
  virtual void setSymbols(TModelInfo* symbols) { fSymbols = symbols; }
  bool Fully() const { return fFully; }
  virtual void setFully(bool fully) { fFully = fully; }
  int ErrorLimit() const { return fErrorLimit; }
  virtual void setErrorLimit(int limit) { fErrorLimit = limit; }
  virtual int ErrorPosition() const = 0;
  virtual QString ErrorMessage() const = 0;

  virtual void ResetWarnings() = 0;
  virtual int GetWarnings() const = 0;
  // Appends every identifier of the formula in order, duplicates included; nothing is parsed.
  virtual void DetermineDependents(const QString& formula, QStringList& dependentList) = 0;
  virtual void SyntaxCheckExpr(const QString& formula, TTransLevel level, int& errorCount) = 0;
  // The flag count passes through unchanged.
  virtual void TranslateExpr(const QString& formula, TTransLevel level, int& numberOfFlags,
                             QString& translation, int& errorCount) = 0;

protected:
  TTransLang fLanguage;
  TModelInfo* fSymbols = nullptr;
  bool fFully = false;
  int fErrorLimit = 1;
};

class TTransformerImpl : public TTransformer {
public:
  explicit TTransformerImpl(TTransLang language);
  ~TTransformerImpl() override;

  void setSymbols(TModelInfo* symbols) override;
  void setFully(bool fully) override;
  void setErrorLimit(int limit) override;
  int ErrorPosition() const override;
  QString ErrorMessage() const override;

  void ResetWarnings() override;
  int GetWarnings() const override;
  void DetermineDependents(const QString& formula, QStringList& dependentList) override;
  void SyntaxCheckExpr(const QString& formula, TTransLevel level, int& errorCount) override;
  void TranslateExpr(const QString& formula, TTransLevel level, int& numberOfFlags,
                     QString& translation, int& errorCount) override;

  TParser& Parser() { return *fParser; }

private:
  // Parses at the level; a stack or overflow exception becomes the parse's error.
  void RunParse(const QString& formula, TTransLevel level);

  std::unique_ptr<TReporter> fReporter;
  std::unique_ptr<TLexer> fScanner;
  std::unique_ptr<TParser> fParser;
};

class TTransformSystem {
public:
  TTransformSystem() = default;
  TTransformSystem(const TTransformSystem&) = delete;
  TTransformSystem& operator=(const TTransformSystem&) = delete;

  // Appends every identifier token of the formula (function, index, argument and time names
  // included) in order, duplicates included; a formula with syntax errors still yields them.
  void DetermineDependents(const QString& formulaIn, QStringList& dependentList);
  // Parses at the level with the current language; returns the error count and the first error.
  void SyntaxCheckExpr(const QString& formulaIn, TTransLevel levelIn, TModelInfo* symbols,
                       bool fullyIn, int errorLimitIn, int& errorCountOut, int& errorPositionOut,
                       QString& errorMessageOut);
  // Translates with the current language and full lookup; the translation is empty on error.
  void TranslateExpr(const QString& formulaIn, TTransLevel levelIn, TModelInfo* symbols,
                     int& numberOfFlagsInOut, QString& translationOut, int& errorCountOut,
                     int& errorPositionOut, QString& errorMessageOut);
  // Chooses the language of the following checks and translations.
  void SetTranslationTable(TTransLang language) { fCurrLang = language; }
  TTransLang CurrLang() const { return fCurrLang; }
  void ResetWarnings();
  int GetWarnings();
  // Whether parses report the pre-1.3 reading of a negated power. Every parse asks the setting
  // anew, so no caller has to pass it on: setCheckCompat fixes the answer, SetCompatSource makes
  // it a function's (the kernel points the program's service at the user's preference).
  bool CheckCompat() const { return fCompatSource ? fCompatSource() : false; }
  void setCheckCompat(bool check);
  void SetCompatSource(std::function<bool()> source) { fCompatSource = std::move(source); }

  TTransformerImpl& Transformer(TTransLang language);

private:
  // Asks the setting and hands it to the language's parser: the one place a parse learns it.
  TTransformerImpl& ParsingTransformer();

  TTransLang fCurrLang = lngDepend;
  std::function<bool()> fCompatSource;
  std::array<std::unique_ptr<TTransformerImpl>, 5> fTransformers;
};

// The program's one formula service, created on first use and freed at program end.
TTransformSystem& TransformSystem();
