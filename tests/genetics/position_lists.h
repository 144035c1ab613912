// Position lists from plain vectors and back, so that test tables can be written as literals.
#ifndef HW_TESTS_GENETICS_POSITION_LISTS_H_
#define HW_TESTS_GENETICS_POSITION_LISTS_H_

#include <gtest/gtest.h>

#include <vector>

// A list whose positions 1..items.size() hold `items`; the others keep their initial value.
template <typename List>
List MakeList(const std::vector<typename List::value_type>& items) {
  List list;
  int position = 0;
  for (const auto& item : items) list[++position] = item;
  return list;
}

// Positions 1..count of `list`, for comparison with an expected vector.
template <typename List>
std::vector<typename List::value_type> Listed(const List& list, int count) {
  std::vector<typename List::value_type> listed;
  for (int position = 1; position <= count; ++position) listed.push_back(list[position]);
  return listed;
}

#endif  // HW_TESTS_GENETICS_POSITION_LISTS_H_
