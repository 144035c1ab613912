// Random genotype files for the table mode's tests and benchmark: a VCF of variants with a
// spectrum like that of a sequenced sample (most variants rare, a few with three alleles whose
// second ALT is as rare-skewed as the first, a part on chrX with haploid males), each sample's
// call drawn from the equilibrium of the variant's frequencies, some missing; and a sex file
// for it. Deterministic for a seed.
#ifndef HW_TESTS_TABLE_GENOTYPE_MAKER_H_
#define HW_TESTS_TABLE_GENOTYPE_MAKER_H_

#include <cstdint>
#include <cstdio>
#include <string>

namespace genotype_maker {

// How the second ALT of a three-allele site is drawn. In sequenced samples it is nearly always
// rare: kFromSpectrum draws it from the same rare-skewed spectrum as the first ALT, on its own,
// so that some sites still have both common. kBothCommon splits one minor frequency 0.6 : 0.4
// between the two, so that both are about as common: the slowest case for the exact test of
// three alleles, rare in real data.
enum class SecondAlt { kFromSpectrum, kBothCommon };

struct Shape {
  int64_t samples = 2000;  // the first half male
  int64_t variants = 100'000;
  double x_share = 0.05;  // the last variants are on chrX, outside its regions shared with Y
  double three_allele_share = 0.03;
  SecondAlt second_alt = SecondAlt::kFromSpectrum;
  double missing = 0.01;  // the share of calls missing
  uint64_t seed = 20270103;
};

// splitmix64: fast, and the same numbers on every platform.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1p-53; }

 private:
  uint64_t state_;
};

// Writes the VCF through `write(text)`, a line at a time.
template <typename Write>
void WriteVcf(const Shape& shape, Write write) {
  std::string line =
      "##fileformat=VCFv4.2\n##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n";
  for (int c = 1; c <= 22; ++c) line += "##contig=<ID=" + std::to_string(c) + ">\n";
  line += "##contig=<ID=X>\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
  for (int64_t i = 0; i < shape.samples; ++i) line += "\ts" + std::to_string(i);
  line += "\n";
  write(line);
  Random random(shape.seed);
  const int64_t autosomal =
      shape.variants - static_cast<int64_t>(static_cast<double>(shape.variants) * shape.x_share);
  const int64_t per_chromosome = (autosomal + 21) / 22;
  for (int64_t v = 0; v < shape.variants; ++v) {
    const bool x = v >= autosomal;
    const int64_t chromosome = x ? 23 : 1 + v / per_chromosome;
    const int64_t position =
        x ? 3'000'000 + (v - autosomal) * 1000 : 10'000 + (v % per_chromosome) * 1000;
    // Most variants rare: the minor allele's frequency is 0.5 u^4.
    auto spectrum = [&random]() {
      const double u = random.Uniform();
      return 0.5 * u * u * u * u;
    };
    const double minor = spectrum();
    const bool three = random.Uniform() < shape.three_allele_share;
    double p1 = minor;
    double p2 = 0;
    if (three && shape.second_alt == SecondAlt::kFromSpectrum) {
      p2 = spectrum();  // p1 + p2 stays at most 1
    } else if (three) {
      p1 = minor * 0.6;
      p2 = minor * 0.4;
    }
    line.clear();
    line += x ? "X" : std::to_string(chromosome);
    line += "\t" + std::to_string(position) + "\tv" + std::to_string(v + 1) + "\tA\t";
    line += three ? "C,G" : "C";
    line += "\t.\tPASS\t.\tGT";
    auto allele = [&]() {
      const double w = random.Uniform();
      return w < p1 ? '1' : w < p1 + p2 ? '2' : '0';
    };
    for (int64_t s = 0; s < shape.samples; ++s) {
      line += '\t';
      const bool male = s < shape.samples / 2;
      if (random.Uniform() < shape.missing) {
        line += x && male ? "." : "./.";
      } else if (x && male) {
        line += allele();
      } else {
        const char first = allele();
        const char second = allele();
        line += first;
        line += '/';
        line += second;
      }
    }
    line += '\n';
    write(line);
  }
}

// The samples' sexes, one line each after a header: "#IID SEX", 1 for male, 2 for female.
inline std::string SexFile(const Shape& shape) {
  std::string text = "#IID\tSEX\n";
  for (int64_t s = 0; s < shape.samples; ++s) {
    text += "s" + std::to_string(s) + (s < shape.samples / 2 ? "\t1\n" : "\t2\n");
  }
  return text;
}

}  // namespace genotype_maker

#endif  // HW_TESTS_TABLE_GENOTYPE_MAKER_H_
