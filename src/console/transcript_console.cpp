#include "console/transcript_console.h"

#include <cerrno>
#include <chrono>
#include <utility>

#include "console/save_file.h"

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
                                     std::function<void(int)> on_unsaved, std::string header)
    : shown_(shown),
      fd_(fd),
      on_unsaved_(std::move(on_unsaved)),
      header_(std::move(header)),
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
  if (screens_ == 0 && !header_.empty()) {
    Transcribe(header_);
    Transcribe("\n");
  }
  Transcribe(SeparatorLine(++screens_));
  Transcribe("\n");
}

void TranscriptConsole::Flush() {
  shown_.Flush();
  WriteTranscript();
}

void TranscriptConsole::Transcribe(std::string_view bytes) {
  if (bytes.empty()) return;
  // Once a part is left out, nothing after it is kept: the file holds the session up to a
  // point, never one with a gap.
  if (failure_ != 0 || left_out_ > 0 || pending_.size() + bytes.size() > kMostUnwritten) {
    left_out_ += bytes.size();
    return;
  }
  pending_.append(bytes);
  at_line_start_ = bytes.back() == '\n';
}

void TranscriptConsole::WriteTranscript() {
  if (pending_.empty() || failure_ != 0) return;
  const WriteTaken taken = WriteWithoutWaiting(fd_, pending_);
  pending_.erase(0, taken.bytes);
  if (taken.error != 0 && taken.error != EAGAIN) {
    failure_ = taken.error;
    left_out_ += pending_.size();
    pending_.clear();
    Tell(failure_);
    return;
  }
  Tell(unsaved() > 0 ? EAGAIN : 0);
}

void TranscriptConsole::Finish(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  WriteTranscript();
  while (failure_ == 0 && !pending_.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !WaitToWrite(fd_, static_cast<int>(left.count()))) break;
    WriteTranscript();
  }
}

void TranscriptConsole::Tell(int state) {
  if (state == told_) return;
  told_ = state;
  if (on_unsaved_) on_unsaved_(state);
}
