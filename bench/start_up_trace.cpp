// Lists the objects whose code runs from exec to the first prompt, as the lines of
// src/driver/start_up_order.ld. Usage: start_up_trace MAP PROGRAM, MAP being the program's link
// map (hardy-weinberg.map beside the static program in its build folder). The program is
// stepped one instruction at a time, once on an input at its end and once on a
// pseudo-terminal up to Ctrl+C at its first prompt; every object that an executed instruction
// belongs to is printed once, in the order in which it first ran. Not run by `make bench`: it
// is for remaking the list after the start changes.
#include <pty.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

constexpr const char* kFirstPrompt = "Species name           ? ";
constexpr char kInterrupt = '\x03';  // Ctrl+C

[[noreturn]] void Die(const char* what) {
  std::perror(what);
  std::exit(1);
}

struct InputSection {
  uint64_t start = 0;
  uint64_t size = 0;
  std::string object;  // as the linker script names it: *libc.a:malloc.o, *main.cpp.o
};

// "dir/libc.a(malloc.o)" to "*libc.a:malloc.o", "dir/main.cpp.o" to "*main.cpp.o".
std::string ScriptPattern(const std::string& file) {
  const std::size_t open = file.find('(');
  const std::string path = file.substr(0, open);
  std::string pattern = "*" + path.substr(path.rfind('/') + 1);
  if (open != std::string::npos) pattern += ":" + file.substr(open + 1, file.size() - open - 2);
  return pattern;
}

// The input sections of the output sections whose names start with ".text". An input section
// line names the section, its address, its size and its file; a long section name stands alone
// on its line, the rest following on the next.
std::vector<InputSection> ReadMap(const char* path) {
  std::ifstream map(path);
  if (!map) Die(path);
  std::vector<InputSection> sections;
  bool in_text = false;
  bool pending_name = false;
  std::string line;
  while (std::getline(map, line)) {
    if (!line.empty() && line[0] != ' ') {
      in_text = line.rfind(".text", 0) == 0;
      continue;
    }
    if (!in_text) continue;
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    if (line.rfind(" .", 0) == 0) {  // a section name, alone or with its place
      if (words.size() == 1) {
        pending_name = true;
        continue;
      }
      words.erase(words.begin());
    } else if (!pending_name) {
      continue;
    }
    pending_name = false;
    if (words.size() != 3 || words[0].rfind("0x", 0) != 0 || words[1].rfind("0x", 0) != 0) {
      continue;
    }
    InputSection section;
    section.start = std::stoull(words[0], nullptr, 16);
    section.size = std::stoull(words[1], nullptr, 16);
    section.object = ScriptPattern(words[2]);
    if (section.size > 0) sections.push_back(section);
  }
  std::sort(sections.begin(), sections.end(),
            [](const InputSection& a, const InputSection& b) { return a.start < b.start; });
  return sections;
}

// Steps the stopped, traced child to its end, adding every instruction address not seen yet to
// `order`. A signal that stops the child is passed on to it.
void StepToEnd(pid_t pid, std::unordered_set<uint64_t>& seen, std::vector<uint64_t>& order) {
  int signal_to_pass = 0;
  for (;;) {
    user_regs_struct registers;
    if (ptrace(PTRACE_GETREGS, pid, nullptr, &registers) != 0) Die("ptrace");
    if (seen.insert(registers.rip).second) order.push_back(registers.rip);
    if (ptrace(PTRACE_SINGLESTEP, pid, nullptr,
               reinterpret_cast<void*>(static_cast<intptr_t>(signal_to_pass))) != 0) {
      Die("ptrace");
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) Die("waitpid");
    if (WIFEXITED(status) || WIFSIGNALED(status)) return;
    signal_to_pass = WIFSTOPPED(status) && WSTOPSIG(status) != SIGTRAP ? WSTOPSIG(status) : 0;
  }
}

[[noreturn]] void ExecTraced(const char* program) {
  ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
  execl(program, program, static_cast<char*>(nullptr));
  _exit(127);
}

void TraceOnClosedInput(const char* program, std::unordered_set<uint64_t>& seen,
                        std::vector<uint64_t>& order) {
  const pid_t pid = fork();
  if (pid < 0) Die("fork");
  if (pid == 0) {
    if (!freopen("/dev/null", "r", stdin) || !freopen("/dev/null", "w", stdout)) _exit(127);
    ExecTraced(program);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) Die("waitpid");
  StepToEnd(pid, seen, order);
}

void TraceOnPty(const char* program, std::unordered_set<uint64_t>& seen,
                std::vector<uint64_t>& order) {
  int master = -1;
  struct winsize size = {25, 80, 0, 0};
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) Die("forkpty");
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    ExecTraced(program);
  }
  // Reads the screen; once the first prompt is there, Ctrl+C ends the program.
  std::thread reader([master] {
    std::string screen;
    char bytes[4096];
    bool interrupted = false;
    for (ssize_t got; (got = read(master, bytes, sizeof bytes)) > 0;) {
      screen.append(bytes, static_cast<std::size_t>(got));
      if (!interrupted && screen.find(kFirstPrompt) != std::string::npos) {
        interrupted = write(master, &kInterrupt, 1) == 1;
      }
    }
  });
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) Die("waitpid");
  StepToEnd(pid, seen, order);
  reader.join();  // the screen ends when the program does
  close(master);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: start_up_trace MAP PROGRAM\n");
    return 2;
  }
  const std::vector<InputSection> sections = ReadMap(argv[1]);
  std::unordered_set<uint64_t> seen;
  std::vector<uint64_t> order;
  TraceOnClosedInput(argv[2], seen, order);
  TraceOnPty(argv[2], seen, order);

  std::unordered_set<std::string> printed;
  for (uint64_t address : order) {
    auto after =
        std::upper_bound(sections.begin(), sections.end(), address,
                         [](uint64_t a, const InputSection& section) { return a < section.start; });
    if (after == sections.begin()) continue;  // .init and the PLT
    const InputSection& section = *(after - 1);
    if (address >= section.start + section.size) continue;
    if (printed.insert(section.object).second) {
      std::printf("    %s(.text .text.*)\n", section.object.c_str());
    }
  }
  return 0;
}
