/*
 * Parses any absolute address with libcurl's URL parser and returns its normalized text and its
 * scheme, leaving the choice of allowed schemes to callers.
 */
#include <curl/curl.h>

#include <memory>

#include "update/absolute_url.hpp"

namespace kestrova::update {

Result<ParsedUrl> parse_absolute(const std::string& text) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
  if (!handle)
    return Result<ParsedUrl>::failure("메모리 부족");
  // CURLU_NON_SUPPORT_SCHEME lets schemes this libcurl cannot speak still parse. No base URL is
  // set, so relative text fails here.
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
  // curl_free accepts null, so both strings are freed even when a get failed; the field for that
  // get stays empty.
  curl_free(url);
  curl_free(scheme);
  return parsed;
}

}  // namespace kestrova::update
