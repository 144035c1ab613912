// How the program's pictures in the terminal draw their curves and bars, one choice for every
// picture of a session: braille patterns, or ASCII where the terminal cannot show them (the
// console's Utf8Enabled).
#ifndef HW_REPORT_CHART_STYLE_H_
#define HW_REPORT_CHART_STYLE_H_

enum class ChartStyle {
  kBraille,  // braille patterns (U+2800..U+28FF), one cell wide everywhere
  kAscii,    // printable ASCII that follows the same strokes
};

#endif  // HW_REPORT_CHART_STYLE_H_
