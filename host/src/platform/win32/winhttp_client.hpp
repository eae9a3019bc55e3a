#pragma once

#include <memory>
#include <string>

#include "update/http_client.hpp"

namespace kestrova::update {

struct WinHttpClientOptions {
  // Test builds only: the one CA (PEM) whose certificates are trusted instead of the system store.
  std::string ca_file;
};

// WinHTTP: the system's TLS and, when the user names no proxy, the user's own proxy settings.
std::shared_ptr<HttpClient> make_winhttp_client(WinHttpClientOptions options = {});

}  // namespace kestrova::update
