// Assertions shared by the tests of the text and HTML listings.
#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// True when the lines hold the expected ones in this order, others between them.
inline ::testing::AssertionResult InOrder(const QStringList& lines, const QStringList& expected) {
  qsizetype at = 0;
  for (const QString& line : expected) {
    at = lines.indexOf(line, at);
    if (at < 0) return ::testing::AssertionFailure() << "missing or out of order: " << line.toStdString();
    ++at;
  }
  return ::testing::AssertionSuccess();
}

// One label and value row of an HTML listing.
inline QString Row(const QString& label, const QString& value = {}) {
  return "<TR><TD WIDTH=110 VALIGN=TOP><A>" + label + "</A></TD><TD VALIGN=TOP><B>" + value + "</B></TD><TR>";
}
