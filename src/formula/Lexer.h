// Formula lexer. Splits a formula text into tokens; the model uses it on its own to list the
// names a formula mentions, the parser drives it token by token.
#pragma once

#include <QString>
#include <QStringList>

// Appends the text of every identifier token of the formula, in order of occurrence, duplicates
// included. Nothing is parsed, so a formula with syntax errors still yields its identifiers.
void AppendIdentifiers(const QString& formula, QStringList& names);
