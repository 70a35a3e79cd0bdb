// Translators of the formula parser. The parser builds no tree: each time it recognizes a
// construct it asks its translator for the text of that construct, by an operator key (the
// operator as typed, or a construct key such as "Fn" for a call). One translator class per target
// turns the same parse into a dependency list, the prefix form of the model check, the formula
// language itself (array expansion), or Delphi or Java expression syntax.
#pragma once

#include <QString>

#include <array>

enum TTransLang : int { lngDepend, lngCheck, lngExpandArr, lngDelphi, lngJava };

enum TOpcode : int {
  OpcNop,
  OpcNeg,
  OpcAdd,
  OpcSub,
  OpcMul,
  OpcDiv,
  OpcExp,
  OpcGt,
  OpcLt,
  OpcGe,
  OpcLe,
  OpcEq,
  OpcNe,
  OpcNot,
  OpcAnd,
  OpcOr,
  OpcXor,
  OpcIdx,
  OpcErr,
};

// How one operator key is written: Leading operand1 [Between operand2] Trailing.
struct TTranslationEntry {
  QString TokenRep = QStringLiteral("?");
  bool Binary = true;
  TOpcode Opcode = OpcErr;
  QString Leading;
  QString Between = QStringLiteral(" ");
  QString Trailing;
};

// The plain translator writes every construct in the formula language itself, without blanks.
class TTranslator {
public:
  static constexpr int TranslationTableLength = 34;  // index of the last entry

  explicit TTranslator(TTransLang language = lngExpandArr);
  virtual ~TTranslator() = default;
  TTranslator(const TTranslator&) = delete;
  TTranslator& operator=(const TTranslator&) = delete;

  // Leading + operand + Trailing of the unary entry for the key; an unknown key gives the operand.
  virtual QString TranslateUnary(const QString& operatorRep, const QString& operand);
  // Leading + operand1 + Between + operand2 + Trailing of the binary entry for the key; an
  // unknown key gives the operands joined by one blank.
  virtual QString TranslateBinary(const QString& operand1, const QString& operatorRep,
                                  const QString& operand2);
  // The text of a number of the formula language (as the lexer hands it on); the formula
  // language itself and most targets keep it as it stands.
  virtual QString TranslateNumber(const QString& number) { return number; }

  TTransLang Language() const { return fLanguage; }
  const TTranslationEntry& Entry(int index) const { return TranslationTable[index]; }
  // Position of the last entry with exactly this key and arity; 0 (the sentinel) when none.
  int FindEntry(const QString& key, bool binary) const;

protected:
  // Replaces the texts of the entry with this key and arity.
  void SetTexts(const QString& key, bool binary, const QString& leading, const QString& between,
                const QString& trailing);

  TTransLang fLanguage;
  std::array<TTranslationEntry, TranslationTableLength + 1> TranslationTable;
};

// Dependency form: the operands separated by blanks, no operators.
class TDependTranslator : public TTranslator {
public:
  TDependTranslator();
};

// Prefix form for the model check, e.g. add{x,mul{y,z}}.
class TCheckTranslator : public TTranslator {
public:
  TCheckTranslator();
};

class TDelphiTranslator : public TTranslator {
public:
  TDelphiTranslator();
};

// C syntax. Where two pieces meet as "--" or "++" (a - -b, - -b), a blank is put between them:
// written together they would read as the decrement or increment operator. Every number of the
// formula language is a real number, so a whole number becomes a floating-point literal: written
// as typed, 100000*100000 would overflow as int, 7/2 would divide as integers and 010 would be
// octal.
class TJavaTranslator : public TTranslator {
public:
  TJavaTranslator();
  QString TranslateUnary(const QString& operatorRep, const QString& operand) override;
  QString TranslateBinary(const QString& operand1, const QString& operatorRep,
                          const QString& operand2) override;
  // "010" becomes "10.0" and "7" "7.0"; a number with a fraction or an exponent is a floating
  // literal already (C reads those digits as decimal whatever zeros lead) and stays as it is.
  QString TranslateNumber(const QString& number) override;
};

// Computes index expressions while arrays are expanded: its operands are index values as
// decimal text, and an array element becomes the flat name, so x[i+1, j] with i = 2 and j = 3
// becomes x_3_3 and x[i-3] with i = 1 becomes x_m2. Overflow raises EIntOverflow.
class TIndexTranslator : public TTranslator {
public:
  TIndexTranslator();
  QString TranslateUnary(const QString& operatorRep, const QString& operand) override;
  QString TranslateBinary(const QString& operand1, const QString& operatorRep,
                          const QString& operand2) override;
};
