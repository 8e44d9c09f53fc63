// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/files_and_programs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <system_error>

// Gives tests temporary folders, environment variables that are put back at the end of a scope,
// and child programs whose output is captured. runProgram sends the child's two output streams to
// files in a ScratchFolder, waits for the exit and reads both files before that folder goes.
// readBack runs a Python script through it. The child gets environ as it stands at the start, so a
// ScopedEnvironment alive by then reaches it.
extern char** environ;

namespace plataora::test {

ScratchFolder::ScratchFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; joined as it is, it would give a path relative to the
    // current folder.
    std::string pattern =
        (std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / "plataora-test-XXXXXX").string();
    // mkdtemp writes the unique suffix over the six X in place, so it needs a buffer it may
    // change.
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // With an error code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name))
{
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name_.c_str())) {
        had_ = true;
        old_ = old;
    }
    setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// argv must hold at least the program's name, which is looked up on PATH. Files take the output
// rather than pipes, so a child that writes a lot cannot block while the parent waits for it.
ProgramRun runProgram(const std::vector<std::string>& argv)
{
    ScratchFolder capture;
    const std::string out = (capture.path() / "out").string();
    const std::string err = (capture.path() / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    // The spawn call wants pointers to non-const characters. They point into these copies, which
    // therefore have to outlive the call.
    std::vector<std::string> copies = argv;
    for (std::string& a : copies)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t child = 0;
    ProgramRun run;
    const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself and does not report through errno. The exit
    // code stays -1 here.
    if (spawned != 0) {
        run.errors = argv[0] + ": " + std::generic_category().message(spawned);
        return run;
    }
    int state = 0;
    while (waitpid(child, &state, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives -1 too, but its captured output is still read.
    run.exitCode = WIFEXITED(state) ? WEXITSTATUS(state) : -1;
    run.output = readFile(out);
    run.errors = readFile(err);
    return run;
}

std::string readBack(const std::filesystem::path& file)
{
    const ProgramRun run = runProgram({PLATAORA_PYTHON, PLATAORA_READ_XLSX, file.string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return run.output;
}

} // namespace plataora::test
