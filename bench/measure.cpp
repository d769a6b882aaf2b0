// Runs one command and prints its wall time, peak resident memory and exit
// status on one line: "<seconds> <peak RSS in KiB> <exit status>".
//
//   measure [--stdin FILE] [--stdout FILE] [--cwd DIR] -- CMD ARGS...
//
// The peak is the child's ru_maxrss from wait4, the kernel's high-water mark
// of its resident memory (the figure /usr/bin/time -v prints as "Maximum
// resident set size"). A compiled wrapper keeps its own footprint, which the
// child inherits until exec, near a megabyte; an interpreter would add its
// whole heap to the figure.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

int Usage() {
  std::fprintf(stderr,
               "usage: measure [--stdin FILE] [--stdout FILE] [--cwd DIR] -- "
               "CMD ARGS...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string in = "/dev/null";
  std::string out = "/dev/null";
  std::string cwd;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
    if (i + 1 >= argc) return Usage();
    if (std::strcmp(argv[i], "--stdin") == 0) {
      in = argv[i + 1];
    } else if (std::strcmp(argv[i], "--stdout") == 0) {
      out = argv[i + 1];
    } else if (std::strcmp(argv[i], "--cwd") == 0) {
      cwd = argv[i + 1];
    } else {
      return Usage();
    }
  }
  if (i + 1 >= argc) return Usage();
  std::vector<char*> cmd(argv + i + 1, argv + argc);
  cmd.push_back(nullptr);

  const int in_fd = open(in.c_str(), O_RDONLY);
  const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in_fd < 0 || out_fd < 0) {
    std::perror(in_fd < 0 ? in.c_str() : out.c_str());
    return 2;
  }
  const double start = Now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return 2;
  }
  if (pid == 0) {
    if ((!cwd.empty() && chdir(cwd.c_str()) != 0) || dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0) {
      std::perror("measure: child setup");
      _exit(127);
    }
    execvp(cmd[0], cmd.data());
    std::fprintf(stderr, "measure: cannot run %s: %s\n", cmd[0], std::strerror(errno));
    _exit(127);
  }
  int wstatus = 0;
  rusage usage{};
  if (wait4(pid, &wstatus, 0, &usage) < 0) {
    std::perror("wait4");
    return 2;
  }
  const double wall = Now() - start;
  int status = 0;
  if (WIFEXITED(wstatus)) {
    status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    status = 128 + WTERMSIG(wstatus);
  }
  std::printf("%.6f %ld %d\n", wall, usage.ru_maxrss, status);
  return 0;
}
