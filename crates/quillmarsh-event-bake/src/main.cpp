// The self-check executable. Its entry hands the static check table to the runner and does nothing
// else: the runner reads the command line, selects, runs and reports the checks, and sets the exit
// status.
#include "check/checks.hpp"
#include "check/gtest_runner.hpp"

int main(int argc, char** argv) {
  return quillmarsh_event_bake::check::run_check_table(quillmarsh_event_bake::check_table(), argc,
                                                       argv);
}
