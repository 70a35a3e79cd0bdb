// The curves of a graph window are QCPGraph over time, which is fast for long series because its
// points are sorted by x, and QCPCurve against another output (a phase plot), whose points must
// stay in the order of time: sorted by x they would be joined in the wrong order. These helpers
// treat both kinds alike.
#pragma once

#include <QVector>

class QCPAbstractPlottable;
class QCPAxis;
class QCPScatterStyle;

// A new curve on the chart of keyAxis against valueAxis; inTimeOrder makes a QCPCurve.
QCPAbstractPlottable* AddCurve(QCPAxis* keyAxis, QCPAxis* valueAxis, bool inTimeOrder);
// Replaces the curve's points; a QCPCurve keeps them in the order given.
void SetCurvePoints(QCPAbstractPlottable& curve, const QVector<double>& xs, const QVector<double>& ys);
// Markers only, without a line.
bool DrawnAsPoints(const QCPAbstractPlottable& curve);
void DrawAsPoints(QCPAbstractPlottable& curve, const QCPScatterStyle& style);
QCPScatterStyle CurveScatterStyle(const QCPAbstractPlottable& curve);
void SetCurveScatterStyle(QCPAbstractPlottable& curve, const QCPScatterStyle& style);
