/*
 * Runs a program as a child process and collects its exit code and both output streams through
 * temporary files. StartTool prepares arguments and environment and forks, the child redirects its
 * streams, applies its limits and executes the program, and WaitForTool reaps it, then reads and
 * deletes the files. RunTool does both in one call; calling them apart leaves room to watch or
 * signal the running child. Each started tool should be waited for exactly once, since the wait is
 * what frees the process entry and the files.
 */
#include "tests/tools/tool_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

// Atomic, so that threads starting tools at the same time get different file names.
std::atomic<int> RunCount{0};

// A file that was never created reads as empty text, and removing it is no error.
std::string ReadAndRemove(const std::string& path) {
  std::string text;
  {
    // The inner scope closes the stream before the file is removed.
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(path);
  return text;
}

// The '=' must follow straight after the name, so "DISPLAY" drops "DISPLAY=:0" but keeps
// "DISPLAY_MODE=1".
bool Unset(const char* entry, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=') return true;
  }
  return false;
}

// Between fork and exec only async-signal-safe calls; a failure ends the child with 127.
[[noreturn]] void StartChild(const std::vector<char*>& argv, const std::vector<char*>& envp, const ToolRun& run,
                             const char* outPath, const char* errPath) {
  // Reading standard input gives end of file at once, so a tool cannot hang waiting for the
  // terminal.
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open(errPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
  if (run.addressSpaceKib > 0) {
    const rlim_t bytes = static_cast<rlim_t>(run.addressSpaceKib) * 1024;
    // Soft and hard limit are set alike, so an unprivileged child cannot raise it again. It stays
    // in force across execve.
    const rlimit limit = {bytes, bytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
  }
  if (run.fileSizeKib > 0) {
    const rlim_t bytes = static_cast<rlim_t>(run.fileSizeKib) * 1024;
    const rlimit limit = {bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
  }
  // Ignored signals stay ignored across execve, unlike handlers. With SIGXFSZ ignored, a write
  // past the file size limit fails with an error instead of killing the tool.
  for (int signal : run.ignoredSignals) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(signal, &ignore, nullptr);
  }
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

}  // namespace

RunningTool StartTool(const std::string& program, const ToolRun& run) {
  const std::string base = (std::filesystem::temp_directory_path() /
                            ("brevandil-tool-run-" + std::to_string(getpid()) + "-" + std::to_string(RunCount++)))
                               .string();
  RunningTool running;
  running.outPath = base + ".out";
  running.errPath = base + ".err";
  // With a path of the caller's own, `outPath` is never created and the result's `out` stays
  // empty.
  const std::string stdoutPath = run.stdoutPath.empty() ? running.outPath : run.stdoutPath;

  std::vector<std::string> argStore = {program};
  argStore.insert(argStore.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  // The pointers lead into argStore, so it must be complete first: growing it later could move the
  // strings.
  for (std::string& arg : argStore) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!Unset(*entry, run.unsetEnvironment)) envStore.emplace_back(*entry);
  }
  // Added after the filtering, so a name in both lists ends up set. To replace an inherited
  // variable, list it in both.
  envStore.insert(envStore.end(), run.extraEnvironment.begin(), run.extraEnvironment.end());
  std::vector<char*> envp;
  for (std::string& entry : envStore) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // The strings and pointer lists are built before this point because the child of a threaded
  // process must not allocate: another thread may have held the heap's lock.
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error(std::string("cannot start ") + program + ": " + std::strerror(errno));
  if (child == 0) StartChild(argv, envp, run, stdoutPath.c_str(), running.errPath.c_str());
  running.pid = static_cast<int>(child);
  return running;
}

ToolResult WaitForTool(const RunningTool& running) {
  int status = 0;
  // A signal handled by this process can interrupt the wait, which is then taken up again.
  while (waitpid(static_cast<pid_t>(running.pid), &status, 0) < 0 && errno == EINTR) {
  }
  ToolResult result;
  // A tool killed by a signal gets 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadAndRemove(running.outPath);
  result.err = ReadAndRemove(running.errPath);
  return result;
}

ToolResult RunTool(const std::string& program, const ToolRun& run) { return WaitForTool(StartTool(program, run)); }

// Polls the child's open descriptors 3000 times, 10 ms apart, so it gives up after about 30
// seconds. The folder must be an absolute path without a trailing slash.
bool AwaitOpenFileIn(int pid, const std::string& folder) {
  const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  // The closing slash keeps "/tmp/a" from matching a file in "/tmp/ab".
  const std::string prefix = std::filesystem::path(folder).lexically_normal().string() + "/";
  for (int poll = 0; poll < 3000; ++poll) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(fds, ignored)) {
      // A descriptor closed since it was listed gives an empty path, which matches nothing.
      const std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
      if (target.rfind(prefix, 0) == 0) return true;
    }
    usleep(10000);
  }
  return false;
}
