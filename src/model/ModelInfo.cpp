// Family sizes, index display text, and name resolution through local then global names.
#include "model/ModelInfo.h"

#include <limits>

// Trims the text, then adds one digit at a time and stops as soon as the running value passes the
// largest int. Each step starts from at most that limit, so times 10 plus 9 still fits in qint64.
// Example: " 12 " gives 12, and "2147483648" gives none.
std::optional<int> ReadFamilySize(const QString& sizeText) {
  const QString digits = sizeText.trimmed();
  if (digits.isEmpty()) return std::nullopt;
  qint64 size = 0;
  for (QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    size = size * 10 + (c.unicode() - u'0');
    if (size > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return int(size);
}

QString TIndexVariable::DisplayText() const {
  // Example: Identity "i", LowerOffset 0, FamilyName "fam", UpperOffset -3 gives "i : 0 .. fam-3".
  // A zero offset adds nothing.
  QString text = Identity + QStringLiteral(" : ") + QString::number(LowerOffset) + QStringLiteral(" .. ") + FamilyName;
  if (UpperOffset > 0) text += QLatin1Char('+') + QString::number(UpperOffset);
  // Negating in qint64 keeps the lowest int from overflowing when its magnitude is printed.
  if (UpperOffset < 0) text += QLatin1Char('-') + QString::number(-qint64(UpperOffset));
  return text;
}

void TModelInfo::ReplaceComponent(const QString& oldName, const QString& newName, TCompInfo* data) {
  const int i = fComponents.IndexOf(oldName);
  if (i < 0) return;
  // SetObject comes before Rename so that the object and the name change at the same position. The
  // global list owns its objects, so a replaced object is freed. An empty newName or a null data
  // removes the entry instead.
  if (!newName.isEmpty() && data) {
    fComponents.SetObject(i, data);
    fComponents.Rename(i, newName);
  } else {
    fComponents.Delete(i);
  }
}

TCompInfo* TModelInfo::FindCompInfo(const QString& name) const {
  // A local name hides a global name that has the same spelling.
  if (TCompInfo* local = fLocals.Find(name)) return local;
  return fComponents.Find(name);
}

void TModelInfo::LookUp(const QString& nameIn, bool fullLookUp, QString& nameOut, TLookUpType& foundType,
                        int& numArgs, int& numFlags) const {
  nameOut = nameIn;
  numArgs = 0;
  numFlags = 0;
  // This preset is the result for an unknown name, and also for a record whose kind is tpNone,
  // because that case leaves it unchanged.
  foundType = fullLookUp ? lookupNone : lookupBlank;
  const TCompInfo* info = FindCompInfo(nameIn);
  if (!info) return;
  // Without a full lookup nameOut stays the text as written.
  if (fullLookUp) nameOut = info->TransName;
  switch (info->CompType) {
    case tpStateVar:
    case tpAuxVar:
    case tpPseudo:
    case tpConPar:
    case tpTabular:
    case tpSpecStat:
      foundType = lookupVar;
      numArgs = info->NumArgs;
      break;
    case tpAuxFunc:
    case tpIntFunc:
      foundType = lookupFunc;
      numArgs = info->NumArgs;
      break;
    // Arguments, indices and families leave numArgs at 0.
    case tpArgument:
      foundType = lookupVar;
      break;
    case tpIndex:
    case tpFamily:
      foundType = lookupIndex;
      break;
    case tpNone:
      break;
  }
}
