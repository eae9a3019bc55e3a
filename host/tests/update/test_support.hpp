/*
 * Helpers shared by the update tests: a self-deleting temporary folder, whole-file reads and
 * writes, Base64 via libsodium, and a minisign signing key. On POSIX they also provide a port
 * finder, a port probe and a child-process wrapper. On POSIX the key is made and used through the
 * minisign command line via std::system with shell-quoted paths. On Windows it is built directly
 * with libsodium in minisign's formats. TempDir and ChildProcess tie cleanup to destruction, which
 * is why suite fixtures reset them in reverse order of creation.
 */
#pragma once

// Helpers shared by the update tests: temporary folders, files, minisign keys made on the spot and
// child processes (the local release server and proxy) that never outlive a test.

#include <sodium.h>
#ifndef _WIN32
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
// Passed to posix_spawnp so the child inherits the test's environment.
extern char** environ;
#endif

namespace kestrova::update::testing {

namespace fs = std::filesystem;

// Owns one uniquely named folder under the system temp directory and removes it with its contents
// on destruction. It is non-copyable so only one owner ever removes it.
class TempDir {
 public:
  TempDir() {
#ifdef _WIN32
    // create_directory returns false when the name already exists, so the loop retries with a new
    // random number and counter until it creates a folder.
    for (unsigned attempt = 0; path_.empty(); ++attempt) {
      fs::path candidate =
          fs::temp_directory_path() /
          ("kestrova-test-" + std::to_string(randombytes_random()) + "-" + std::to_string(attempt));
      if (fs::create_directory(candidate))
        path_ = candidate;
    }
#else
    // mkdtemp rewrites the trailing XXXXXX in place, so the string's own buffer is passed and then
    // read back as the path.
    std::string pattern = (fs::temp_directory_path() / "kestrova-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
#endif
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const {
    return path_;
  }
  fs::path operator/(const std::string& name) const {
    return path_ / name;
  }

 private:
  fs::path path_;
};

// A file that cannot be opened yields an empty string rather than an error; requests_log callers
// compare such results directly.
inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// trunc replaces any earlier content; the stream check catches both open and write failures.
inline void write_file(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out)
    throw std::runtime_error("cannot write " + path.string());
}

// sodium_init may be the first libsodium call here; it returns 1 when already initialised, which
// passes the check.
inline std::string base64(const std::string& bytes) {
  if (sodium_init() < 0)
    throw std::runtime_error("sodium_init failed");
  // ENCODED_LEN includes the NUL that bin2base64 writes, so 3 input bytes give 4 characters plus
  // NUL, and the NUL is cut below.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

inline std::string unbase64(const std::string& text) {
  // Decoded output is never longer than the text, so text.size() bytes is room enough; the string
  // is trimmed to the decoded length.
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    throw std::runtime_error("bad base64 in test data");
  }
  out.resize(length);
  return out;
}

#ifdef _WIN32
// A minisign key pair and signatures in minisign's own formats, made with libsodium: the minisign
// tool is a program of the machine that runs Wine, out of the test program's reach.
class SigningKey {
 public:
  // The path is ignored in this branch; the key pair and a random 8-byte key id live only in
  // memory.
  explicit SigningKey(const fs::path&) {
    if (sodium_init() < 0)
      throw std::runtime_error("sodium_init failed");
    crypto_sign_keypair(public_key_, secret_key_);
    randombytes_buf(key_id_, sizeof key_id_);
  }
  // Mirrors the POSIX form: the text of a .pub file (comment line, then Base64 of "Ed", key id and
  // public key) is itself Base64-encoded.
  std::string public_key() const {
    return base64("untrusted comment: minisign public key\n" +
                  base64("Ed" + bytes(key_id_) + bytes(public_key_)) + "\n");
  }
  std::string sign(const fs::path& file, bool legacy = false) const {
    std::string content = read_file(file);
    // By default the file's BLAKE2b hash (crypto_generichash at BYTES_MAX, 64 bytes) is signed
    // under the "ED" tag; legacy signs the raw content under "Ed". The second signature covers the
    // first signature followed by the trusted comment.
    if (!legacy) {
      unsigned char hash[crypto_generichash_BYTES_MAX];
      crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(content.data()),
                         content.size(), nullptr, 0);
      content = bytes(hash);
    }
    const std::string signature = detached(content);
    const std::string trusted = "file:" + file.filename().string();
    return base64("untrusted comment: signature from minisign secret key\n" +
                  base64((legacy ? "Ed" : "ED") + bytes(key_id_) + signature) +
                  "\ntrusted comment: " + trusted + "\n" + base64(detached(signature + trusted)) +
                  "\n");
  }

 private:
  template <std::size_t N>
  static std::string bytes(const unsigned char (&raw)[N]) {
    return std::string(reinterpret_cast<const char*>(raw), N);
  }
  std::string detached(const std::string& message) const {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), secret_key_);
    return bytes(signature);
  }
  unsigned char public_key_[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret_key_[crypto_sign_SECRETKEYBYTES];
  unsigned char key_id_[8];
};
#else
// Wraps the text in single quotes and turns each embedded quote into '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
inline std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

inline void run_or_throw(const std::string& command) {
  // stdin is /dev/null so a tool that prompts reads end of file instead of waiting; output is
  // hidden, and any nonzero status throws.
  if (std::system((command + " </dev/null >/dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("command failed: " + command);
  }
}

// A minisign key pair made with the minisign tool, as a release is signed.
class SigningKey {
 public:
  explicit SigningKey(const fs::path& dir) : dir_(dir) {
    fs::create_directories(dir_);
    // -W makes a secret key without a password, so signing needs no prompt; -f overwrites an
    // existing pair.
    run_or_throw("minisign -G -W -f -p " + shell_quote((dir_ / "key.pub").string()) + " -s " +
                 shell_quote((dir_ / "key.sec").string()));
  }
  // What the build carries: the public key file as Base64.
  std::string public_key() const { return base64(read_file(dir_ / "key.pub")); }
  // What the manifest carries: the signature file as Base64.
  std::string sign(const fs::path& file, bool legacy = false) const {
    fs::path sig = file.string() + ".minisig";
    run_or_throw(std::string("minisign -S ") + (legacy ? "-l " : "") + "-s " +
                 shell_quote((dir_ / "key.sec").string()) + " -x " + shell_quote(sig.string()) +
                 " -t " + shell_quote("file:" + file.filename().string()) + " -m " +
                 shell_quote(file.string()));
    return base64(read_file(sig));
  }

 private:
  fs::path dir_;
};

inline int free_port() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // addr has port 0, so the kernel picks a free loopback port, which getsockname reads back; the
  // socket is closed so the caller can bind that port.
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  close(s);
  return ntohs(addr.sin_port);
}

inline bool port_accepts(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // true only when a TCP connect to the loopback port succeeds.
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(s);
  return ok;
}

// A child process with its standard output on a pipe; killed and reaped when the object goes.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv) {
    int pipe_fds[2];
    // With O_CLOEXEC, the child keeps only the write end duplicated onto its stdout. The parent
    // closes its write end so that reads see end of file once the child exits.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    std::vector<char*> args;
    for (const auto& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // posix_spawnp looks up argv[0] on PATH.
    int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    out_ = pipe_fds[0];
    if (rc != 0)
      throw std::runtime_error("cannot start " + argv[0]);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    // SIGTERM, then a blocking waitpid, so the child has exited and been reaped before the pipe is
    // closed.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    close(out_);
  }

  // One line of output, or an empty text when none came within the limit.
  std::string read_line(std::chrono::milliseconds limit) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + limit;
    // Polls in 100 ms slices so the deadline is rechecked, and reads one byte at a time so nothing
    // after the newline is consumed. End of file or a read error returns empty and drops any
    // partial line.
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0)
        continue;
      char c;
      if (read(out_, &c, 1) != 1)
        break;
      if (c == '\n')
        return line;
      line += c;
    }
    return {};
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

#endif

}  // namespace kestrova::update::testing
