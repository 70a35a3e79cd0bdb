// Transformers and the process-wide formula service.
#include "formula/Transform.h"

#include "formula/FormulaErrors.h"
#include "formula/Lexer.h"
#include "formula/Reporter.h"

// The members are built in declaration order, which is the order needed here: the lexer is given
// the reporter and the parser both, so another declaration order would hand over pointers from
// members not yet constructed.
TTransformerImpl::TTransformerImpl(TTransLang language)
    : TTransformer(language),
      fReporter(std::make_unique<TReporter>()),
      fScanner(std::make_unique<TLexer>(fReporter.get())),
      fParser(std::make_unique<TParser>(language, fScanner.get(), fReporter.get())) {}

// Defaulted here rather than in the header because the unique_ptr members must delete TReporter
// and TLexer, which the header only declares.
TTransformerImpl::~TTransformerImpl() = default;

// This and the next two setters keep the base class value, which the getters return, in step with
// the value the parser or reporter actually uses.
void TTransformerImpl::setSymbols(TModelInfo* symbols) {
  TTransformer::setSymbols(symbols);
  fParser->setSymbols(symbols);
}

void TTransformerImpl::setFully(bool fully) {
  TTransformer::setFully(fully);
  fParser->setFully(fully);
}

void TTransformerImpl::setErrorLimit(int limit) {
  TTransformer::setErrorLimit(limit);
  fReporter->setErrorLimit(limit);
}

int TTransformerImpl::ErrorPosition() const { return fReporter->ErrorPosition(); }

QString TTransformerImpl::ErrorMessage() const { return fReporter->ErrorMessage(); }

void TTransformerImpl::ResetWarnings() { fParser->ResetWarnings(); }

int TTransformerImpl::GetWarnings() const { return fParser->GetWarnings(); }

void TTransformerImpl::DetermineDependents(const QString& formula, QStringList& dependentList) {
  AppendIdentifiers(*fScanner, formula, dependentList);
}

// Reset clears the count and first error of the previous parse but keeps the limit. Only the two
// exception types below are caught; their text goes through ReportError, so it becomes the first
// error, at the current position, only when nothing was reported before.
void TTransformerImpl::RunParse(const QString& formula, TTransLevel level) {
  fReporter->Reset();
  fParser->setLevel(level);
  try {
    fParser->Parse(formula);
  } catch (const ETranslationStackError& e) {
    fReporter->ReportError(QString::fromLatin1(e.what()));
  } catch (const EIntOverflow& e) {
    fReporter->ReportError(QString::fromLatin1(e.what()));
  }
}

void TTransformerImpl::SyntaxCheckExpr(const QString& formula, TTransLevel level, int& errorCount) {
  RunParse(formula, level);
  errorCount = fReporter->ErrorCount();
}

// The caller's flag count goes to the parser before the parse and is read back after it. With one
// or more errors the translation comes back empty.
void TTransformerImpl::TranslateExpr(const QString& formula, TTransLevel level, int& numberOfFlags,
                                     QString& translation, int& errorCount) {
  fParser->setNumberOfFlags(numberOfFlags);
  RunParse(formula, level);
  numberOfFlags = fParser->NumberOfFlags();
  errorCount = fReporter->ErrorCount();
  translation = errorCount == 0 ? fParser->Translation() : QString();
}

// The language value indexes the five slots directly. A transformer is created on first request
// and then reused; it lives on the heap, so the returned reference stays valid while the system
// exists.
TTransformerImpl& TTransformSystem::Transformer(TTransLang language) {
  auto& transformer = fTransformers[language];
  if (!transformer) transformer = std::make_unique<TTransformerImpl>(language);
  return *transformer;
}

TTransformerImpl& TTransformSystem::ParsingTransformer() {
  TTransformerImpl& transformer = Transformer(fCurrLang);
  transformer.Parser().setCheckCompat(CheckCompat());
  return transformer;
}

// Replaces any function given to SetCompatSource; the lambda holds its own copy of the value.
void TTransformSystem::setCheckCompat(bool check) {
  fCompatSource = [check] { return check; };
}

// Always uses the dependency transformer, whatever language SetTranslationTable chose.
void TTransformSystem::DetermineDependents(const QString& formulaIn, QStringList& dependentList) {
  Transformer(lngDepend).DetermineDependents(formulaIn, dependentList);
}

// The transformer is shared by every call in its language, so symbols, lookup mode and limit are
// set each time; otherwise the previous caller's settings would apply.
void TTransformSystem::SyntaxCheckExpr(const QString& formulaIn, TTransLevel levelIn,
                                       TModelInfo* symbols, bool fullyIn, int errorLimitIn,
                                       int& errorCountOut, int& errorPositionOut,
                                       QString& errorMessageOut) {
  TTransformerImpl& transformer = ParsingTransformer();
  transformer.setSymbols(symbols);
  transformer.setFully(fullyIn);
  transformer.setErrorLimit(errorLimitIn);
  transformer.SyntaxCheckExpr(formulaIn, levelIn, errorCountOut);
  errorPositionOut = transformer.ErrorPosition();
  errorMessageOut = transformer.ErrorMessage();
}

// Unlike a syntax check, a translation always uses full lookup and an error limit of 1, whatever
// earlier calls set.
void TTransformSystem::TranslateExpr(const QString& formulaIn, TTransLevel levelIn,
                                     TModelInfo* symbols, int& numberOfFlagsInOut,
                                     QString& translationOut, int& errorCountOut,
                                     int& errorPositionOut, QString& errorMessageOut) {
  TTransformerImpl& transformer = ParsingTransformer();
  transformer.setSymbols(symbols);
  transformer.setFully(true);
  transformer.setErrorLimit(1);
  transformer.TranslateExpr(formulaIn, levelIn, numberOfFlagsInOut, translationOut, errorCountOut);
  errorPositionOut = transformer.ErrorPosition();
  errorMessageOut = transformer.ErrorMessage();
}

// Warnings live in each language's parser, so these read the current language's transformer,
// creating it if needed.
void TTransformSystem::ResetWarnings() { Transformer(fCurrLang).ResetWarnings(); }

int TTransformSystem::GetWarnings() { return Transformer(fCurrLang).GetWarnings(); }

// A function-local static: built on the first call, with initialization C++ makes thread-safe, and
// destroyed at program exit.
TTransformSystem& TransformSystem() {
  static TTransformSystem system;
  return system;
}
