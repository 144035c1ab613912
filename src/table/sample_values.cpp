/*
 * Reads lines of sample and value into a vector that runs parallel to the caller's samples.
 * EachLine splits the text, counts its lines and hands each pair to a lambda, which looks the ID
 * up in an index and stores the value or returns a problem. The first problem ends the reading,
 * and ok is set only when there was none.
 */
#include "table/sample_values.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "text/escaped_text.h"

namespace {

// A carriage return counts as a blank, so that a line ended by CR LF does not carry the CR into
// its value.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

struct Pair {
  std::string_view id;
  std::string_view value;
  bool extra = false;  // more than two fields
};

Pair SplitPair(std::string_view line) {
  Pair pair;
  std::string_view fields[3];
  int count = 0;
  std::size_t at = 0;
  while (at < line.size() && count < 3) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) break;
    const std::size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    fields[count++] = line.substr(start, at - start);
  }
  pair.id = fields[0];
  pair.value = fields[1];
  pair.extra = count == 3;
  return pair;
}

// Calls read(line number, id, value) for each line that holds a sample; stops at the first
// problem that read returns (not empty) and returns it with its line number.
template <typename Read>
std::string EachLine(std::string_view text, Read read) {
  int64_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Passed-over lines count too, so the number in a message is the line's place in the text.
    ++number;
    const Pair pair = SplitPair(line);
    if (pair.id.empty() || pair.id.front() == '#') continue;
    std::string problem;
    // This check and the next come before read, so a first line with one field or three is a
    // problem even where a header would be passed over.
    if (pair.value.empty()) {
      problem = "the sample " + QuotedForm(pair.id) + " has no value";
    } else if (pair.extra) {
      problem = "more than two fields (a sample and its value)";
    } else {
      problem = read(number, pair.id, pair.value);
    }
    if (!problem.empty()) return std::to_string(number) + ": " + problem;
  }
  return "";
}

// The keys are views into `samples`, which must outlive the map. Of two samples with one name,
// emplace keeps the first.
std::unordered_map<std::string_view, int> IndexOf(const std::vector<std::string>& samples) {
  std::unordered_map<std::string_view, int> index;
  for (std::size_t i = 0; i < samples.size(); ++i) index.emplace(samples[i], static_cast<int>(i));
  return index;
}

// Only `text` is folded, and only its ASCII letters, so `word` must be in lower case.
bool SameLetters(std::string_view text, std::string_view word) {
  return text.size() == word.size() &&
         std::equal(text.begin(), text.end(), word.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

bool ParseSex(std::string_view text, SampleSex& sex) {
  if (text == "1" || SameLetters(text, "m") || SameLetters(text, "male")) {
    sex = SampleSex::kMale;
  } else if (text == "2" || SameLetters(text, "f") || SameLetters(text, "female")) {
    sex = SampleSex::kFemale;
  } else if (text == "0") {
    sex = SampleSex::kUnknown;
  } else {
    return false;
  }
  return true;
}

}  // namespace

SampleSexes ReadSampleSexes(std::string_view text, const std::vector<std::string>& samples) {
  SampleSexes result;
  result.sexes.assign(samples.size(), SampleSex::kUnknown);
  const auto index = IndexOf(samples);
  bool first = true;
  result.problem = EachLine(text, [&](int64_t, std::string_view id, std::string_view value) {
    const bool header = std::exchange(first, false);
    SampleSex sex = SampleSex::kUnknown;
    const bool known_value = ParseSex(value, sex);
    const auto found = index.find(id);
    // Only the first pair can be a header, told by an unknown ID or an unknown value: "IID SEX" is
    // passed over.
    if (header && (!known_value || found == index.end())) return std::string();
    if (found == index.end()) return "no sample " + QuotedForm(id) + " in the genotype file";
    if (!known_value) {
      return "the sex of " + QuotedForm(id) + " is " + QuotedForm(value) +
             ": write M or F (or 1 for male, 2 for female, 0 for unknown)";
    }
    result.sexes[static_cast<std::size_t>(found->second)] = sex;
    return std::string();
  });
  result.ok = result.problem.empty();
  return result;
}

SampleGroups ReadSampleGroups(std::string_view text, const std::vector<std::string>& samples) {
  SampleGroups result;
  result.groups.assign(samples.size(), -1);
  const auto index = IndexOf(samples);
  bool first = true;
  result.problem = EachLine(text, [&](int64_t, std::string_view id, std::string_view value) {
    const bool header = std::exchange(first, false);
    const auto found = index.find(id);
    // Any text can name a group, so only an unknown ID marks a header here.
    if (header && found == index.end()) return std::string();
    if (found == index.end()) return "no sample " + QuotedForm(id) + " in the genotype file";
    int& group = result.groups[static_cast<std::size_t>(found->second)];
    if (group >= 0) return "the sample " + QuotedForm(id) + " is named twice";
    const auto known = std::find(result.names.begin(), result.names.end(), value);
    // For a new name the search stops at end(), whose distance is the index that the append then
    // fills: with names A and B, C gets 2. The distance is taken first because the append may
    // invalidate `known`.
    group = static_cast<int>(known - result.names.begin());
    if (known == result.names.end()) result.names.emplace_back(value);
    return std::string();
  });
  result.left_out = std::count(result.groups.begin(), result.groups.end(), -1);
  result.ok = result.problem.empty();
  return result;
}
