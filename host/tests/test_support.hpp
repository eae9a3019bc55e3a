/*
 * Test helpers shared by the host tests. TempDir gives each test a fresh directory and removes it
 * with everything in it. read_bytes and write_bytes move raw file contents with no line-ending
 * translation. FakePlatform implements platform::Platform with folders under a given root and a
 * mutex-guarded queue for posted tasks, which any thread may fill and which pump_until drains on
 * the test thread. Its dialog and open calls record their arguments in public fields and return
 * answers the test sets beforehand.
 */
#pragma once

#ifndef _WIN32
#include <unistd.h>
#endif

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.hpp"

namespace kestrova::testing {

namespace fs = std::filesystem;

// A fresh directory under the system temporary folder, removed with everything in it.
class TempDir {
 public:
  // On Windows, random names are tried until create_directory returns true, meaning it made a new
  // directory rather than finding an existing one. Elsewhere, mkdtemp fills in the XXXXXX in place
  // and creates the directory itself, and any failure aborts because no test could run without it.
  TempDir() {
#ifdef _WIN32
    std::random_device random;
    while (path_.empty()) {
      fs::path candidate =
          fs::temp_directory_path() / ("kestrova-test-" + std::to_string(random()));
      if (fs::create_directory(candidate))
        path_ = candidate;
    }
#else
    std::string pattern = (fs::temp_directory_path() / "kestrova-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    path_ = pattern;
#endif
  }
  ~TempDir() {
    std::error_code ignored;
    // Giving the owner full permissions first lets remove_all go into and delete a directory a
    // test made read-only. The error_code overloads keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  // Not copyable, so only one object ever owns and removes the directory.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const {
    return path_;
  }

 private:
  fs::path path_;
};

inline std::string read_bytes(const fs::path& path) {
  // Binary mode returns the bytes exactly as stored.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  // Missing parent folders are created first. The temporary stream is flushed and closed at the
  // end of the statement.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Stands in for the window toolkit: posted tasks wait in a queue until the test pumps them on
// its own thread, which plays the window thread.
class FakePlatform : public platform::Platform {
 public:
  explicit FakePlatform(fs::path root) : root_(std::move(root)) {}

  fs::path user_data_dir() const override { return root_ / "xdg-data"; }
  fs::path documents_dir() const override { return root_ / "Documents"; }

  void post_to_main(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      posted_.push_back(std::move(task));
    }
    // Notifying after the lock is released means a woken pump_until does not block straight away
    // on the mutex.
    arrived_.notify_all();
  }

  // Runs posted tasks on the calling thread until `until` holds. The time limit only keeps a
  // broken test from hanging; passing tests never reach it.
  bool pump_until(const std::function<bool()>& until) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!until()) {
      std::unique_lock lock(mutex_);
      // The predicate form returns false only if the queue is still empty at the deadline, and
      // then pump_until reports failure.
      if (!arrived_.wait_until(lock, limit, [this] { return !posted_.empty(); })) {
        return false;
      }
      auto task = std::move(posted_.front());
      posted_.pop_front();
      // The lock is released before the task runs, so the task, or a worker thread meanwhile, can
      // post more tasks without deadlocking on mutex_.
      lock.unlock();
      task();
    }
    return true;
  }

  // Saves the thread that asked, so tests can check where the dialog was opened. It returns
  // nullopt until a test sets dialog_answer.
  std::optional<fs::path> choose_save_path(const platform::SaveDialogRequest& request) override {
    dialog_requests.push_back(request);
    dialog_thread = std::this_thread::get_id();
    return dialog_answer;
  }

  Status open_url(const std::string& url) override {
    opened_urls.push_back(url);
    return open_result;
  }

  Status open_folder(const fs::path& folder) override {
    opened_folders.push_back(folder);
    return open_result;
  }

  std::optional<fs::path> dialog_answer;
  std::vector<platform::SaveDialogRequest> dialog_requests;
  std::thread::id dialog_thread;
  std::vector<std::string> opened_urls;
  std::vector<fs::path> opened_folders;
  // open_url and open_folder both return this one status.
  Status open_result = success();

 private:
  fs::path root_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::function<void()>> posted_;
};

}  // namespace kestrova::testing
