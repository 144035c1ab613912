// The files that give the samples of a genotype file a value each: their sex (--sex) or their
// group (--groups). One sample a line, its ID then the value, separated by tabs or blanks;
// lines that begin with '#', blank lines and a first line whose value is no value (a header)
// are passed over. Pure: the text in, the values or the line that is wrong out.
#ifndef HW_TABLE_SAMPLE_VALUES_H_
#define HW_TABLE_SAMPLE_VALUES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/genotype_calls.h"

struct SampleSexes {
  bool ok = false;
  std::vector<SampleSex> sexes;  // by the samples' order; kUnknown for a sample the file leaves out
  std::string problem;           // "LINE: what is wrong", when not ok
};

// `text` gives each sample M, F, male, female, 1 or 2 (any case), or 0 for unknown.
SampleSexes ReadSampleSexes(std::string_view text, const std::vector<std::string>& samples);

struct SampleGroups {
  bool ok = false;
  std::vector<std::string> names;  // in the order the file first names them
  std::vector<int> groups;         // by the samples' order: an index of `names`, or -1
  int64_t left_out = 0;            // samples that the file does not name
  std::string problem;
};

SampleGroups ReadSampleGroups(std::string_view text, const std::vector<std::string>& samples);

#endif  // HW_TABLE_SAMPLE_VALUES_H_
