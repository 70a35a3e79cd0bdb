/*
 * Draws a line chart of series against time as SVG text and writes it to a file in one piece. The
 * time values set the x range and every series value sets the y range, with non-finite numbers
 * ignored. Both ranges are settled so they can be drawn, and only y is then widened to whole tick
 * steps. Points are mapped into a fixed 800×480 frame. Grid lines with labels, one polyline per
 * series and a legend on the right are then appended in that order.
 */
#include "SvgPlot.h"

#include "util/Utilities.h"
#include "util/WholeFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The plot area is 800−70−170 = 560 wide and 480−40−50 = 390 high; the wide right margin holds the
// legend.
constexpr double Width = 800, Height = 480, Left = 70, Right = 170, Top = 40, Bottom = 50;
// A seventh series takes the first colour again.
const char* const Colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b"};

struct TRange {
  // The range starts inverted, so the first finite value sets both ends, and Min > Max means no
  // finite value was seen.
  double Min = std::numeric_limits<double>::infinity();
  double Max = -std::numeric_limits<double>::infinity();
  void Add(double v) {
    if (!std::isfinite(v)) return;
    Min = std::min(Min, v);
    Max = std::max(Max, v);
  }
  // A range that can be drawn: empty becomes 0..1, a single value gets some room around it.
  void Settle() {
    if (Min > Max) Min = 0, Max = 1;
    if (Min == Max) {
      // For example, a flat 50 becomes 45..55, a flat -20 becomes -22..-18, and a flat 0 becomes
      // -1..1.
      const double room = Min == 0 ? 1 : std::abs(Min) * 0.1;
      Min -= room, Max += room;
    }
  }
};

// A round step giving about five ticks over the range.
double TickStep(const TRange& range) {
  // For example, 0..37 gives raw 7.4 and magnitude 1; 7.4 exceeds 5, so the step is 10. 0..0.9
  // gives raw 0.18 and magnitude 0.1, so the step is 0.2. This needs Max > Min, which Settle
  // ensures.
  const double raw = (range.Max - range.Min) / 5;
  const double magnitude = std::pow(10, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (raw <= m * magnitude) return m * magnitude;
  return 10 * magnitude;
}

// Widens the range to whole steps, so that the axes begin and end at a tick.
void RoundOut(TRange& range) {
  const double step = TickStep(range);
  // The 1e-9 allowance keeps a bound that sits on a multiple, up to rounding, from being pushed a
  // whole step out; 0..37 becomes 0..40.
  range.Min = std::floor(range.Min / step + 1e-9) * step;
  range.Max = std::ceil(range.Max / step - 1e-9) * step;
}

std::vector<double> Ticks(const TRange& range) {
  const double step = TickStep(range);
  std::vector<double> ticks;
  // Ticks start at the first multiple of the step at or above Min. A tick that is zero up to
  // rounding is stored as exactly 0, so its label reads 0 and not a tiny power of ten.
  for (double t = std::ceil(range.Min / step - 1e-9) * step; t <= range.Max + step * 1e-9; t += step)
    ticks.push_back(std::abs(t) < step * 1e-9 ? 0 : t);
  return ticks;
}

QString Num(double v) { return QString::number(v, 'g', 6); }

}  // namespace

QString WriteSvgPlot(const QString& fileName, const QString& title, const QString& timeLabel,
                     const std::vector<double>& times, const std::vector<TPlotSeries>& series) {
  TRange x, y;
  for (double t : times) x.Add(t);
  for (const TPlotSeries& s : series)
    for (double v : s.Values) y.Add(v);
  x.Settle();
  y.Settle();
  RoundOut(y);
  const double plotW = Width - Left - Right, plotH = Height - Top - Bottom;
  auto px = [&](double t) { return Left + (t - x.Min) / (x.Max - x.Min) * plotW; };
  // SVG y grows downwards, so the scaled value is subtracted from the plot's bottom edge.
  auto py = [&](double v) { return Top + plotH - (v - y.Min) / (y.Max - y.Min) * plotH; };

  QString svg;
  svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                        "font-family=\"sans-serif\" font-size=\"12\">\n").arg(Width).arg(Height);
  svg += QStringLiteral("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n");
  svg += QStringLiteral("<text x=\"%1\" y=\"24\" font-size=\"15\">%2</text>\n").arg(Left).arg(HtmlText(title));
  svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" stroke=\"#444\"/>\n")
             .arg(Left).arg(Top).arg(plotW).arg(plotH);
  for (double t : Ticks(x))
    svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\" stroke=\"#ddd\"/>"
                          "<text x=\"%1\" y=\"%4\" text-anchor=\"middle\">%5</text>\n")
               .arg(px(t)).arg(Top).arg(Top + plotH).arg(Top + plotH + 16).arg(Num(t));
  for (double v : Ticks(y))
    svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#ddd\"/>"
                          "<text x=\"%4\" y=\"%5\" text-anchor=\"end\">%6</text>\n")
               .arg(Left).arg(py(v)).arg(Left + plotW).arg(Left - 6).arg(py(v) + 4).arg(Num(v));
  svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>\n")
             .arg(Left + plotW / 2).arg(Height - 12).arg(HtmlText(timeLabel));

  for (size_t i = 0; i < series.size(); ++i) {
    const char* colour = Colours[i % std::size(Colours)];
    QString points;
    // Only indexes present in both times and the series are drawn; a non-finite point is left out,
    // and the line joins its neighbours directly.
    for (size_t k = 0; k < times.size() && k < series[i].Values.size(); ++k)
      if (std::isfinite(times[k]) && std::isfinite(series[i].Values[k]))
        points += Num(px(times[k])) + u',' + Num(py(series[i].Values[k])) + u' ';
    svg += QStringLiteral("<polyline fill=\"none\" stroke=\"%1\" stroke-width=\"1.5\" points=\"%2\"/>\n")
               .arg(QLatin1String(colour), points.trimmed());
    // Legend rows are 18 units apart, starting at Top + 14.
    const double legendY = Top + 14 + 18 * double(i);
    svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"%4\" stroke-width=\"3\"/>"
                          "<text x=\"%5\" y=\"%6\">%7</text>\n")
               .arg(Left + plotW + 12).arg(legendY).arg(Left + plotW + 32).arg(QLatin1String(colour))
               .arg(Left + plotW + 38).arg(legendY + 4).arg(HtmlText(series[i].Name));
  }
  svg += QStringLiteral("</svg>\n");

  const QString error = WriteWholeFile(fileName, svg.toUtf8());
  return error.isEmpty() ? QString() : QStringLiteral("Cannot write ") + fileName + QStringLiteral(": ") + error;
}
