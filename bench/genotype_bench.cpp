// The table mode on genotype files beside plink2 and vcftools doing the same job: a generated
// VCF.gz (BGZF) of 2,000 samples and 10^5 variants with a spectrum like a sequenced sample's
// (most variants rare, some of three alleles, a chrX part with haploid males) and its .bed made
// by plink2; each program on one core and on all cores, with its peak memory; as information,
// the same VCF with both ALTs of every three-allele site common; then the figures of every
// two-allele variant compared with plink2's. Usage: hw_genotype_bench PROGRAM [VARIANTS]
#include <fcntl.h>
#include <htslib/bgzf.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "measured_command.h"
#include "table/genotype_maker.h"

namespace {

using Clock = std::chrono::steady_clock;
// The default number of runs for Best, also quoted in the printed heading. The slow extras, the
// VCF with both ALTs common and vcftools, pass 1 instead.
constexpr int kRuns = 3;

using Measure = CommandMeasure;

Measure Timed(const std::vector<std::string>& command, const std::string& output, bool one_core) {
  return MeasureCommand(command, output, one_core);
}

// Time and memory are reduced separately: the shortest time and the highest peak may come from
// different runs. Runs of 1.4 s at 90 MB, 1.2 s at 95 MB and 1.3 s at 100 MB give 1.2 s and 100
// MB.
Measure Best(const std::vector<std::string>& command, const std::string& output, bool one_core,
             int runs = kRuns) {
  Measure best;
  for (int run = 0; run < runs; ++run) {
    const Measure measure = Timed(command, output, one_core);
    // A negative time marks a failed command. It ends the series at once and is returned as it
    // stands, so that Figure prints "failed" rather than the best of the runs that worked.
    if (measure.seconds < 0) return measure;
    // While best.seconds is still negative it holds no time, and whatever time comes in replaces
    // it.
    if (best.seconds < 0 || measure.seconds < best.seconds) best.seconds = measure.seconds;
    best.peak_mb = std::max(best.peak_mb, measure.peak_mb);
  }
  return best;
}

std::string Figure(const Measure& measure) {
  if (measure.seconds < 0) return "failed";
  char text[48];
  // Below a second (the .bed) the milliseconds show.
  std::snprintf(text, sizeof text, measure.seconds < 1 ? "%7.3f s %6.0f MB" : "%7.2f s %6.0f MB",
                measure.seconds, measure.peak_mb);
  return text;
}

// Two probes, either of which is enough: the second finds a program that is on the path but exits
// with an error when asked for its version.
bool Present(const char* command) {
  return std::system((std::string(command) + " --version >/dev/null 2>&1").c_str()) == 0 ||
         std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0;
}

// A table of tab-separated columns by name.
struct Table {
  // Header name to position within a row. Lookups go by name because our tables and plink2's order
  // and name their columns differently.
  std::map<std::string, std::size_t> columns;
  std::vector<std::vector<std::string>> rows;
  // An unknown column reads as empty text, which the strtod in Compare turns into 0.
  std::string Text(std::size_t row, const std::string& column) const {
    const auto found = columns.find(column);
    return found == columns.end() ? "" : rows[row][found->second];
  }
};

// The first line gives the column names and each later line one row. A file that is empty or
// cannot be opened gives a table without rows, so Compare then reports 0 compared instead of
// stopping the bench.
Table ReadTable(const std::string& path) {
  Table table;
  std::ifstream file(path);
  std::string line;
  // An empty field between two tabs is kept as an empty string, so the fields after it stay under
  // their own names.
  auto split = [](const std::string& text) {
    std::vector<std::string> fields;
    std::stringstream stream(text);
    for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
    return fields;
  };
  if (!std::getline(file, line)) return table;
  const std::vector<std::string> header = split(line);
  for (std::size_t i = 0; i < header.size(); ++i) table.columns[header[i]] = i;
  while (std::getline(file, line)) table.rows.push_back(split(line));
  return table;
}

// How many two-allele variants plink2 and we both tested, and how many differ beyond plink2's
// six digits in any of the columns compared.
void Compare(const Table& ours, const Table& plink,
             const std::vector<std::pair<std::string, std::string>>& columns, const char* what) {
  // Rows are joined by variant ID, not by position, since the two outputs need not hold the same
  // variants. Where an ID occurs twice in our table, the later row is the one found.
  std::map<std::string, std::size_t> by_id;
  for (std::size_t i = 0; i < ours.rows.size(); ++i) by_id[ours.Text(i, "ID")] = i;
  int64_t compared = 0;
  int64_t differ = 0;
  for (std::size_t j = 0; j < plink.rows.size(); ++j) {
    const auto found = by_id.find(plink.Text(j, "ID"));
    if (found == by_id.end()) continue;
    const std::size_t i = found->second;
    // A comma in ALT separates several alternative alleles, so this leaves out the variants of
    // three alleles.
    if (ours.Text(i, "ALT").find(',') != std::string::npos) continue;
    if (ours.Text(i, "status") != "tested") continue;
    ++compared;
    for (const auto& [mine, theirs] : columns) {
      const double a = std::strtod(ours.Text(i, mine).c_str(), nullptr);
      const double b = std::strtod(plink.Text(j, theirs).c_str(), nullptr);
      // Rounding to six significant digits moves a value by at most 5e-6 of itself, half of what
      // is allowed here. For b = 0.0123456 the limit is about 1.2e-7, so 0.01234564 agrees. The
      // tiny constant matters when b is 0: a value of ours up to 1e-300 still matches it.
      if (std::fabs(a - b) > 1e-5 * std::fabs(b) + 1e-300) {
        ++differ;
        // One differing column is enough: a variant counts once however many of its columns
        // differ.
        break;
      }
    }
  }
  std::printf("  %-52s %lld compared, %lld differ\n", what, static_cast<long long>(compared),
              static_cast<long long>(differ));
}

}  // namespace

// Makes the input files, times each program on them, then compares figures by reading the outputs
// that the timed runs left behind, so the timing has to come first. Differences and failed
// programs are only printed and the exit code stays 0; 2 means wrong usage and 1 that the inputs
// could not be made.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hw_genotype_bench PROGRAM [VARIANTS]\n");
    return 2;
  }
  const std::string program = argv[1];
  genotype_maker::Shape shape;
  // The count is held to at least 100. Text that is no number reads as 0 and so becomes 100 too.
  if (argc > 2) shape.variants = std::max<int64_t>(100, std::atoll(argv[2]));
  const char* tmp = std::getenv("TMPDIR");
  std::string directory =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/hw-genotype-bench-XXXXXX";
  // mkdtemp overwrites the six X's in the string itself, so every path below has to be built after
  // this call.
  if (mkdtemp(directory.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string vcf = directory + "/samples.vcf.gz";
  const std::string hard_vcf = directory + "/both-common.vcf.gz";
  const std::string sexes = directory + "/sexes.txt";
  // A prefix without a suffix, as plink2's --out and --bfile take it; our own program is given the
  // name with ".bed" added.
  const std::string bed = directory + "/samples";
  // Compresses at level 6 with 8 threads. This happens before any timing, so the threads do not
  // touch the measured figures.
  auto write_vcf = [](const genotype_maker::Shape& of, const std::string& path) {
    BGZF* out = bgzf_open(path.c_str(), "w6");
    if (out == nullptr) return false;
    bgzf_mt(out, 8, 256);
    genotype_maker::WriteVcf(of, [out](const std::string& text) {
      // The callback returns nothing to WriteVcf, so a failed write ends the whole process here.
      if (bgzf_write(out, text.data(), text.size()) < 0) std::exit(1);
    });
    // Closing writes out what is still buffered, so its result decides whether the file is
    // complete.
    return bgzf_close(out) == 0;
  };
  // The same shape but for the second ALT, which is why one sex file serves both VCFs.
  genotype_maker::Shape hard_shape = shape;
  hard_shape.second_alt = genotype_maker::SecondAlt::kBothCommon;
  if (!write_vcf(shape, vcf) || !write_vcf(hard_shape, hard_vcf)) return 1;
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // plink2 reads it.
  std::ofstream(sexes) << genotype_maker::SexFile(shape);
  const bool plink = Present("plink2");
  const bool vcftools = Present("vcftools");
  if (plink) {
    // The .bed takes two alleles a variant: those of three are left out of it.
    const std::string make_bed = "plink2 --vcf '" + vcf + "' --update-sex '" + sexes +
                                 "' --max-alleles 2 --make-bed --out '" + bed + "' >/dev/null 2>&1";
    if (std::system(make_bed.c_str()) != 0) std::fprintf(stderr, "plink2 --make-bed failed\n");
  }
  std::printf(
      "Genotype files: %lld samples (half male), %lld variants (%.0f%% on chrX, %.0f%% of "
      "three alleles, their second ALT as rare-skewed as the first); wall-clock time, best of "
      "%d runs, and peak memory\n",
      static_cast<long long>(shape.samples), static_cast<long long>(shape.variants),
      100 * shape.x_share, 100 * shape.three_allele_share, kRuns);
  std::printf("  %-44s %18s %18s\n", "", "one core", "all cores");
  auto line = [](const std::string& name, const Measure& one, const Measure& all) {
    std::printf("  %-44s %18s %18s\n", name.c_str(), Figure(one).c_str(), Figure(all).c_str());
  };
  const std::string ours_vcf_out = directory + "/ours-vcf.tsv";
  const std::vector<std::string> ours_vcf = {program, "--table", vcf, "--sex", sexes};
  // C++ leaves open which of the two Best calls runs first. Both write the same output file, and
  // the comparison further down reads whatever the last run left there.
  line("hardy-weinberg --table FILE.vcf.gz", Best(ours_vcf, ours_vcf_out, true),
       Best(ours_vcf, ours_vcf_out, false));
  if (plink) {
    const std::vector<std::string> base = {"plink2", "--vcf",   vcf,     "--update-sex",
                                           sexes,    "--hardy", "--out", directory + "/plink-vcf"};
    std::vector<std::string> one = base;
    // The one-core run also tells plink2 to use a single thread; the other run leaves the number
    // to plink2.
    one.insert(one.end(), {"--threads", "1"});
    line("plink2 --vcf FILE.vcf.gz --hardy", Best(one, directory + "/plink.stdout", true),
         Best(base, directory + "/plink.stdout", false));
  }
  // Information, not a target: both ALTs of every three-allele site about equally common, as
  // they seldom are in real data, where the exact test of three alleles is at its slowest.
  const std::string hard_out = directory + "/ours-hard.tsv";
  const std::vector<std::string> ours_hard = {program, "--table", hard_vcf, "--sex", sexes};
  line("  the same, both ALTs common (one run)", Best(ours_hard, hard_out, true, 1),
       Best(ours_hard, hard_out, false, 1));
  if (vcftools) {
    const std::vector<std::string> command = {"vcftools", "--gzvcf", vcf,
                                              "--hardy",  "--out",   directory + "/vcftools"};
    // vcftools has one thread: its all-cores column stays empty rather than read "failed".
    const Measure one = Best(command, directory + "/vcftools.stdout", true, 1);
    std::printf("  %-44s %18s %18s\n", "vcftools --gzvcf FILE.vcf.gz --hardy", Figure(one).c_str(),
                "(one thread)");
  }
  if (plink) {
    const std::string ours_bed_out = directory + "/ours-bed.tsv";
    // No --sex here: the sexes went into the fileset when --make-bed ran with --update-sex.
    const std::vector<std::string> ours_bed = {program, "--table", bed + ".bed"};
    line("hardy-weinberg --table FILE.bed", Best(ours_bed, ours_bed_out, true),
         Best(ours_bed, ours_bed_out, false));
    const std::vector<std::string> base = {"plink2",  "--bfile", bed,
                                           "--hardy", "--out",   directory + "/plink-bed"};
    std::vector<std::string> one = base;
    one.insert(one.end(), {"--threads", "1"});
    line("plink2 --bfile FILE --hardy", Best(one, directory + "/plink.stdout", true),
         Best(base, directory + "/plink.stdout", false));

    // The figures beside plink2's, from the VCF: p, then mid-p.
    const Table ours = ReadTable(ours_vcf_out);
    // An extra, untimed run for the mid-p values. It has its own --out prefix so that the .hardy
    // files of the timed run stay as they are.
    const std::string midp = "plink2 --vcf '" + vcf + "' --update-sex '" + sexes +
                             "' --hardy midp --out '" + directory + "/plink-midp' >/dev/null 2>&1";
    // If this run fails, only the mid-p comparisons are dropped.
    const bool have_midp = std::system(midp.c_str()) == 0;
    std::printf("\nAgreement with plink2 --vcf on the two-allele variants (its six digits):\n");
    Compare(ours, ReadTable(directory + "/plink-vcf.hardy"),
            {{"p_exact", "P"}, {"het_obs", "O(HET_A1)"}, {"het_exp", "E(HET_A1)"}},
            "exact p, Ho and He (.hardy)");
    if (have_midp)
      Compare(ours, ReadTable(directory + "/plink-midp.hardy"), {{"p_mid", "MIDP"}},
              "mid-p (.hardy midp)");
    // plink2 writes chrX to a file of its own, while our table holds all variants. The join by ID
    // picks the chrX rows out of it.
    Compare(ours, ReadTable(directory + "/plink-vcf.hardy.x"), {{"p_exact", "P"}},
            "chrX: the joint exact p of both sexes (.hardy.x)");
    if (have_midp) {
      Compare(ours, ReadTable(directory + "/plink-midp.hardy.x"), {{"p_mid", "MIDP"}},
              "chrX mid-p (ties counted differently: see below)");
    }
    const Table from_bed = ReadTable(directory + "/ours-bed.tsv");
    Compare(from_bed, ReadTable(directory + "/plink-bed.hardy"), {{"p_exact", "P"}},
            "from the .bed: exact p (.hardy)");
    Compare(from_bed, ReadTable(directory + "/plink-bed.hardy.x"), {{"p_exact", "P"}},
            "from the .bed: chrX exact p (.hardy.x)");
  } else {
    std::printf(
        "  plink2 is not installed (apt-get install plink2): no .bed and no figures "
        "beside ours\n");
  }
  // Being set is enough to keep the files, even with an empty value.
  if (std::getenv("HW_TABLE_BENCH_KEEP") != nullptr) {
    std::printf("\nThe files are kept in %s\n", directory.c_str());
  } else {
    std::system(("rm -rf '" + directory + "'").c_str());
  }
  return 0;
}
