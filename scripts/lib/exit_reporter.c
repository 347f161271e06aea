/* Runs one Windows program under Wine and writes its exit code, as Windows keeps it, to a file.
 *
 *   exit_reporter.exe CODE-FILE PROGRAM [ARGS...]
 *
 * Why: the Wine server ends a process that has told it its exit code with SIGKILL. Normally the process
 * has exited by then, but a process starved of processor time between the two takes the signal, and its
 * Unix wait status reads "killed" although its exit code was set. A Windows parent reads the exit code
 * from the server, whatever way the Unix process ended. scripts/wine-session.sh builds this program for
 * its session and scripts/wine-run.sh runs every program through it.
 *
 * The program inherits the standard handles and the environment, and is put in a job that ends it when
 * this process ends. Exit code: the program's; 127 when it could not be started.
 */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

/* Skips one argument of a command line by the rules that CommandLineToArgvW and the C runtime follow:
 * white space separates arguments outside quotes; 2n backslashes before a quote are n backslashes and
 * the quote opens or closes quoting; 2n+1 backslashes before a quote are n backslashes and a quote. */
static const wchar_t* SkipArgument(const wchar_t* at) {
  int quoted = 0;
  while (*at == L' ' || *at == L'\t') ++at;
  while (*at != L'\0' && (quoted || (*at != L' ' && *at != L'\t'))) {
    if (*at == L'\\') {
      const wchar_t* run = at;
      while (*run == L'\\') ++run;
      if (*run == L'"' && (run - at) % 2 == 1) {
        at = run + 1; /* an escaped quote */
        continue;
      }
      at = run;
      continue;
    }
    if (*at == L'"') quoted = !quoted;
    ++at;
  }
  return at;
}

/* The program's own name is taken whole up to its closing quote or the first white space: the rule for
 * the first argument. */
static const wchar_t* SkipProgramName(const wchar_t* at) {
  if (*at == L'"') {
    ++at;
    while (*at != L'\0' && *at != L'"') ++at;
    return *at == L'"' ? at + 1 : at;
  }
  while (*at != L'\0' && *at != L' ' && *at != L'\t') ++at;
  return at;
}

static HANDLE Inheritable(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle != NULL && handle != INVALID_HANDLE_VALUE) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    fputws(L"usage: exit_reporter.exe CODE-FILE PROGRAM [ARGS...]\n", stderr);
    return 127;
  }
  const wchar_t* rest = SkipArgument(SkipProgramName(GetCommandLineW()));
  while (*rest == L' ' || *rest == L'\t') ++rest;
  const size_t length = wcslen(rest);
  wchar_t* command = (wchar_t*)HeapAlloc(GetProcessHeap(), 0, (length + 1) * sizeof(wchar_t));
  if (command == NULL) return 127;
  memcpy(command, rest, (length + 1) * sizeof(wchar_t));

  HANDLE job = CreateJobObjectW(NULL, NULL);
  if (job != NULL) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
    memset(&limits, 0, sizeof limits);
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }

  STARTUPINFOW startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = Inheritable(STD_INPUT_HANDLE);
  startup.hStdOutput = Inheritable(STD_OUTPUT_HANDLE);
  startup.hStdError = Inheritable(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process;
  if (!CreateProcessW(NULL, command, NULL, NULL, TRUE, CREATE_SUSPENDED, NULL, NULL, &startup, &process)) {
    fwprintf(stderr, L"exit_reporter.exe: cannot start %ls (error %lu)\n", argv[2], GetLastError());
    return 127;
  }
  if (job != NULL) AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  if (!GetExitCodeProcess(process.hProcess, &code)) code = 127;
  CloseHandle(process.hProcess);

  FILE* out = _wfopen(argv[1], L"w");
  if (out == NULL || fprintf(out, "%lu\n", (unsigned long)code) < 0 || fclose(out) != 0) {
    fwprintf(stderr, L"exit_reporter.exe: cannot write %ls\n", argv[1]);
    return 127;
  }
  return (int)code;
}
