// The shared parts of the emitters: line output and the breaking of long expressions.
#include "codegen/ModelToAny.h"

namespace {
constexpr int kLineWidth = 80;
}

void TModelToAny::Line(const QString& text) {
  Q_ASSERT(FLines && "the maker attaches an output before generating");
  FLines->append(text);
}

bool TModelToAny::IsWordCharacter(QChar c) const {
  const char16_t u = c.unicode();
  return u == u'+' || u == u'-' || u == u'.' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
         (u >= u'a' && u <= u'z');
}

void TModelToAny::XMultilineExpr(const QString& indent, const QString& tail, const QString& text) {
  QString rest = text;
  while (indent.size() + rest.size() + tail.size() > kLineWidth) {
    // d is the 1-based position of the last character of the first piece.
    int d = kLineWidth - int(indent.size()) - int(tail.size());
    auto at = [&rest](int position) { return rest[position - 1]; };
    while (d >= 1 && IsWordCharacter(at(d)) && IsWordCharacter(at(d + 1))) --d;
    if (d >= 1 && IsOperatorCharacter(at(d)) && IsOperatorCharacter(at(d + 1))) --d;
    if (d < 1) throw EGenerateError{QStringLiteral("Expression cannot be split into lines")};
    Line(indent + rest.left(d));
    rest.remove(0, d);
  }
  Line(indent + rest + tail);
}
