/*
 * FakeHttp replays canned responses, looked up by exact URL, through an HttpSink in the order a
 * transfer would: on_start with the length, each chunk, then an optional trailing error. It
 * records every request. FakeInstaller reports a fixed target, staging folder and readiness, and
 * records the contents of each file it is asked to install.
 */
#pragma once

// In-memory stand-ins for the network and the platform installer.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "update/http_client.hpp"
#include "update/installer.hpp"

namespace kestrova::update::testing {

struct FakeResponse {
  std::vector<std::string> chunks;
  std::optional<std::uint64_t> content_length;
  std::optional<std::string> error;  // fails after the chunks
};

class FakeHttp final : public HttpClient {
 public:
  // An unknown URL fails before on_start, so the sink is never started. A failure from on_start or
  // on_chunk is returned as it is and stops any further chunks.
  Status get(const HttpRequest& request, const HttpSink& sink) override {
    requests.push_back(request);
    auto found = responses.find(request.url);
    if (found == responses.end())
      return failure("연결할 수 없습니다");
    const FakeResponse& response = found->second;
    if (auto started = sink.on_start(response.content_length); !started)
      return started;
    for (const auto& chunk : response.chunks) {
      if (auto written = sink.on_chunk(chunk); !written)
        return written;
    }
    // The error comes after every chunk, to model a transfer that breaks after data has already
    // been delivered.
    if (response.error)
      return failure(*response.error);
    return success();
  }

  std::map<std::string, FakeResponse> responses;
  std::vector<HttpRequest> requests;
};

class FakeInstaller final : public Installer {
 public:
  explicit FakeInstaller(fs::path parent) : parent_(std::move(parent)) {}
  std::string target() const override { return "linux-x86_64"; }
  fs::path staging_parent() const override { return parent_; }
  // Setting not_ready makes ready() fail with that exact text.
  Status ready() const override { return not_ready ? failure(*not_ready) : success(); }
  Status install(const fs::path& verified_file) override {
    // The contents are recorded before fail_with is checked, so even a failing install shows which
    // bytes it was given.
    installed.push_back(read_file(verified_file));
    if (fail_with)
      return failure(*fail_with);
    return success();
  }

  std::vector<std::string> installed;
  std::optional<std::string> fail_with;
  std::optional<std::string> not_ready;

 private:
  fs::path parent_;
};

}  // namespace kestrova::update::testing
