// Whether a trait is inherited on an autosome or on the X chromosome: the one choice that every
// layer makes alike, from the genotype lists to the headings of the screens.
#ifndef HW_GENETICS_INHERITANCE_H_
#define HW_GENETICS_INHERITANCE_H_

enum class Inheritance { kAutosomal, kXLinked };

// The dialogue's one-character flag: only 'X' makes a trait X-linked.
constexpr Inheritance InheritanceOf(char linkage) {
  return linkage == 'X' ? Inheritance::kXLinked : Inheritance::kAutosomal;
}

#endif  // HW_GENETICS_INHERITANCE_H_
