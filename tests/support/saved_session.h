// Reading back a session saved with --save: the dialogue apart from the header and separator
// lines, the headers, and the screen numbers that the separators carry, so that a test can hold
// the dialogue against the transcript of a piped run of the same answers.
#ifndef HW_TESTS_SUPPORT_SAVED_SESSION_H_
#define HW_TESTS_SUPPORT_SAVED_SESSION_H_

#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace hwtest {

struct SavedSession {
  std::string dialogue;              // every line but the headers and separators, line ends kept
  std::vector<std::string> headers;  // the line that opens each session, in order
  std::vector<int> screens;          // the number of each separator, in order
};

// A separator is a whole line of 79 characters: "======== hardy-weinberg, screen 1 ====..." at
// the start of a session, "-------- screen N ----..." above each later screen.
// A header reads "Saved by hardy-weinberg 1.0 on 2027-01-03 09:15 +0100, options: ...".
inline SavedSession SplitSaved(std::string_view saved) {
  static const std::regex separator(
      "(======== hardy-weinberg, screen (1) =+)|(-------- screen ([0-9]+) -+)");
  static const std::regex header(
      "Saved by hardy-weinberg [0-9.]+ on [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2} "
      "[+-][0-9]{4}, options:.*");
  SavedSession session;
  while (!saved.empty()) {
    const std::size_t end = saved.find('\n');
    const std::string_view line = saved.substr(0, end);
    std::match_results<std::string_view::const_iterator> match;
    if (end != std::string_view::npos && line.size() == 79 &&
        std::regex_match(line.begin(), line.end(), match, separator)) {
      session.screens.push_back(std::stoi(match[2].matched ? match[2].str() : match[4].str()));
    } else if (end != std::string_view::npos &&
               std::regex_match(line.begin(), line.end(), header)) {
      session.headers.emplace_back(line);
    } else {
      session.dialogue += saved.substr(0, end == std::string_view::npos ? saved.size() : end + 1);
    }
    saved.remove_prefix(end == std::string_view::npos ? saved.size() : end + 1);
  }
  return session;
}

// 1, 2, ... `count`: the separators of one session of `count` screens.
inline std::vector<int> ScreensUpTo(int count) {
  std::vector<int> numbers;
  for (int number = 1; number <= count; ++number) numbers.push_back(number);
  return numbers;
}

}  // namespace hwtest

#endif  // HW_TESTS_SUPPORT_SAVED_SESSION_H_
