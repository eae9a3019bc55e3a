#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kestrova::update {

struct HttpRequest {
  std::string url;
  std::string proxy;  // empty: no proxy at all (proxy variables of the environment are not read)
  std::string user_agent;
  std::uint64_t max_bytes = 0;
  // Abort when no byte arrives for this long (connecting, waiting for the answer, mid-body).
  std::chrono::milliseconds stall_timeout{60'000};
  std::optional<std::chrono::milliseconds> total_timeout;
};

struct HttpSink {
  // Once, before the first chunk (also for an empty body); nullopt when no size was announced.
  std::function<Status(std::optional<std::uint64_t> content_length)> on_start;
  std::function<Status(std::string_view chunk)> on_chunk;
};

// HTTPS GET, streamed. Only https is spoken, redirects included. A failure of a sink callback ends
// the transfer with that callback's text.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual Status get(const HttpRequest& request, const HttpSink& sink) = 0;
};

struct CurlClientOptions {
  // Trust anchors (PEM) used instead of the system certificate store; empty: the system store.
  std::string ca_file;
};

std::shared_ptr<HttpClient> make_curl_client(CurlClientOptions options = {});

}  // namespace kestrova::update
