// A fixed array whose positions run from 1 to N, as every list of the program is numbered.
// Position 0 does not exist: asking for it (or for one past N) stops a debug build at once,
// so no caller has to remember to subtract one.
#ifndef HW_GENETICS_POSITIONS_H_
#define HW_GENETICS_POSITIONS_H_

#include <array>
#include <cassert>

template <typename T, int N>
class Positions {
 public:
  using value_type = T;

  T& operator[](int position) {
    assert(position >= 1 && position <= N);
    return items_[static_cast<std::size_t>(position - 1)];
  }
  const T& operator[](int position) const {
    assert(position >= 1 && position <= N);
    return items_[static_cast<std::size_t>(position - 1)];
  }

  // Sets every position to `value`.
  void Fill(const T& value) { items_.fill(value); }

  bool operator==(const Positions&) const = default;

 private:
  std::array<T, N> items_{};
};

#endif  // HW_GENETICS_POSITIONS_H_
