// Runs the staged kelvane-player as a separate program on projects made with the test kit:
// an install directory of the test's own (the staged core and channels linked in, so the
// catalogue and error log stay out of the stage), a private registry, output captured.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "staged_engine.h"

extern char** environ;

struct PlayerResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class PlayerTest : public StagedEngineTest {
 protected:
  PlayerTest() {
    const std::filesystem::path stage = KELVANE_STAGE_DIR;
    install = folder.path() / "install";
    std::filesystem::create_directories(install / "3rd");
    std::filesystem::create_directory_symlink(stage / "channels", install / "channels");
    std::filesystem::create_symlink(stage / "libCorelith.so", install / "libCorelith.so");
  }

  std::vector<std::string> Command(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command = {KELVANE_STAGE_DIR "/kelvane-player", "--headless",
                                        "--install-dir", install.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
  }

  // Starts the player with these arguments; its output goes to files of the test folder.
  pid_t Spawn(const std::vector<std::string>& arguments, const std::string& tag) {
    return SpawnProgram(Command(arguments), tag);
  }

  // Starts a program (first word of `command`), output to `tag`.out and `tag`.err.
  pid_t SpawnProgram(std::vector<std::string> command, const std::string& tag) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (folder.path() / (tag + ".out")).string();
    const std::string err = (folder.path() / (tag + ".err")).string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  PlayerResult Wait(pid_t pid, const std::string& tag) {
    PlayerResult result;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
      result.exitCode = WEXITSTATUS(status);
    }
    result.out = folder.read(tag + ".out");
    result.err = folder.read(tag + ".err");
    return result;
  }

  PlayerResult Run(const std::vector<std::string>& arguments, const std::string& tag = "run") {
    return Wait(Spawn(arguments, tag), tag);
  }

  // kelvane-scene with these arguments, over the staged channels folder.
  PlayerResult RunScene(const std::vector<std::string>& arguments, const std::string& tag = "scene") {
    std::vector<std::string> command = {KELVANE_STAGE_DIR "/kelvane-scene"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Wait(SpawnProgram(command, tag), tag);
  }

  // Saves the test group as `file` in the test folder, with `start` as start channel.
  void SaveGroup(const std::string& file, int start = 0) {
    group->SetStartChannel(start);
    ASSERT_TRUE(group->SaveChannelGroup(folder.engine(file).c_str()));
  }

  // A project file naming `groupFile` as start group, followed by `extra` blocks.
  std::string WriteProject(const std::string& file, const std::string& groupFile,
                           const std::vector<char>& extra = {}) {
    RecordBuilder project;
    project.Block("KSGR", groupFile.c_str(), static_cast<uint32_t>(groupFile.size() + 1));
    project.bytes.insert(project.bytes.end(), extra.begin(), extra.end());
    folder.write(file, std::string(project.bytes.begin(), project.bytes.end()));
    return (folder.path() / file).string();
  }

  std::filesystem::path install;
};
