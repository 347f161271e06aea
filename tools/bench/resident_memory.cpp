/*
 * Multiplies the resident page count by the page size in KiB.
 */
#include "tools/bench/resident_memory.h"

#include <unistd.h>

#include <cstdio>

std::int64_t ResidentKib() {
  // statm counts in pages: total size, then resident.
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  long long size = 0;
  long long resident = 0;
  const int read = std::fscanf(statm, "%lld %lld", &size, &resident);
  std::fclose(statm);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (read != 2 || pageSize <= 0) return -1;
  // With 4096-byte pages, 2500 resident pages give 2500 * 4 = 10000 KiB.
  return resident * (pageSize / 1024);
}
