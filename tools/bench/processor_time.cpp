/*
 * Reads processor time as a running total, so a caller measures a stretch of work by subtracting
 * two readings. This process is asked about through a system call, another one through the text of
 * its stat file, whose tick counts are divided by the tick rate. The two report failure
 * differently: the first gives 0 on Windows, the second returns false and leaves the output
 * untouched.
 */
#include "tools/bench/processor_time.h"

#include <cstdio>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#include <unistd.h>
#endif

double OwnProcessorSeconds() {
#if defined(_WIN32)
  FILETIME created = {};
  FILETIME exited = {};
  FILETIME kernel = {};
  FILETIME user = {};
  if (GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user) == 0) return 0;
  const auto hundredNanoseconds = [](const FILETIME& time) {
    // The two 32-bit halves join into one count of 100-nanosecond units; 10,000,000 of them make a
    // second.
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  };
  return (hundredNanoseconds(kernel) + hundredNanoseconds(user)) * 1e-7;
#else
  timespec now = {};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
}

bool ProcessorSecondsOf(long pid, double* seconds) {
#if defined(_WIN32)
  const std::string path = "Z:\\proc\\" + std::to_string(pid) + "\\stat";
  const double ticksPerSecond = 100;  // Linux's USER_HZ, which /proc counts in
#else
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const auto ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
#endif
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return false;
  char text[1024] = {};
  // One byte is held back for the terminator that strrchr and sscanf rely on.
  const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[length] = '\0';
  // The command's name is in parentheses and may hold spaces: the fields are counted after the last ')'.
  const char* field = std::strrchr(text, ')');
  if (field == nullptr) return false;
  // Both are in ticks: 250 user and 50 system at 100 per second give 3 seconds.
  unsigned long long user = 0;
  unsigned long long system = 0;
  // After the name: state, then fields 4 to 13, then utime (14) and stime (15).
  if (std::sscanf(field + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2) {
    return false;
  }
  *seconds = static_cast<double>(user + system) / ticksPerSecond;
  return true;
}
