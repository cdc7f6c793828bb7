#pragma once
// Test support: a folder on a file system that is nearly full, for tests of
// saves that run out of space. Where the test may mount (the superuser with
// the right to mount), a tmpfs of a few KiB is mounted on a fresh folder;
// elsewhere the folder is a plain one and FileSave's injected write failure
// stands in for the full disk. Either way the saves into Folder() fail with
// ENOSPC after about `room` bytes. Old files a test puts there first are
// written without FileSave (the injected failure only hits FileSave).
// Header-only, for every test program.

#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/platform/FileSave.h"

class FullDisk {
 public:
  // room: bytes a save may write before the disk is full (a multiple of
  // 4,096 works best with the mounted form, which counts whole pages).
  explicit FullDisk(long long room) {
    std::string pattern = "/tmp/zarvo-fulldisk-XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    folder_ = pattern;
    const std::string options = "size=" + std::to_string(room) + ",mode=0755";
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) FileSave::InjectWriteFailure(room);
  }
  ~FullDisk() {
    if (folder_.empty()) return;
    if (mounted_) {
      ::umount2(folder_.c_str(), MNT_DETACH);
    } else {
      FileSave::InjectWriteFailure(-1);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool Ready() const { return !folder_.empty(); }
  // Whether a real small file system is in use (else the injected failure).
  bool Mounted() const { return mounted_; }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};
