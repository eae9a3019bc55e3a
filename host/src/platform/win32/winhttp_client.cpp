/*
 * Downloads one HTTPS resource with WinHTTP and streams its body to a caller's sink, turning each
 * failure into a Status whose text is meant for the user. `get` cracks the address and refuses
 * anything but https. It then opens a session through the request's proxy or the user's own
 * settings, sets timeouts, TLS versions and redirect limits, sends the request, checks the status
 * and announced size, and reads in 64 KiB chunks until the body ends. `Internet` and
 * `CertificateContext` release their handles at scope exit, so every early return closes whatever
 * was opened. When the options name a CA file, the system's root check is relaxed and
 * `check_issued_by` decides trust once the response has arrived.
 */
#include "platform/win32/winhttp_client.hpp"

#include <windows.h>
// after windows.h, which they need
#include <wincrypt.h>
#include <winhttp.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/win32/wide.hpp"
#include "util/web_address.hpp"

namespace kestrova::update {
namespace {

using platform::win32::narrow;
using platform::win32::widen;
using Clock = std::chrono::steady_clock;

// Whole mebibytes, rounded down: 5767168 bytes gives "5 MB", and anything under 1 MiB gives "0
// MB".
std::string megabytes(std::uint64_t bytes) {
  return std::to_string(bytes / (1024 * 1024)) + " MB";
}

// WinHTTP's own error codes have their texts in winhttp.dll, not in the system's table.
std::string winhttp_message(DWORD error) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER, FormatMessageW allocates the buffer itself, so it is
  // released with LocalFree whether or not any text came back.
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                    FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                GetModuleHandleW(L"winhttp.dll"), error, 0,
                                reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length != 0 ? std::wstring(buffer, length) : std::wstring();
  if (buffer != nullptr)
    LocalFree(buffer);
  // Message texts end in a line break, which is trimmed so the text can sit inside the longer
  // sentences built from it.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  const std::string code = "오류 " + std::to_string(error);
  // With no text found, only the code is returned; otherwise the text is followed by the code in
  // parentheses.
  return text.empty() ? code : narrow(text) + " (" + code + ")";
}

std::string describe(DWORD error) {
  // Certificate, TLS and timeout codes get a leading sentence naming the cause; every other code
  // falls through to the plain message.
  if (error == ERROR_WINHTTP_SECURE_FAILURE || error == ERROR_WINHTTP_SECURE_INVALID_CA ||
      error == ERROR_WINHTTP_SECURE_CERT_CN_INVALID ||
      error == ERROR_WINHTTP_SECURE_CERT_DATE_INVALID) {
    return "서버 인증서를 신뢰할 수 없습니다: " + winhttp_message(error);
  }
  if (error == ERROR_WINHTTP_SECURE_CHANNEL_ERROR)
    return "보안 연결(TLS)을 맺을 수 없습니다: " + winhttp_message(error);
  if (error == ERROR_WINHTTP_TIMEOUT)
    return "응답이 없어 중단했습니다: " + winhttp_message(error);
  return winhttp_message(error);
}

// Owns one session, connection or request handle and closes it on destruction; copying is deleted,
// so each handle is closed exactly once. A null handle means the open call failed, which `operator
// bool` reports.
class Internet {
 public:
  explicit Internet(HINTERNET handle) : handle_(handle) {}
  ~Internet() {
    if (handle_ != nullptr)
      WinHttpCloseHandle(handle_);
  }
  Internet(const Internet&) = delete;
  Internet& operator=(const Internet&) = delete;
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

// Frees the context at scope end, including one filled through an out-parameter by
// WinHttpQueryOption.
struct CertificateContext {
  PCCERT_CONTEXT context = nullptr;
  ~CertificateContext() {
    if (context != nullptr)
      CertFreeCertificateContext(context);
  }
};

// The accepted path of the test builds: the server's certificate must be issued and signed by the
// test CA. The host name is still checked by WinHTTP.
Status check_issued_by(HINTERNET request, const std::string& ca_file) {
  // The file is read whole; a missing file gives empty text and the same failure as one that
  // cannot be decoded.
  std::ifstream in(ca_file, std::ios::binary);
  std::stringstream pem;
  pem << in.rdbuf();
  const std::string text = pem.str();
  // The first call, with a null buffer, only reports the decoded size in `size`; the second call
  // fills `der`.
  DWORD size = 0;
  if (text.empty() ||
      !CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64HEADER,
                            nullptr, &size, nullptr, nullptr)) {
    return failure("테스트 CA를 읽을 수 없습니다: " + ca_file);
  }
  std::string der(size, '\0');
  CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64HEADER,
                       reinterpret_cast<BYTE*>(der.data()), &size, nullptr, nullptr);
  // Bytes that are not a certificate leave the context null, and the check below fails.
  CertificateContext ca{CertCreateCertificateContext(
      X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), size)};
  CertificateContext server;
  // This option writes a certificate context pointer, so the buffer is the pointer itself and its
  // length is the pointer's size.
  DWORD length = sizeof server.context;
  if (ca.context == nullptr ||
      !WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &server.context, &length)) {
    return failure("서버 인증서를 확인할 수 없습니다");
  }
  // Both must hold: the server certificate's issuer name equals the CA's subject, and the CA's key
  // verifies the server certificate's signature. Only a certificate issued directly by the CA
  // passes; one issued by an intermediate fails here.
  const bool issued =
      CertCompareCertificateName(X509_ASN_ENCODING, &server.context->pCertInfo->Issuer,
                                 &ca.context->pCertInfo->Subject) &&
      CryptVerifyCertificateSignatureEx(0, X509_ASN_ENCODING, CRYPT_VERIFY_CERT_SIGN_SUBJECT_CERT,
                                        const_cast<CERT_CONTEXT*>(server.context),
                                        CRYPT_VERIFY_CERT_SIGN_ISSUER_CERT,
                                        const_cast<CERT_CONTEXT*>(ca.context), 0, nullptr);
  if (!issued)
    return failure("서버 인증서를 신뢰할 수 없습니다: 테스트 CA가 발급한 인증서가 아닙니다");
  return success();
}

// "http://proxy.example:3128/" -> "proxy.example:3128", the form WinHTTP takes.
std::wstring proxy_name(const std::string& proxy) {
  // A value without "://" keeps all its text, so "proxy.example:3128" passes unchanged.
  std::string_view rest = proxy;
  if (auto scheme = rest.find("://"); scheme != std::string_view::npos)
    rest.remove_prefix(scheme + 3);
  while (!rest.empty() && rest.back() == '/')
    rest.remove_suffix(1);
  return widen(rest);
}

class WinHttpClient final : public HttpClient {
 public:
  explicit WinHttpClient(WinHttpClientOptions options) : options_(std::move(options)) {}

  Status get(const HttpRequest& request, const HttpSink& sink) override {
    const std::wstring url = widen(request.url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // Lengths of -1 make WinHttpCrackUrl return pointers into `url` with their lengths, so `url`
    // must outlive `host` and `path`.
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts))
      return failure(describe(GetLastError()));
    if (parts.nScheme != INTERNET_SCHEME_HTTPS)
      return failure("https가 아닌 주소로는 연결하지 않습니다 (" + request.url + ")");
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    const std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                              std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);

    const std::wstring agent = widen(request.user_agent);
    const std::wstring proxy = proxy_name(request.proxy);
    // An empty `request.proxy` opens with the default proxy setting, which the user's settings may
    // replace below; otherwise the named proxy carries every request.
    Internet session(request.proxy.empty()
                         ? WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                       WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)
                         : WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NAMED_PROXY,
                                       proxy.c_str(), WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session)
      return failure("HTTP 클라이언트를 만들 수 없습니다: " + describe(GetLastError()));
    // The same limit covers name resolution, connecting, sending and each receive; WinHTTP reads
    // these values as milliseconds.
    const int stall = static_cast<int>(request.stall_timeout.count());
    WinHttpSetTimeouts(session.get(), stall, stall, stall, stall);
    // TLS 1.2 and 1.3 only; a system that knows no TLS 1.3 takes 1.2 alone.
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    // This fails on systems whose WinHTTP does not know the TLS 1.3 flag; the retry sets TLS 1.2
    // alone.
    if (!WinHttpSetOption(session.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols,
                          sizeof protocols)) {
      protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
      WinHttpSetOption(session.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols,
                       sizeof protocols);
    }
    // WinHTTP follows at most five redirects itself, and never from https to http.
    DWORD redirects = 5;
    WinHttpSetOption(session.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects,
                     sizeof redirects);
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
    WinHttpSetOption(session.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
    // Only when the request names no proxy; the default chosen at open may then be overwritten by
    // the user's settings.
    if (request.proxy.empty())
      use_user_proxy(session.get(), url);

    Internet connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection)
      return failure(describe(GetLastError()));
    // WINHTTP_FLAG_SECURE makes the request use TLS on the port taken from the address.
    Internet handle(WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr,
                                       WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                       WINHTTP_FLAG_SECURE));
    if (!handle)
      return failure(describe(GetLastError()));
    if (!options_.ca_file.empty()) {
      // With a test CA, an unknown root no longer stops the handshake; trust is decided by
      // `check_issued_by` after the response arrives.
      DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
      WinHttpSetOption(handle.get(), WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
    }
    // Taken before sending, so connecting and waiting for headers count against `total_timeout` as
    // well as the body.
    const auto started = Clock::now();
    if (!WinHttpSendRequest(handle.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA,
                            0, 0, 0) ||
        !WinHttpReceiveResponse(handle.get(), nullptr)) {
      return failure(describe(GetLastError()));
    }
    if (!options_.ca_file.empty()) {
      if (Status trusted = check_issued_by(handle.get(), options_.ca_file); !trusted)
        return trusted;
    }

    DWORD status = 0;
    DWORD size = sizeof status;
    WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    // Codes of 400 and above fail with the number in the text; any lower code goes on to the body.
    if (status >= 400)
      return failure("서버가 오류로 응답했습니다 (HTTP " + std::to_string(status) + ")");

    std::optional<std::uint64_t> announced;
    // Content-Length comes as text, and 32 wide characters hold any 64-bit decimal. Without the
    // header, `announced` stays empty and only the running count enforces `max_bytes`.
    wchar_t length_text[32] = {};
    size = sizeof length_text;
    if (WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_CONTENT_LENGTH,
                            WINHTTP_HEADER_NAME_BY_INDEX, length_text, &size,
                            WINHTTP_NO_HEADER_INDEX)) {
      announced = std::wcstoull(length_text, nullptr, 10);
    }
    // An announced size over the limit fails before the sink starts or any body byte is read.
    if (announced && *announced > request.max_bytes) {
      return failure("파일이 너무 큽니다 (" + megabytes(*announced) + ", 한도 " +
                     megabytes(request.max_bytes) + ")");
    }
    // The sink learns the announced size, or nullopt, before the first chunk and can refuse to
    // start.
    if (Status start = sink.on_start(announced); !start)
      return start;

    std::uint64_t received = 0;
    std::string buffer(1 << 16, '\0');
    for (;;) {
      // Checked only between reads; a single read is bounded by the stall timeout.
      if (request.total_timeout && Clock::now() - started > *request.total_timeout)
        return failure("시간 안에 받지 못해 중단했습니다");
      DWORD count = 0;
      if (!WinHttpReadData(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &count))
        return failure(describe(GetLastError()));
      // A read of zero bytes means the body has ended.
      if (count == 0)
        break;
      // Checked before counting, so the chunk that would cross the limit fails and never reaches
      // the sink.
      if (received + count > request.max_bytes) {
        return failure("받은 데이터가 한도(" + megabytes(request.max_bytes) +
                       ")를 넘어 중단했습니다");
      }
      received += count;
      // The buffer is reused by the next read, so the sink must copy anything it keeps from the
      // view.
      if (Status chunk = sink.on_chunk(std::string_view(buffer.data(), count)); !chunk)
        return chunk;
    }
    return success();
  }

 private:
  // The proxy of the user's own settings (a fixed proxy or a configuration script), as the
  // browser on this PC uses it; none when the user has none.
  static void use_user_proxy(HINTERNET session, const std::wstring& url) {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG user{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&user))
      return;
    WINHTTP_PROXY_INFO proxy{};
    WINHTTP_AUTOPROXY_OPTIONS automatic{};
    // A configuration script address wins over auto-detection; either way WinHttpGetProxyForUrl
    // resolves the proxy for this address and, on success, sets it on the session.
    if (user.lpszAutoConfigUrl != nullptr || user.fAutoDetect) {
      automatic.dwFlags = user.lpszAutoConfigUrl != nullptr ? WINHTTP_AUTOPROXY_CONFIG_URL
                                                            : WINHTTP_AUTOPROXY_AUTO_DETECT;
      automatic.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
      automatic.lpszAutoConfigUrl = user.lpszAutoConfigUrl;
      automatic.fAutoLogonIfChallenged = TRUE;
      if (WinHttpGetProxyForUrl(session, url.c_str(), &automatic, &proxy))
        WinHttpSetOption(session, WINHTTP_OPTION_PROXY, &proxy, sizeof proxy);
    } else if (user.lpszProxy != nullptr) {
      proxy.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
      proxy.lpszProxy = user.lpszProxy;
      proxy.lpszProxyBypass = user.lpszProxyBypass;
      WinHttpSetOption(session, WINHTTP_OPTION_PROXY, &proxy, sizeof proxy);
      // `proxy` borrowed the strings of `user`; clearing it keeps the loop below from freeing them
      // twice.
      proxy = {};
    }
    // Each string WinHTTP allocated, from the user's settings and from the script's answer, is
    // freed with GlobalFree; null entries are skipped.
    for (wchar_t* text : {user.lpszAutoConfigUrl, user.lpszProxy, user.lpszProxyBypass,
                          proxy.lpszProxy, proxy.lpszProxyBypass}) {
      if (text != nullptr)
        GlobalFree(text);
    }
  }

  WinHttpClientOptions options_;
};

}  // namespace

// Each `get` opens and closes its own session, so the client holds nothing but its options between
// calls.
std::shared_ptr<HttpClient> make_winhttp_client(WinHttpClientOptions options) {
  return std::make_shared<WinHttpClient>(std::move(options));
}

}  // namespace kestrova::update
