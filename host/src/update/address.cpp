#include "update/address.hpp"

#include <curl/curl.h>

#include <memory>

namespace kestrova::update {
namespace {

struct ParsedUrl {
  std::string normalized;
  std::string scheme;
};

Result<ParsedUrl> parse_absolute(const std::string& text) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
  if (!handle)
    return Result<ParsedUrl>::failure("메모리 부족");
  // Any scheme parses (a proxy may be socks5://...); whether it is allowed is decided by the
  // caller.
  CURLUcode rc = curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK)
    return Result<ParsedUrl>::failure(curl_url_strerror(rc));
  char* url = nullptr;
  char* scheme = nullptr;
  ParsedUrl parsed;
  if (curl_url_get(handle.get(), CURLUPART_URL, &url, 0) == CURLUE_OK)
    parsed.normalized = url;
  if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK)
    parsed.scheme = scheme;
  curl_free(url);
  curl_free(scheme);
  return parsed;
}

}  // namespace

std::string trim(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n\f\v";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos)
    return {};
  std::size_t last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

Result<std::string> parse_update_url(std::string_view text) {
  auto parsed = parse_absolute(trim(text));
  if (!parsed)
    return Result<std::string>::failure("업데이트 주소 오류: " + parsed.error());
  if (parsed.value().scheme != "https") {
    return Result<std::string>::failure("업데이트 주소는 https만 허용됩니다.");
  }
  return parsed.value().normalized;
}

Result<std::string> parse_proxy(std::string_view text) {
  std::string trimmed = trim(text);
  if (trimmed.empty())
    return std::string();
  auto parsed = parse_absolute(trimmed);
  if (!parsed)
    return Result<std::string>::failure("프록시 주소 오류: " + parsed.error());
  return parsed.value().normalized;
}

bool is_https_url(std::string_view url) {
  auto parsed = parse_absolute(std::string(url));
  return parsed && parsed.value().scheme == "https";
}

}  // namespace kestrova::update
