/*
 * Starts child programs on POSIX systems in two ways. run_program uses posix_spawn with a rebuilt
 * environment and both outputs sent to files, then waits. PipedChild forks by hand, because it may
 * have to change user before the program starts, and keeps the read end of a pipe. Its process id
 * is positive exactly while there is a child still to be waited for, and kill(), wait() and the
 * destructor all rely on that.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// The pointers borrow from `program` and `args`, which must outlive the result.
std::vector<char*> argv_of(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

int run_program(const std::string& program, const std::vector<std::string>& args,
                const std::vector<EnvironmentEdit>& environment, const std::filesystem::path& out,
                const std::filesystem::path& err) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    // The '=' check keeps an edit of HOME from also dropping a variable named HOMEPAGE.
    bool edited = false;
    for (const auto& [name, value] : environment)
      edited |= std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=';
    if (!edited) env.emplace_back(*e);
  }
  for (const auto& [name, value] : environment)
    if (value) env.push_back(name + "=" + *value);
  // Pointers are taken only once `env` is complete, since a later push_back could move its
  // strings.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv = argv_of(program, args);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct PipedChild::Impl {
  pid_t pid = -1;
  int fd = -1;
  // A copy of the program that the user nobody can reach, and its folder.
  std::filesystem::path reachable_copy;
};

namespace {

// The build folder may sit in a clone that only its owner can enter (a home
// folder, a private temporary folder), where nobody cannot start a program.
// A copy in a fresh folder under the system's temporary folder, open to all,
// can be started by anyone; the program's libraries are the system's.
std::filesystem::path copy_for_everyone(const std::string& program) {
  namespace fs = std::filesystem;
  // mkdtemp writes the real name over the X's, so it needs a string it can change.
  std::string pattern = (fs::path("/tmp") / "zelm-child-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  const fs::path folder = pattern;
  const fs::path copy = folder / fs::path(program).filename();
  std::error_code error;
  fs::copy_file(program, copy, error);
  if (error) {
    fs::remove_all(folder, error);
    return {};
  }
  // mkdtemp makes the folder for its owner alone, so nobody could not enter it before this.
  fs::permissions(folder, fs::perms(0755), error);
  fs::permissions(copy, fs::perms(0755), error);
  return copy;
}

}  // namespace

PipedChild::PipedChild(const std::string& program, const std::vector<std::string>& args, bool as_nobody)
    : impl_(new Impl) {
  constexpr uid_t nobody = 65534;
  const bool switch_user = as_nobody && geteuid() == 0;
  if (switch_user) {
    impl_->reachable_copy = copy_for_everyone(program);
    if (impl_->reachable_copy.empty()) return;
  }
  const std::string started = switch_user ? impl_->reachable_copy.string() : program;
  int fds[2];
  if (pipe(fds) != 0) return;
  // Built before the fork, so that the child need not allocate memory between fork and execv.
  std::vector<char*> argv = argv_of(started, args);
  const pid_t pid = fork();
  if (pid == 0) {
    // The group goes first: once the user is no longer root, setgid would be refused. A failure
    // here or in execv shows up as exit code 126 or 127 from wait(), while started() is still
    // true.
    if (switch_user && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(126);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execv(started.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held a write end open, read_some would never see the end of the output.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return;
  }
  impl_->pid = pid;
  impl_->fd = fds[0];
}

PipedChild::~PipedChild() {
  if (impl_->pid > 0) {
    ::kill(impl_->pid, SIGKILL);
    wait();
  }
  // The pipe outlives wait(), so output left in it can still be read until here.
  if (impl_->fd >= 0) close(impl_->fd);
  if (!impl_->reachable_copy.empty()) {
    std::error_code error;
    std::filesystem::remove_all(impl_->reachable_copy.parent_path(), error);
  }
}

bool PipedChild::started() const { return impl_->pid > 0; }

bool PipedChild::read_some(std::string& out) {
  char buf[512];
  const ssize_t n = impl_->fd >= 0 ? read(impl_->fd, buf, sizeof buf) : 0;
  if (n > 0) out.append(buf, static_cast<std::size_t>(n));
  return n > 0;
}

void PipedChild::kill() {
  if (impl_->pid > 0) ::kill(impl_->pid, SIGKILL);
}

PipedChild::Exit PipedChild::wait() {
  Exit exit;
  if (impl_->pid <= 0) return exit;
  int status = 0;
  waitpid(impl_->pid, &status, 0);
  // The system may give a reaped id to another process, so it must not be signalled or waited for
  // again.
  impl_->pid = -1;
  exit.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) exit.code = WEXITSTATUS(status);
  return exit;
}
