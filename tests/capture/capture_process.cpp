// Running the capture tool as its own process, the way a user does (our own platform only).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/capture/capture_test_support.h"

extern char** environ;

namespace {

std::atomic<int> RunCount{0};

std::string ReadAndRemove(const std::string& path) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(path);
  return text;
}

// The settings that would give the tool a display, or choose its video driver for it.
bool Removed(const char* entry) {
  for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}) {
    if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
  }
  return false;
}

}  // namespace

RunningCapture StartCapture(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment) {
  const std::string base = (std::filesystem::temp_directory_path() /
                            ("brevandil-capture-run-" + std::to_string(getpid()) + "-" + std::to_string(RunCount++)))
                               .string();
  const std::string outPath = base + ".out";
  const std::string errPath = base + ".err";

  std::vector<std::string> argStore = {BREVANDIL_CAPTURE_TOOL};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argStore) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!Removed(*entry)) envStore.emplace_back(*entry);
  }
  envStore.insert(envStore.end(), extraEnvironment.begin(), extraEnvironment.end());
  std::vector<char*> envp;
  for (std::string& entry : envStore) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error(std::string("cannot start the capture tool: ") + std::strerror(spawned));
  return {static_cast<int>(child), outPath, errPath};
}

ProcessResult WaitForCapture(const RunningCapture& running) {
  int status = 0;
  while (waitpid(static_cast<pid_t>(running.pid), &status, 0) < 0 && errno == EINTR) {
  }
  ProcessResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadAndRemove(running.outPath);
  result.err = ReadAndRemove(running.errPath);
  return result;
}

ProcessResult RunCapture(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment) {
  return WaitForCapture(StartCapture(args, extraEnvironment));
}
