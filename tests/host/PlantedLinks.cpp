#include "PlantedLinks.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string WithPid(std::string text, pid_t pid) {
  for (std::size_t at; (at = text.find("{pid}")) != std::string::npos;) {
    text.replace(at, 5, std::to_string(pid));
  }
  return text;
}

}  // namespace

HostResult RunWithPlantedLinks(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& links, const std::string& victim) {
  const ScratchDir capture;
  const std::string outPath = capture / "stdout";
  const std::string errPath = capture / "stderr";
  const pid_t child = fork();
  if (child == 0) {
    for (const std::string& link : links) {
      if (symlink(victim.c_str(), WithPid(link, getpid()).c_str()) != 0) _exit(126);
    }
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(FFGL_HOST)};
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(FFGL_HOST, argv.data());
    _exit(127);
  }
  HostResult result;
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadText(outPath);
  result.err = ReadText(errPath);
  return result;
}
