/*
 * Forks a child that sets up its directory, mask and streams before it becomes the program, while
 * the parent feeds it input and gathers its output. The parent writes the whole input first, then
 * polls both output pipes until each has ended, and only then waits for the exit status. Closing
 * the parent's copies of the write ends is what lets those pipes reach their end.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

void Drain(int fd, std::string& into, bool& open) {
  std::array<char, 65536> chunk;
  const ssize_t got = ::read(fd, chunk.data(), chunk.size());
  if (got > 0) {
    into.append(chunk.data(), static_cast<std::size_t>(got));
  } else if (got == 0 || errno != EINTR) {
    // End of file or a real error ends the stream; an interrupted read leaves it open for the next
    // poll.
    open = false;
  }
}

}  // namespace

ProgramResult RunTolvane(const std::vector<std::string>& args, const std::string& directory,
                         const ProgramOptions& options) {
  int outPipe[2];
  int errPipe[2];
  int inPipe[2] = {-1, -1};
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return {};
  if (!options.input.empty() && ::pipe(inPipe) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    if (options.umask) ::umask(*options.umask);
    if (inPipe[0] >= 0) {
      ::dup2(inPipe[0], STDIN_FILENO);
      ::close(inPipe[0]);
      ::close(inPipe[1]);
    }
    // With a stdoutPath, merged standard error still goes to the pipe, not to that file.
    if (!options.stdoutPath.empty()) {
      const int fd = ::open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, STDOUT_FILENO);
    } else {
      ::dup2(outPipe[1], STDOUT_FILENO);
    }
    ::dup2(options.mergeStreams ? outPipe[1] : errPipe[1], STDERR_FILENO);
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[0]);
    ::close(errPipe[1]);
    std::vector<char*> argv;
    std::string program = TOLVANE_EXECUTABLE;
    argv.push_back(program.data());
    // execv wants writable char pointers, so the arguments are copied; argv points into these
    // strings, which must stay unchanged until the call.
    std::vector<std::string> copies(args);
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (inPipe[0] >= 0) {
    // The child reads all of its input before it writes; one that stops early
    // closes the pipe, which must not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    ::close(inPipe[0]);
    std::size_t written = 0;
    // A pipe may take only part of the input, so writing resumes at the count reached.
    while (written < options.input.size()) {
      const ssize_t put = ::write(inPipe[1], options.input.data() + written, options.input.size() - written);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      written += static_cast<std::size_t>(put);
    }
    ::close(inPipe[1]);
  }
  ProgramResult result;
  bool outOpen = true;
  bool errOpen = true;
  while (outOpen || errOpen) {
    std::array<pollfd, 2> fds{{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
    // poll skips negative descriptors; a finished pipe left in would report its hang-up at once,
    // every time round.
    if (!outOpen) fds[0].fd = -1;
    if (!errOpen) fds[1].fd = -1;
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0) Drain(outPipe[0], result.out, outOpen);
    if (fds[1].revents != 0) Drain(errPipe[0], result.err, errOpen);
  }
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
