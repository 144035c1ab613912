// The move of a row's fields into plink2's order: the same fields, each once, in the order's
// places, for rows of a few fields and of more than fit on the stack.
#include "table/plink_columns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A header of `count` columns c0 .. c(count-1) with ID and p_exact among them, then the
// adjustments; the row's fields are f0 .. f(count-1).
std::string Joined(const char* stem, int count, int id_at, int p_at) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += '\t';
    text += i == id_at  ? std::string(stem[0] == 'c' ? "ID" : "the-id")
            : i == p_at ? std::string(stem[0] == 'c' ? "p_exact" : "0.5")
                        : stem + std::to_string(i);
  }
  return text;
}

TEST(PlinkColumnsTest, MovesTheSharedFieldsFirstAndKeepsTheRest) {
  for (const int count : {3, 30, 64, 65, 200}) {
    const int id_at = count / 2;
    const int p_at = count - 1;
    const std::string header = Joined("c", count, id_at, p_at) + "\tq_bh\tbonferroni\n";
    const ColumnOrder order = PlinkColumnOrder("CHROM\t" + header);
    std::string out = "kept:";
    AppendReordered(out, "chrom\t" + Joined("f", count, id_at, p_at), order);
    // #CHROM, ID and P first, then every other field in its own order.
    std::string expected = "kept:chrom\tthe-id\t0.5";
    for (int i = 0; i < count; ++i) {
      if (i != id_at && i != p_at) expected += "\tf" + std::to_string(i);
    }
    EXPECT_EQ(out, expected) << count;
    EXPECT_EQ(order.header.substr(0, order.header.find("\tc")), "#CHROM\tID\tP") << count;
  }
}

TEST(PlinkColumnsTest, LeavesTheFieldsOfAShortRowEmpty) {
  const ColumnOrder order = PlinkColumnOrder("CHROM\ta\tb\tID\tq_bh\tbonferroni\n");
  std::string out;
  AppendReordered(out, "1\t\tx", order);
  EXPECT_EQ(out, "1\t\t\tx");
}

}  // namespace
