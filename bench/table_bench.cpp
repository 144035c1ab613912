// The table mode's throughput beside plink2 --hardy on the same loci: one million two-allele
// loci at n around 1,000, as a count table for us and as a PLINK fileset (.bed, and a .pgen
// made from it) for plink2, each program on one core and on all cores. Then the slowest loci
// of three to five alleles, one at a time. Usage: hw_table_bench PROGRAM [LOCI]
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "measured_command.h"
#include "table/plink_fileset.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kSamples = 1000;
constexpr int kRuns = 3;

// Genotype counts of random loci around equilibrium, a few percent of each sample missing.
std::vector<plink_fileset::Locus> RandomLoci(int64_t count) {
  std::mt19937_64 random(20261225);
  std::vector<plink_fileset::Locus> loci(static_cast<std::size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    plink_fileset::Locus& locus = loci[static_cast<std::size_t>(i)];
    locus.id = "rs" + std::to_string(i + 1);
    const int64_t n = kSamples - static_cast<int64_t>(random() % 51);
    const double p = 0.01 + 0.98 * static_cast<double>(random() >> 11) * 0x1p-53;
    std::binomial_distribution<int64_t> first(n, p * p);
    locus.first_homozygotes = first(random);
    std::binomial_distribution<int64_t> het(n - locus.first_homozygotes,
                                            2 * p * (1 - p) / (1 - p * p));
    locus.heterozygotes = het(random);
    locus.second_homozygotes = n - locus.first_homozygotes - locus.heterozygotes;
  }
  return loci;
}

bool WriteCountTable(const std::string& path, const std::vector<plink_fileset::Locus>& loci) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  std::fputs("locus\tA/A\tA/G\tG/G\n", file);
  for (const plink_fileset::Locus& locus : loci) {
    std::fprintf(file, "%s\t%lld\t%lld\t%lld\n", locus.id.c_str(),
                 static_cast<long long>(locus.first_homozygotes),
                 static_cast<long long>(locus.heterozygotes),
                 static_cast<long long>(locus.second_homozygotes));
  }
  return std::fclose(file) == 0;
}

// The wall-clock seconds of a command, or a negative number when it failed (status 1 is a
// table with skipped lines; this one has none).
double Timed(const std::vector<std::string>& command, const std::string& output, bool one_core) {
  return MeasureCommand(command, output, one_core).seconds;
}

// The best of kRuns runs.
double Best(const std::vector<std::string>& command, const std::string& output, bool one_core) {
  double best = 1e300;
  for (int run = 0; run < kRuns; ++run) {
    const double seconds = Timed(command, output, one_core);
    if (seconds < 0) return -1;
    best = std::min(best, seconds);
  }
  return best;
}

std::string Seconds(double seconds) {
  if (seconds < 0) return "failed";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", seconds);
  return text;
}

bool Plink2Present() { return std::system("plink2 --version >/dev/null 2>&1") == 0; }

std::vector<std::string> Column(const std::string& path, const std::string& name) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  std::vector<std::string> header;
  std::stringstream fields(line);
  for (std::string field; std::getline(fields, field, '\t');) header.push_back(field);
  const auto at = std::find(header.begin(), header.end(), name) - header.begin();
  std::vector<std::string> column;
  while (std::getline(file, line)) {
    std::stringstream row(line);
    std::string field;
    for (int i = 0; i <= at && std::getline(row, field, '\t'); ++i) {
    }
    column.push_back(field);
  }
  return column;
}

// Loci of three to five alleles that take the longest: an enumeration within the table mode's
// budget, three alleles whose walk by rows would pass it, random tables just beyond it and at the
// largest populations, autosomal and X-linked; and two X-linked alleles far out in the tails at the
// largest sizes, which take random tables.
void ManyAlleleLoci(const std::string& program, const std::string& directory) {
  struct Hard {
    const char* name;
    std::string table;
  };
  const Hard hard[] = {
      {"3 alleles, n = 1800, enumerated",
       "AA AB AC BB BC CC\n"
       "200 400 400 200 400 200\n"},
      {"3 alleles, n = 2000, p ~ 1e-78, sampled",
       "AA AB AC BB BC CC\n"
       "237 244 279 381 391 468\n"},
      {"5 alleles, n = 25, sampled",
       "AA AB AC AD AE BB BC BD BE CC CD CE DD DE EE\n"
       "2 2 2 1 1 2 2 1 1 2 2 1 2 2 2\n"},
      {"5 alleles, n = 40, sampled",
       "AA AB AC AD AE BB BC BD BE CC CD CE DD DE EE\n"
       "3 3 3 2 2 3 3 2 2 3 3 2 3 3 3\n"},
      {"5 alleles, n = 2^31-1, sampled",
       "AA AB AC AD AE BB BC BD BE CC CD CE DD DE EE\n"
       "85899346 171798692 171798692 171798692 171798692 85899346 171798692 171798692 "
       "171798692 85899346 171798692 171798692 85899346 171798692 85899343\n"},
      {"X-linked, 5 alleles, n = 2^31-1, sampled",
       "A/- B/- C/- D/- E/- AA AB AC AD AE BB BC BD BE CC CD CE DD DE EE\n"
       "100000000 100000000 100000000 100000000 100000000 40000000 80000000 80000000 80000000 "
       "80000000 40000000 80000000 80000000 80000000 40000000 80000000 80000000 40000000 "
       "80000000 687483647\n"},
      {"X-linked, 2 alleles, 1.5 billion, far out",
       "A/- B/- AA AB BB\n"
       "400000000 400000000 1 700000000 1\n"},
  };
  std::printf("\nThe slowest loci, one locus a run, one core:\n");
  for (const Hard& locus : hard) {
    const std::string input = directory + "/hard.tsv";
    std::ofstream(input) << locus.table;
    const double seconds =
        Best({program, "--table", input}, directory + "/hard.out", /*one_core=*/true);
    std::printf("  %-44s %s\n", locus.name, Seconds(seconds).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hw_table_bench PROGRAM [LOCI]\n");
    return 2;
  }
  const std::string program = argv[1];
  const int64_t count = argc > 2 ? std::max<int64_t>(1, std::atoll(argv[2])) : 1000000;
  const char* tmp = std::getenv("TMPDIR");
  std::string directory =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/hw-table-bench-XXXXXX";
  if (mkdtemp(directory.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string table = directory + "/loci.tsv";
  const std::string prefix = directory + "/loci";
  const std::vector<plink_fileset::Locus> loci = RandomLoci(count);
  if (!WriteCountTable(table, loci) || !plink_fileset::Write(prefix, 0, kSamples, loci)) {
    std::fprintf(stderr, "hw_table_bench: cannot write the loci in %s\n", directory.c_str());
    return 1;
  }
  const bool plink = Plink2Present();
  if (plink) {
    const std::string make_pgen =
        "plink2 --bfile '" + prefix + "' --make-pgen --out '" + prefix + "' >/dev/null 2>&1";
    if (std::system(make_pgen.c_str()) != 0) std::fprintf(stderr, "plink2 --make-pgen failed\n");
  }

  const std::string ours_out = directory + "/ours.tsv";
  const std::vector<std::string> ours = {program, "--table", table};
  const double ours_one = Best(ours, ours_out, true);
  const double ours_all = Best(ours, ours_out, false);
  std::printf("%lld two-allele loci, n %lld to %lld; wall-clock time, best of %d runs\n",
              static_cast<long long>(count), static_cast<long long>(kSamples - 50),
              static_cast<long long>(kSamples), kRuns);
  std::printf("  %-44s %12s %12s\n", "", "one core", "all cores");
  std::printf("  %-44s %12s %12s\n", "hardy-weinberg --table, count table",
              Seconds(ours_one).c_str(), Seconds(ours_all).c_str());
  if (!plink) {
    std::printf("  plink2 is not installed (apt-get install plink2): no figures beside ours\n");
  } else {
    for (const char* input : {"--bfile", "--pfile"}) {
      const std::string name =
          std::string("plink2 --hardy, ") + (std::string(input) == "--bfile" ? ".bed" : ".pgen");
      const std::vector<std::string> base = {"plink2",  input,   prefix,
                                             "--hardy", "--out", directory + "/plink"};
      std::vector<std::string> one = base;
      one.insert(one.end(), {"--threads", "1"});
      const double plink_one = Best(one, directory + "/plink.stdout", true);
      const double plink_all = Best(base, directory + "/plink.stdout", false);
      std::printf("  %-44s %12s %12s\n", name.c_str(), Seconds(plink_one).c_str(),
                  Seconds(plink_all).c_str());
    }
    // The same loci must give the same exact p-values.
    const std::vector<std::string> our_p = Column(ours_out, "p_exact");
    const std::vector<std::string> their_p = Column(directory + "/plink.hardy", "P");
    int64_t differ = 0;
    for (std::size_t i = 0; i < std::min(our_p.size(), their_p.size()); ++i) {
      const double a = std::strtod(our_p[i].c_str(), nullptr);
      const double b = std::strtod(their_p[i].c_str(), nullptr);
      if (std::abs(a - b) > 1e-5 * b + 1e-300) ++differ;
    }
    std::printf("  exact p of %zu loci compared with plink2's: %lld differ beyond its 6 digits\n",
                std::min(our_p.size(), their_p.size()), static_cast<long long>(differ));
  }
  ManyAlleleLoci(program, directory);
  // HW_TABLE_BENCH_KEEP keeps the loci and the outputs, for a profile of the same run.
  if (std::getenv("HW_TABLE_BENCH_KEEP") != nullptr) {
    std::printf("\nThe loci and the outputs are kept in %s\n", directory.c_str());
  } else {
    std::system(("rm -rf '" + directory + "'").c_str());
  }
  return 0;
}
