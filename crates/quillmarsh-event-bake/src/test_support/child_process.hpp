// Test support: runs a program in a child process through the shell and collects what it prints,
// for the tests of the runner and of the check table's generator.
#ifndef QUILLMARSH_EVENT_BAKE_TEST_SUPPORT_CHILD_PROCESS_HPP_
#define QUILLMARSH_EVENT_BAKE_TEST_SUPPORT_CHILD_PROCESS_HPP_

#include <sys/wait.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>

namespace quillmarsh_event_bake::test_support {

struct RunResult {
  int exit_status = -1;  // -1 when the program could not be started or did not exit
  std::string output;    // standard output and standard error
};

// Runs `program` (quoted for the shell) with `args` (as the shell reads them).
inline RunResult run_program(const std::string& program, const std::string& args) {
  RunResult result;
  const std::string command = "'" + program + "' " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return result;
  }
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) {
    result.output.append(buf.data(), n);
  }
  const int status = pclose(pipe);
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace quillmarsh_event_bake::test_support

#endif  // QUILLMARSH_EVENT_BAKE_TEST_SUPPORT_CHILD_PROCESS_HPP_
