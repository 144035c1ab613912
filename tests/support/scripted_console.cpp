/*
 * Serves scripted bursts one byte at a time, asks the wait callback for more when they run out,
 * and otherwise throws SessionEnd, which RunScripted() catches and returns beside the output
 * written until then.
 */
#include "support/scripted_console.h"

namespace hwtest {

int ScriptedConsole::ReadByte(int timeout_ms) {
  for (;;) {
    if (next_ < current_.size()) return static_cast<unsigned char>(current_[next_++]);
    // The burst is over: nothing more comes within any delay.
    if (timeout_ms >= 0) return -1;
    if (!bursts_.empty()) {
      // An empty burst yields no byte: the loop goes round again and takes the next one.
      current_ = std::move(bursts_.front());
      bursts_.pop_front();
      next_ = 0;
      continue;
    }
    if (!wait_ || !wait_()) throw SessionEnd{"end of input", 1};
  }
}

void ScriptedConsole::Write(std::string_view bytes) {
  if (fail_writes_) throw SessionEnd{"cannot write to the output: No space left on device", 1};
  output_.append(bytes);
}

ScriptedRun RunScripted(const std::function<void(Console&)>& program, std::string_view input,
                        ConsoleKind kind) {
  ScriptedConsole console(kind);
  console.Type(input);
  ScriptedRun run;
  try {
    program(console);
  } catch (const SessionEnd& end) {
    run.end = end;
  }
  run.out = console.output();
  return run;
}

}  // namespace hwtest
