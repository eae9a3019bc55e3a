/*
 * Maps a data address of the app origin to a read from the data store, with HTTP-like statuses. A
 * read gives 200 with the text, 404 when the file is missing, 400 for a malformed query or name,
 * and 500 when the read fails. Addresses that are not data requests give nullopt, so the caller
 * serves the packed interface instead.
 */
#include "app/data_url.hpp"

#include "app/bridge.hpp"

namespace kestrova::app {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must exist: a name ending in "%4" has no second digit and is rejected whole,
    // while "%41" gives 'A'; a '+' is kept as it is.
    const int high = i + 2 < text.size() ? hex_digit(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

DataResponse refused(std::string text) {
  return DataResponse{.status = 400, .body = std::move(text)};
}

}  // namespace

std::optional<DataResponse> answer_data_request(const storage::DataStore& store,
                                                std::string_view uri) {
  if (!uri.starts_with(app_origin)) {
    return std::nullopt;
  }
  std::string_view rest = uri.substr(app_origin.size());
  if (!rest.starts_with(data_path)) {
    return std::nullopt;
  }
  rest.remove_prefix(data_path.size());
  // Stops "/database" from counting as "/data": after the prefix only nothing or a query may
  // follow.
  if (!rest.empty() && rest.front() != '?') {
    return std::nullopt;
  }
  constexpr std::string_view name_key = "?name=";
  // Exactly one parameter: any '&' or '#' after "?name=" refuses the request rather than becoming
  // part of the name.
  if (!rest.starts_with(name_key) || rest.find_first_of("&#", name_key.size()) != rest.npos) {
    return refused("잘못된 데이터 요청입니다.");
  }
  const std::string_view encoded = rest.substr(name_key.size());
  const auto name = percent_decoded(encoded);
  if (!name) {
    return refused("잘못된 파일 이름: " + std::string(encoded));
  }
  auto text = store.read_inside(*name);
  if (!text) {
    return DataResponse{.status = 500, .body = text.error()};
  }
  if (!text.value()) {
    return DataResponse{.status = 404, .body = {}};
  }
  return DataResponse{.status = 200, .body = std::move(*std::move(text).value())};
}

}  // namespace kestrova::app
