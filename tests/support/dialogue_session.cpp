/*
 * Runs an interactive program on a thread of its own against an in-memory console and lets a test
 * type to it and read its screen. Control alternates: the program runs until its console asks for
 * input, then blocks in WaitForInput until Type or CloseInput releases it. Settle is the meeting
 * point, returning once the program is waiting or finished. The screen readers settle first and
 * then feed the new output to a terminal emulator. The flags and the typed bytes are shared under
 * one mutex, while the output is read without it, relying on the program being blocked or done.
 */
#include "support/dialogue_session.h"

#include <sstream>
#include <utility>

namespace hwtest {

DialogueSession::DialogueSession(Program program, ConsoleKind kind)
    : console_(kind),
      terminal_(kind.window.columns > 0 ? kind.window.columns : 80,
                kind.window.rows > 0 ? kind.window.rows : 25) {
  // Installed before the thread starts, so the program's first wait for input already finds it.
  console_.OnWait([this] { return WaitForInput(); });
  thread_ = std::thread([this, program = std::move(program)] {
    std::optional<SessionEnd> end;
    try {
      program(console_);
      console_.Flush();
    } catch (const SessionEnd& session_end) {
      end = session_end;
    }
    // The end is stored under the same lock as the flag, so whoever sees finished_ set also sees
    // how the program ended.
    std::lock_guard<std::mutex> lock(mutex_);
    end_ = std::move(end);
    finished_ = true;
    changed_.notify_all();
  });
}

// Closing the input first releases a program blocked in WaitForInput, which would otherwise keep
// the join waiting forever.
DialogueSession::~DialogueSession() {
  CloseInput();
  thread_.join();
}

// Runs on the program's thread. Bytes typed before the input was closed are still delivered; false
// comes only when nothing is left and the input is closed.
bool DialogueSession::WaitForInput() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (typed_.empty() && !input_closed_) {
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(lock);
  }
  waiting_ = false;
  if (typed_.empty()) return false;
  for (std::string& burst : typed_) console_.Type(burst);
  typed_.clear();
  return true;
}

// False means the deadline passed with the program still running, so its output may still be
// growing.
bool DialogueSession::Settle(std::chrono::milliseconds deadline) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, deadline, [this] { return waiting_ || finished_; });
}

void DialogueSession::Type(std::string_view bytes) {
  if (!Settle()) ADD_FAILURE() << "typing while the program never waits for input";
  std::lock_guard<std::mutex> lock(mutex_);
  typed_.emplace_back(bytes);
  // Cleared here rather than left to the woken thread: otherwise a Settle right after Type could
  // see the old flag and read the screen from before the answer.
  waiting_ = false;
  changed_.notify_all();
}

void DialogueSession::CloseInput() {
  std::lock_guard<std::mutex> lock(mutex_);
  input_closed_ = true;
  // With the input closed WaitForInput no longer blocks, so from here Settle succeeds only once
  // the program has finished.
  waiting_ = false;
  changed_.notify_all();
}

void DialogueSession::Render() const {
  const std::string& output = console_.output();
  // Only the unseen tail is fed, as the terminal keeps its state: with 100 bytes rendered and 130
  // written, it gets the last 30.
  if (output.size() > rendered_) {
    terminal_.Feed(std::string_view(output).substr(rendered_));
    rendered_ = output.size();
  }
}

std::string DialogueSession::Row(int row) const {
  Settle();
  Render();
  return terminal_.Row(row);
}

std::string DialogueSession::Cell(int column, int row) const {
  Settle();
  Render();
  return terminal_.Cell(column, row);
}

int DialogueSession::ForegroundColour(int column, int row) const {
  Settle();
  Render();
  return terminal_.ForegroundColour(column, row);
}

Position DialogueSession::Cursor() const {
  Settle();
  Render();
  return terminal_.Cursor();
}

std::string DialogueSession::Dump() const {
  Settle();
  Render();
  return terminal_.Dump();
}

const std::string& DialogueSession::Output() const {
  Settle();
  return console_.output();
}

testing::AssertionResult DialogueSession::WaitUntil(const std::function<bool()>& done,
                                                    std::string_view what,
                                                    std::chrono::milliseconds deadline) {
  // No dump on this path, since the program is still running and may be writing the output.
  if (!Settle(deadline)) {
    return testing::AssertionFailure() << "waited for " << what << ", but the program did not "
                                       << "come to wait for input in " << deadline.count() << " ms";
  }
  // One check is enough: a settled program changes nothing until more is typed, so a false
  // condition fails at once instead of using up the deadline.
  if (done()) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "waited for " << what;
  if (std::optional<ExitStatus> status = WaitForExit()) {
    failure << ", but the program ended with " << status->ToString();
  } else {
    failure << ", but the program waits for input";
  }
  return failure << "\n" << Dump();
}

testing::AssertionResult DialogueSession::WaitForRow(int row, std::string_view text,
                                                     std::chrono::milliseconds deadline) {
  const std::string what = "row " + std::to_string(row) + " to read \"" + std::string(text) + "\"";
  return WaitUntil([&] { return Row(row) == text; }, what, deadline);
}

testing::AssertionResult DialogueSession::WaitForCursor(Position position,
                                                        std::chrono::milliseconds deadline) {
  std::ostringstream what;
  what << "the cursor at ";
  PrintTo(position, &what);
  return WaitUntil([&] { return Cursor() == position; }, what.str(), deadline);
}

testing::AssertionResult DialogueSession::WaitForText(std::string_view text,
                                                      std::chrono::milliseconds deadline) {
  auto shown = [&] {
    for (int row = 1; row <= rows(); ++row) {
      if (Row(row).find(text) != std::string::npos) return true;
    }
    return false;
  };
  return WaitUntil(shown, "a row containing \"" + std::string(text) + "\"", deadline);
}

testing::AssertionResult DialogueSession::WaitForScreen(const std::vector<std::string>& rows,
                                                        Position cursor,
                                                        std::chrono::milliseconds deadline) {
  auto shown = [&] {
    for (int row = 1; row <= this->rows(); ++row) {
      const std::size_t index = static_cast<std::size_t>(row - 1);
      // Rows past the end of the expected ones must be blank: 17 rows given for a 25-row window
      // leave rows 18 to 25 empty.
      if (Row(row) != (index < rows.size() ? rows[index] : "")) return false;
    }
    return Cursor() == cursor;
  };
  std::ostringstream what;
  what << "the screen\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    what << (i < 9 ? " " : "") << i + 1 << "|" << rows[i] << "\n";
  }
  what << "with the cursor at ";
  PrintTo(cursor, &what);
  return WaitUntil(shown, what.str(), deadline);
}

// Gives nullopt when the program is waiting for input as well as when the deadline passes. A plain
// return counts as status 0.
std::optional<ExitStatus> DialogueSession::WaitForExit(std::chrono::milliseconds deadline) {
  Settle(deadline);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!finished_) return std::nullopt;
  return ExitStatus::Code(end_ ? end_->status : 0);
}

// Empty both while the program is unfinished and after it returned without throwing; WaitForExit
// tells the two apart.
std::optional<SessionEnd> DialogueSession::End() {
  Settle();
  std::lock_guard<std::mutex> lock(mutex_);
  return end_;
}

}  // namespace hwtest
