// The program under test on a pseudo-terminal, and the dialogue steps of tests/support that
// drive it there as in-process tests drive the dialogue on a scripted console.
#ifndef HW_TESTS_E2E_DIALOGUE_HARNESS_H_
#define HW_TESTS_E2E_DIALOGUE_HARNESS_H_

#include "e2e/pty_harness.h"
#include "support/dialogue_script.h"

namespace e2e {

inline constexpr char kProgram[] = HW_PROGRAM_PATH;

using namespace hwtest;  // the dialogue's texts and steps

}  // namespace e2e

#endif  // HW_TESTS_E2E_DIALOGUE_HARNESS_H_
