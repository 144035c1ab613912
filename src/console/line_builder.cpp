// The builder holds printable ASCII only: a piece that needs the screen's care (a control
// character, a tab, whose stop depends on the cursor's column, a character of several bytes)
// goes through Write after the text before it, in its place in the line.
#include "console/line_builder.h"

#include <cassert>
#include <cstring>

#include "console/screen.h"
#include "console/text_display.h"

LineBuilder& LineBuilder::AppendBeyondCapacity(std::string_view ascii) {
  assert(IsAllPrintableAscii(ascii));
  Write();
  if (ascii.size() > kCapacity) {
    WriteAscii(ascii);
    return *this;
  }
  return Append(ascii);
}

LineBuilder& LineBuilder::WriteUserText(std::string_view text) {
  Write();
  ::Write(text);
  return *this;
}

void LineBuilder::Write() {
  if (length_ > 0) WriteAscii(std::string_view(text_, length_));
  length_ = 0;
}

void LineBuilder::WriteLine() {
  text_[length_++] = '\n';
  WriteAsciiLine(std::string_view(text_, length_));
  length_ = 0;
}
