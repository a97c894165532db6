// -batch reading names from a pipe that a slow producer writes: each file's
// line comes out while the producer waits for it, before the next name, for
// any parallelism and either separator; -0 reads a name that holds a line end.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/LoadFileBuilder.h"
#include "support/TempDir.h"

namespace {

const Bytes sound = LoadFileBuilder().Segment(0x2000, {0x60}).Run(0x2000);
const Bytes noStart = LoadFileBuilder().Segment(0x2000, {0x60});

// Far longer than a check of a small file takes, even under the sanitizers:
// the producer gives up waiting for a line only when it never comes.
constexpr std::chrono::seconds lineTimeout{30};

// Tolvane with its standard input and output on pipes, which the test
// writes and reads as a producer and a consumer would.
class StreamedRun {
 public:
  StreamedRun(const std::vector<std::string>& args, const std::string& directory) {
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    child = ::fork();
    if (child == 0) {
      if (::chdir(directory.c_str()) != 0) ::_exit(127);
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(out[1], STDERR_FILENO);
      for (const int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      std::string program = TOLVANE_EXECUTABLE;
      std::vector<std::string> copies(args);
      std::vector<char*> argv{program.data()};
      for (std::string& arg : copies) argv.push_back(arg.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    input = in[1];
    output = out[0];
  }
  ~StreamedRun() {
    if (input >= 0) ::close(input);
    if (output >= 0) ::close(output);
    if (child > 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
  }

  bool Started() const { return child > 0 && input >= 0; }

  void Write(const std::string& text) const {
    ASSERT_EQ(::write(input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // Reads until what the run has written holds expected; false when it does
  // not within the timeout, or the output ends first.
  bool WaitFor(const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + lineTimeout;
    while (seen.find(expected) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd waiting{output, POLLIN, 0};
      const int polled = ::poll(&waiting, 1, static_cast<int>(left.count()));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0 || !ReadSome()) return false;
    }
    return true;
  }

  // Closes standard input and reads the rest: everything written, and the
  // exit status.
  int Finish() {
    ::close(input);
    input = -1;
    while (ReadSome()) {
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    child = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string& Seen() const { return seen; }

 private:
  bool ReadSome() {
    std::array<char, 4096> chunk;
    for (;;) {
      const ssize_t got = ::read(output, chunk.data(), chunk.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      seen.append(chunk.data(), static_cast<std::size_t>(got));
      return true;
    }
  }

  pid_t child = -1;
  int input = -1;
  int output = -1;
  std::string seen;  // standard output and standard error, as they came
};

struct StreamCase {
  const char* what;
  std::vector<std::string> args;
  char separator;
};

TEST(BatchStream, EachLineComesBeforeTheNextName) {
  TempDir dir;
  dir.Write("a.xex", sound);
  dir.Write("b.xex", noStart);
  dir.Write("c.xex", sound);
  const std::vector<std::pair<std::string, std::string>> names = {
      {"a.xex", "a.xex: Ok!\n"}, {"b.xex", "b.xex: Ok! (1 warning)\n"}, {"none.xex", "none.xex: unreadable: No such file or directory\n"}};
  for (const StreamCase& c : std::vector<StreamCase>{
           {"by line, one job", {"-batch", "-jobs", "1"}, '\n'},
           {"by line, four jobs", {"-batch", "-jobs", "4"}, '\n'},
           {"by NUL", {"-batch"}, '\0'},
           {"-0", {"-batch", "-0"}, '\0'},
       }) {
    SCOPED_TRACE(c.what);
    StreamedRun run(c.args, dir.path());
    ASSERT_TRUE(run.Started());
    for (const auto& [name, line] : names) {
      run.Write(name + c.separator);
      EXPECT_TRUE(run.WaitFor(line)) << name << "'s line did not come while the next name was held back; so far:\n"
                                     << run.Seen();
    }
    // The last name needs no separator.
    run.Write("c.xex");
    EXPECT_EQ(run.Finish(), 255);
    EXPECT_EQ(run.Seen(),
              names[0].second + names[1].second + names[2].second +
                  "c.xex: Ok!\n"
                  "Files: 4, sound: 3, with warnings: 1, faulty: 0, not load files: 0, unreadable: 1\n");
  }
}

// With -0 a line end is part of a name even in the first name, whose NUL
// has not come with it.
TEST(BatchStream, NulSeparatedNameWithALineEnd) {
  TempDir dir;
  dir.Write("two\nlines.xex", sound);
  dir.Write("b.xex", noStart);
  StreamedRun run({"-batch", "-0"}, dir.path());
  ASSERT_TRUE(run.Started());
  run.Write("two\n");
  // Time for the run to read the line end alone, which without -0 would end
  // a name; the test holds with any pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  run.Write(std::string("lines.xex\0", 10));
  EXPECT_TRUE(run.WaitFor("two?lines.xex: Ok!\n")) << run.Seen();
  run.Write(std::string("b.xex\0", 6));
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.Seen(),
            "two?lines.xex: Ok!\n"
            "b.xex: Ok! (1 warning)\n"
            "Files: 2, sound: 2, with warnings: 1, faulty: 0, not load files: 0, unreadable: 0\n");
}

}  // namespace
