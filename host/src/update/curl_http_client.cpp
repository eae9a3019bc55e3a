/*
 * Implements HttpClient with libcurl's easy interface. get() builds one handle per request, limits
 * it and every redirect to https, and streams the body through a Transfer that libcurl calls back
 * for each chunk and for progress. Transfer applies the size limit, the stall timeout and the sink
 * callbacks, and records in abort_reason why it stopped. get() reports that reason before looking
 * at libcurl's result code, since a callback abort arrives there only as a generic error. Other
 * failures become user-facing texts that name the address to check.
 */
#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "update/http_client.hpp"

namespace kestrova::update {
namespace {

using Clock = std::chrono::steady_clock;

// Counts whole mebibytes rounded down, so 1.5 MiB shows as "1 MB".
std::string megabytes(std::uint64_t bytes) {
  return std::to_string(bytes / (1024 * 1024)) + " MB";
}

// Lives on get()'s stack for one perform call and borrows the request, the sink and the handle.
struct Transfer {
  const HttpRequest* request = nullptr;
  const HttpSink* sink = nullptr;
  CURL* curl = nullptr;
  bool started = false;
  std::uint64_t received = 0;
  // The clock starts at construction, so connecting and waiting for the answer count toward a
  // stall before the first byte arrives.
  Clock::time_point last_byte = Clock::now();
  std::optional<std::string> abort_reason;

  // Runs on the first chunk or, for an empty body, from get() after perform; the started flag
  // keeps it to one run.
  Status start() {
    started = true;
    curl_off_t length = -1;
    // The length stays -1 when no Content-Length was announced; announced then stays empty and
    // only the running count limits the size.
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    std::optional<std::uint64_t> announced;
    if (length >= 0)
      announced = static_cast<std::uint64_t>(length);
    // A body announced as too large is rejected before any byte reaches the sink.
    if (announced && *announced > request->max_bytes) {
      return failure("파일이 너무 큽니다 (" + megabytes(*announced) + ", 한도 " +
                     megabytes(request->max_bytes) + ")");
    }
    return sink->on_start(announced);
  }

  size_t write(const char* data, size_t size) {
    last_byte = Clock::now();
    if (!started) {
      if (auto status = start(); !status) {
        abort_reason = status.error();
        // Returning fewer bytes than given makes libcurl abort with a write error, while
        // abort_reason keeps the real cause.
        return 0;
      }
    }
    // With a 10 MB limit, 9.9 MB received and a 200 KB chunk, the transfer stops before that chunk
    // reaches the sink. The default max_bytes of 0 rejects any non-empty body.
    if (received + size > request->max_bytes) {
      abort_reason =
          "받은 데이터가 한도(" + megabytes(request->max_bytes) + ")를 넘어 중단했습니다";
      return 0;
    }
    received += size;
    if (auto status = sink->on_chunk(std::string_view(data, size)); !status) {
      abort_reason = status.error();
      return 0;
    }
    return size;
  }

  int progress() {
    // libcurl calls this periodically even when no data flows, so it serves as the stall check;
    // returning 1 aborts the transfer.
    if (Clock::now() - last_byte > request->stall_timeout) {
      auto seconds =
          std::chrono::duration_cast<std::chrono::milliseconds>(request->stall_timeout).count() /
          1000.0;
      char text[32];
      // %g prints 1500 ms as "1.5" and 60000 ms as "60".
      std::snprintf(text, sizeof text, "%g", seconds);
      abort_reason = std::string(text) + "초 동안 데이터가 오지 않아 중단했습니다";
      return 1;
    }
    return 0;
  }
};

// A server or proxy that cannot be reached is said in the user's words with the address to check;
// the library's own text stays only as the detail of rarer failures. The proxy address is not
// repeated: it may carry a password.
std::string transfer_failure(CURLcode rc, const HttpRequest& request, const char* detail) {
  const std::string& url = request.url;
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "프록시 서버를 찾을 수 없습니다 (설정의 프록시 주소를 확인해 주세요)";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "서버를 찾을 수 없습니다 (" + url + ")";
    case CURLE_COULDNT_CONNECT:
      // A failed connection is blamed on the proxy whenever one is set, because that is the
      // connection that was attempted.
      if (!request.proxy.empty())
        return "프록시 서버에 연결할 수 없습니다 (설정의 프록시 주소를 확인해 주세요)";
      return "서버에 연결할 수 없습니다 (" + url + ")";
    case CURLE_OPERATION_TIMEDOUT:
      return "서버가 응답하지 않습니다 (" + url + ")";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
      return "서버의 보안 인증서를 확인할 수 없습니다 (" + url + ")";
    default:
      // detail is the error buffer libcurl filled; when it is empty, the generic text for the code
      // is used instead.
      return "서버와 통신하지 못했습니다 (" + url + "): " +
             (detail[0] != '\0' ? std::string(detail) : std::string(curl_easy_strerror(rc)));
  }
}

// libcurl delivers size*count bytes; any other return value aborts the transfer.
size_t write_callback(char* data, size_t size, size_t count, void* user) {
  return static_cast<Transfer*>(user)->write(data, size * count);
}

int progress_callback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->progress();
}

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(CurlClientOptions options) : options_(std::move(options)) {
    static std::once_flag once;
    // curl_global_init must not run concurrently, so call_once runs it once for all clients in the
    // process.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  }

  Status get(const HttpRequest& request, const HttpSink& sink) override {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(),
                                                               &curl_easy_cleanup);
    if (!handle)
      return failure("HTTP 클라이언트를 만들 수 없습니다");
    CURL* curl = handle.get();
    Transfer transfer;
    transfer.request = &request;
    transfer.sink = &sink;
    transfer.curl = curl;
    char error[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // These options limit both the first request and every redirect to https; any other scheme
    // fails as CURLE_UNSUPPORTED_PROTOCOL, which is handled below.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // An empty text turns off the proxy variables of the environment as well.
    curl_easy_setopt(curl, CURLOPT_PROXY, request.proxy.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // Level 2 requires the certificate's name to match the host.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.ca_file.empty())
      curl_easy_setopt(curl, CURLOPT_CAINFO, options_.ca_file.c_str());
    if (!request.user_agent.empty()) {
      curl_easy_setopt(curl, CURLOPT_USERAGENT, request.user_agent.c_str());
    }
    // Turns HTTP status 400 and above into CURLE_HTTP_RETURNED_ERROR, so an error page is never
    // streamed to the sink.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for timeouts, which matters when transfers run on other
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // The stall timeout also bounds connecting; total_timeout, when set, bounds the whole
    // transfer.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(request.stall_timeout.count()));
    if (request.total_timeout) {
      curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout->count()));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_callback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Progress callbacks are off by default, and turning them on is what makes the stall check
    // run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress_callback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    CURLcode rc = curl_easy_perform(curl);
    if (transfer.abort_reason)
      return failure(*transfer.abort_reason);
    if (rc == CURLE_HTTP_RETURNED_ERROR) {
      long code = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
      return failure("서버가 오류로 응답했습니다 (HTTP " + std::to_string(code) + ")");
    }
    if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
      return failure("https가 아닌 주소로는 연결하지 않습니다 (" + std::string(error) + ")");
    }
    if (rc != CURLE_OK)
      return failure(transfer_failure(rc, request, error));
    // An empty body never calls write, so start() runs here to still check the size and tell the
    // sink, as on_start promises.
    if (!transfer.started)
      return transfer.start();
    return success();
  }

 private:
  CurlClientOptions options_;
};

}  // namespace

// When the build defines KESTROVA_UPDATE_CA_FILE, that file is the trust anchor unless the caller
// gave one.
std::shared_ptr<HttpClient> make_curl_client(CurlClientOptions options) {
#ifdef KESTROVA_UPDATE_CA_FILE
  // Test builds talk to a release server on this machine whose certificate no public CA signed.
  if (options.ca_file.empty())
    options.ca_file = KESTROVA_UPDATE_CA_FILE;
#endif
  return std::make_shared<CurlHttpClient>(std::move(options));
}

}  // namespace kestrova::update
