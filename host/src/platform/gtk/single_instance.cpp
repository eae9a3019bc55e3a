/*
 * Keeps one running instance per user and app id. An exclusive flock on a lock file decides which
 * process owns the instance, and the owner listens on a Unix socket next to it. A later start that
 * cannot take the lock connects, sends its message, half-closes and waits for a one-byte
 * acknowledgement, retrying while the owner is starting up or ending. The owner reads each
 * connection asynchronously on the GLib main loop, answers, then runs the handler held in the
 * shared ClaimState. Both sides accept only a peer with the same user id.
 */
#include "platform/single_instance.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

namespace kestrova::platform {

namespace {

// The single byte the owner writes back once it has read a later start to its end; hand_over
// succeeds only on this exact byte.
constexpr char handover_ack = '\x06';

std::string system_text(int error) {
  return std::strerror(error);
}

// SO_PEERCRED reports the user id of the process at the other end of a Unix socket; a failed query
// counts as a different user.
bool peer_is_this_user(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
         credentials.uid == getuid();
}

// Tells the running instance about this start and waits for its acknowledgement.
bool hand_over(const std::filesystem::path& socket_path, const std::string& message) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socket_path.string();
  // The path is copied with its terminating NUL, so it must be strictly shorter than sun_path;
  // otherwise this attempt fails.
  if (path.size() >= sizeof address.sun_path)
    return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  // Two-second limits on send and receive keep a hung owner from stalling this start; a timed-out
  // call leaves the attempt unacknowledged.
  timeval timeout{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  bool acknowledged = false;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      peer_is_this_user(fd)) {
    const char* data = message.data();
    std::size_t left = message.size();
    while (left > 0) {
      ssize_t sent = send(fd, data, left, MSG_NOSIGNAL);
      if (sent <= 0)
        break;
      data += sent;
      left -= static_cast<std::size_t>(sent);
    }
    // Half-closing tells the owner the message is complete: its read then returns 0, which is what
    // makes it send the acknowledgement.
    shutdown(fd, SHUT_WR);
    char ack = 0;
    acknowledged = left == 0 && recv(fd, &ack, 1, 0) == 1 && ack == handover_ack;
  }
  close(fd);
  return acknowledged;
}

// Shared with reads in flight, which may finish after the claim is gone (the program is ending).
struct ClaimState {
  std::function<void()> handler;
  // Cleared by the claim's destructor; on_read checks it so a read finishing later never runs the
  // handler of a claim that is gone.
  bool alive = true;
};

// One later start being read until it has said everything, then acknowledged.
struct Handover {
  std::shared_ptr<ClaimState> state;
  GSocketConnection* connection;
  std::array<char, 4096> buffer{};  // what the later start says is read to its end, but not kept
};

class SocketInstanceClaim final : public InstanceClaim {
 public:
  SocketInstanceClaim(int lock_fd, std::filesystem::path socket_path)
      : lock_fd_(lock_fd), socket_path_(std::move(socket_path)) {}

  ~SocketInstanceClaim() override {
    if (service_ != nullptr) {
      g_socket_service_stop(service_);
      g_socket_listener_close(G_SOCKET_LISTENER(service_));
      // Disconnecting by this pointer stops on_incoming from reaching a destroyed claim; reads
      // already in flight hold only the shared state.
      g_signal_handlers_disconnect_by_data(service_, this);
      g_object_unref(service_);
    }
    state_->alive = false;
    // The socket goes before the lock, so it never removes the socket of a newer instance.
    std::error_code ignored;
    std::filesystem::remove(socket_path_, ignored);
    close(lock_fd_);
  }

  Status listen() {
    std::error_code ignored;
    std::filesystem::remove(socket_path_, ignored);  // left by a crashed instance; the lock is ours
    service_ = g_socket_service_new();
    GSocketAddress* address = g_unix_socket_address_new(socket_path_.c_str());
    GError* error = nullptr;
    gboolean added =
        g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address, G_SOCKET_TYPE_STREAM,
                                      G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error);
    g_object_unref(address);
    if (!added) {
      std::string text = error->message;
      g_error_free(error);
      return failure(text);
    }
    chmod(socket_path_.c_str(), 0600);
    g_signal_connect(service_, "incoming", G_CALLBACK(on_incoming), this);
    g_socket_service_start(service_);
    return success();
  }

  void on_second_start(std::function<void()> handler) override {
    state_->handler = std::move(handler);
  }

 private:
  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*,
                              gpointer data) {
    auto* self = static_cast<SocketInstanceClaim*>(data);
    GSocket* socket = g_socket_connection_get_socket(connection);
    if (!peer_is_this_user(g_socket_get_fd(socket)))
      return TRUE;  // dropped unanswered
    // GSocketService drops its reference to the connection once this signal returns, so the
    // Handover takes its own to keep it open across the asynchronous reads.
    auto* handover = new Handover{self->state_, G_SOCKET_CONNECTION(g_object_ref(connection))};
    read_more(handover);
    return TRUE;
  }

  static void read_more(Handover* handover) {
    GInputStream* input = g_io_stream_get_input_stream(G_IO_STREAM(handover->connection));
    g_input_stream_read_async(input, handover->buffer.data(), handover->buffer.size(),
                              G_PRIORITY_DEFAULT, nullptr, on_read, handover);
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    auto* handover = static_cast<Handover*>(data);
    gssize count = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
    // A read error returns -1 and ends reading just like end of stream, so the later start is
    // acknowledged either way.
    if (count > 0) {
      read_more(handover);
      return;
    }
    // The arguments and working directory of the later start are not used: it only asks to be
    // shown.
    GOutputStream* output = g_io_stream_get_output_stream(G_IO_STREAM(handover->connection));
    g_output_stream_write_all(output, &handover_ack, 1, nullptr, nullptr, nullptr);
    g_io_stream_close(G_IO_STREAM(handover->connection), nullptr, nullptr);
    g_object_unref(handover->connection);
    // The state is moved out before the Handover is deleted, so the alive flag and handler can
    // still be checked afterwards.
    std::shared_ptr<ClaimState> state = std::move(handover->state);
    delete handover;
    if (state->alive && state->handler)
      state->handler();
  }

  int lock_fd_;
  std::filesystem::path socket_path_;
  GSocketService* service_ = nullptr;
  std::shared_ptr<ClaimState> state_ = std::make_shared<ClaimState>();
};

}  // namespace

std::filesystem::path instance_lock_dir() {
  return g_get_user_runtime_dir();
}

Result<InstanceStart> claim_single_instance(const std::filesystem::path& dir,
                                            const std::string& app_id,
                                            const std::string& handover_message) {
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0)
    return Result<InstanceStart>::failure(system_text(errno));
  const auto lock_path = dir / (app_id + ".lock");
  const auto socket_path = dir / (app_id + ".socket");

  // The running instance may be between taking the lock and listening, or just ending: ask again
  // for a while before giving up.
  for (int attempt = 0; attempt < 60; ++attempt) {
    // The lock file is reopened on each attempt; the flock lasts as long as the descriptor is
    // open, so the claim owns fd and the lock ends when the claim closes it or the process exits.
    int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
      return Result<InstanceStart>::failure(lock_path.string() + ": " + system_text(errno));
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      auto claim = std::make_unique<SocketInstanceClaim>(fd, socket_path);
      // If listening fails, the claim is destroyed here, which removes the socket path and closes
      // fd, releasing the lock.
      if (Status listening = claim->listen(); !listening)
        return Result<InstanceStart>::failure(listening.error());
      return InstanceStart{std::move(claim)};
    }
    int error = errno;
    close(fd);
    if (error != EWOULDBLOCK)
      return Result<InstanceStart>::failure(lock_path.string() + ": " + system_text(error));
    if (hand_over(socket_path, handover_message))
      return InstanceStart{nullptr};
    // 60 attempts 50 ms apart wait at least 3 seconds; a lock freed meanwhile is taken on the next
    // attempt.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return Result<InstanceStart>::failure("the running instance does not answer on " +
                                        socket_path.string());
}

}  // namespace kestrova::platform
