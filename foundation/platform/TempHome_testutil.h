#pragma once
// Test support: environment values set for one test and put back, and a fresh
// temporary folder with HOME pointing at it, so no test touches the real home
// folder. Header-only, so every folder's test program can use it.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// Sets an environment value for one test and puts the old one back.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

  void Set(const std::string& v) { setenv(name_, v.c_str(), 1); }
  void Unset() { unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A fresh folder /tmp/zarvo-<tag>-XXXXXX; HOME points at it (or at a
// sub-folder of it) until destruction, which puts HOME back and removes the
// folder with everything in it, also where a test took write permission away.
class TempHome {
 public:
  explicit TempHome(const char* tag, const char* homeSub = nullptr) {
    std::string pattern = std::string("/tmp/zarvo-") + tag + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    home_ = homeSub ? root_ + "/" + homeSub : root_;
    std::error_code ec;
    std::filesystem::create_directories(home_, ec);
    env_.Set(home_);
  }
  ~TempHome() {
    if (root_.empty()) return;
    Unprotect(root_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  bool Ready() const { return !root_.empty(); }
  // The temporary folder, and the folder HOME points at.
  const std::string& Root() const { return root_; }
  const std::string& Home() const { return home_; }

 private:
  // Gives the owner every permission again, each folder before it is entered.
  static void Unprotect(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::permissions(p, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(p, ec))) return;
    for (const auto& e : std::filesystem::directory_iterator(p, ec)) Unprotect(e.path());
  }

  EnvGuard env_{"HOME"};
  std::string root_;
  std::string home_;
};
