// The whole program in the test process: the analyses main() runs, on whatever console a test
// gives them.
#ifndef HW_TESTS_DRIVER_WHOLE_PROGRAM_H_
#define HW_TESTS_DRIVER_WHOLE_PROGRAM_H_

#include "console/console.h"
#include "driver/analysis.h"
#include "driver/options.h"
#include "support/dialogue_session.h"

namespace hwtest {

// Analyses until one ends with ESC, with the test option when `test` is set.
inline DialogueSession::Program WholeProgram(bool test = false) {
  return [test](Console& console) {
    ProgramOptions options;
    options.test_equilibrium = test;
    RunProgram(console, options);
  };
}

}  // namespace hwtest

#endif  // HW_TESTS_DRIVER_WHOLE_PROGRAM_H_
