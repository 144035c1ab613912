// Numbers as the table mode writes them: whole numbers in full, reals with six significant
// digits in the shortest form of C's %.6g, correctly rounded from the binary value and so the
// same on every platform and in every locale. Appends to a string; allocates only to grow it.
#ifndef HW_TABLE_NUMBER_OUTPUT_H_
#define HW_TABLE_NUMBER_OUTPUT_H_

#include <cstdint>
#include <string>

void AppendWhole(std::string& out, int64_t value);

// %.6g of a finite `value`: "0.655664", "5.35496e-06", "24.16", "1", "0"; -0 is written "0".
void AppendReal(std::string& out, double value);

// The same written from `at` on, which has room for kRealRoom (or, whole, 24) characters;
// return the end. For rows built in a buffer of their own.
inline constexpr int kRealRoom = 32;
char* WriteReal(char* at, double value);
char* WriteWhole(char* at, int64_t value);

#endif  // HW_TABLE_NUMBER_OUTPUT_H_
