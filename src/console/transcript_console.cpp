#include "console/transcript_console.h"

#include <cerrno>
#include <utility>

#include "console/terminal.h"

namespace {

// Separators fill a row of an 80-column window without reaching its last cell, so that no
// terminal that shows the file wraps them.
constexpr std::size_t kSeparatorWidth = 79;

}  // namespace

std::string SeparatorLine(int number) {
  const bool first = number == 1;
  std::string line = first ? "======== hardy-weinberg, screen 1 "
                           : "-------- screen " + std::to_string(number) + " ";
  if (line.size() < kSeparatorWidth) line.append(kSeparatorWidth - line.size(), first ? '=' : '-');
  return line;
}

TranscriptConsole::TranscriptConsole(Console& shown, int fd, bool after_text,
                                     std::function<void(int)> on_failure)
    : shown_(shown),
      fd_(fd),
      on_failure_(std::move(on_failure)),
      at_line_start_(true),
      after_text_(after_text) {}

int TranscriptConsole::ReadByte(int timeout_ms) {
  WriteTranscript();
  return shown_.ReadByte(timeout_ms);
}

void TranscriptConsole::Write(std::string_view bytes) {
  shown_.Write(bytes);
  Transcribe(bytes);
}

void TranscriptConsole::ShowOnly(std::string_view bytes) { shown_.ShowOnly(bytes); }

void TranscriptConsole::TranscribeOnly(std::string_view bytes) {
  shown_.TranscribeOnly(bytes);
  Transcribe(bytes);
}

void TranscriptConsole::BeginScreen() {
  shown_.BeginScreen();
  // The separator stands on a line of its own, also when the earlier session ended within a
  // line (at a prompt, by Ctrl+C).
  if (after_text_) {
    Transcribe("\n");
    after_text_ = false;
  }
  if (!at_line_start_) Transcribe("\n");
  Transcribe(SeparatorLine(++screens_));
  Transcribe("\n");
}

void TranscriptConsole::Flush() {
  shown_.Flush();
  WriteTranscript();
}

void TranscriptConsole::Transcribe(std::string_view bytes) {
  if (failure_ != 0 || bytes.empty()) return;
  pending_.append(bytes);
  at_line_start_ = bytes.back() == '\n';
}

void TranscriptConsole::WriteTranscript() {
  if (pending_.empty()) return;
  const bool written = WriteUnbuffered(fd_, pending_);
  pending_.clear();
  if (written || failure_ != 0) return;
  failure_ = errno != 0 ? errno : EIO;
  if (on_failure_) on_failure_(failure_);
}
