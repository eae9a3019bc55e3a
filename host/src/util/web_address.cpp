/*
 * Parses an absolute http or https address and rebuilds it in a normalised form: scheme and host
 * in lower case, a default port dropped, backslashes turned into slashes, an empty path made "/",
 * and unsafe bytes percent-encoded. parse_web_address scans the scheme, skips the slashes after
 * it, and splits the authority into userinfo, host and port. It then splits the remainder into
 * path, query and fragment. The helpers in the unnamed namespace classify and encode characters,
 * and most failures go through fail, which adds one common prefix.
 */
#include "util/web_address.hpp"

#include <cctype>
#include <string_view>

namespace kestrova::util {

namespace {

// Every message passed here gets the same prefix; the unsupported-scheme failure below is built
// without it.
Result<WebAddress> fail(std::string_view detail) {
  return Result<WebAddress>::failure("잘못된 주소: " + std::string(detail));
}

bool is_alpha(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = lower(c);
  }
  return out;
}

// Writes one byte as three characters with upper-case hex digits, high nibble first, so 0xC3
// becomes "%C3".
void percent_encode(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

// Copies `part`, percent-encoding blanks, bytes outside ASCII and the characters in `extra`.
std::string encode(std::string_view part, std::string_view extra) {
  std::string out;
  for (char ch : part) {
    const auto c = static_cast<unsigned char>(ch);
    // A '%' is never encoded, so escapes already in the input pass through unchanged; each byte of
    // a multi-byte UTF-8 character is encoded on its own.
    if (c <= 0x20 || c >= 0x7F || extra.find(ch) != std::string_view::npos) {
      percent_encode(out, c);
    } else {
      out += ch;
    }
  }
  return out;
}

bool valid_host_name(std::string_view host) {
  for (char c : host) {
    if (!is_alpha(c) && !is_digit(c) && c != '-' && c != '.' && c != '_') {
      return false;
    }
  }
  return true;
}

bool valid_ipv6(std::string_view inside) {
  if (inside.empty()) {
    return false;
  }
  for (char c : inside) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
      return false;
    }
  }
  // Only the character set is checked, plus at least one colon; the number of groups is not.
  return inside.find(':') != std::string_view::npos;
}

}  // namespace

Result<WebAddress> parse_web_address(std::string_view input) {
  if (input.empty()) {
    return fail("주소가 비어 있습니다.");
  }
  for (char ch : input) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      return fail("주소에 제어 문자가 있습니다.");
    }
  }
  // Blanks inside the address are kept and later encoded; only leading and trailing ones are
  // refused.
  if (input.front() == ' ' || input.back() == ' ') {
    return fail("주소 앞뒤에 공백이 있습니다.");
  }

  std::size_t colon = 0;
  if (!is_alpha(input[0])) {
    return fail("절대 주소가 아닙니다. http:// 또는 https://로 시작해야 합니다.");
  }
  // The scheme runs from a letter up to the first colon over letters, digits, '+', '-' and '.';
  // any other character first means there is no scheme, so "example.com/a" fails here while
  // "mailto:x" gets through to the scheme check.
  for (colon = 1; colon < input.size(); ++colon) {
    const char c = input[colon];
    if (c == ':') {
      break;
    }
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') {
      colon = input.size();
      break;
    }
  }
  if (colon >= input.size()) {
    return fail("절대 주소가 아닙니다. http:// 또는 https://로 시작해야 합니다.");
  }
  const std::string scheme = lower_ascii(input.substr(0, colon));
  if (scheme != "http" && scheme != "https") {
    return Result<WebAddress>::failure("http(s) 주소만 열 수 있습니다.");
  }

  std::string_view rest = input.substr(colon + 1);
  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) {
    rest.remove_prefix(1);
  }
  const std::size_t authority_end = rest.find_first_of("/\\?#");
  std::string_view authority = rest.substr(0, authority_end);
  rest = authority_end == std::string_view::npos ? std::string_view{} : rest.substr(authority_end);

  std::string userinfo;
  // The last '@' ends the userinfo, so in "a@b@host" the userinfo is "a@b" and its inner '@' is
  // written as "%40"; userinfo keeps its case.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    userinfo = encode(authority.substr(0, at), "\"#<>?`{}/@[\\]^|");
    authority.remove_prefix(at + 1);
  }

  std::string_view host = authority;
  std::string_view port;
  // A bracketed host keeps its brackets, and after ']' only the end or ':' and a port may follow.
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos || !valid_ipv6(host.substr(1, close - 1))) {
      return fail("호스트 이름이 올바르지 않습니다.");
    }
    if (close + 1 < host.size()) {
      if (host[close + 1] != ':') {
        return fail("호스트 이름이 올바르지 않습니다.");
      }
      port = host.substr(close + 2);
    }
    host = host.substr(0, close + 1);
  } else if (const std::size_t sep = host.rfind(':'); sep != std::string_view::npos) {
    port = host.substr(sep + 1);
    host = host.substr(0, sep);
  }
  if (host.empty()) {
    return fail("호스트가 없습니다.");
  }
  if (host.front() != '[' && !valid_host_name(host)) {
    return fail("호스트 이름에 쓸 수 없는 문자가 있습니다.");
  }
  std::string port_text;
  if (!port.empty()) {
    // At most five digits keeps number below 100000, so it cannot overflow before the range check;
    // "65536" is refused.
    if (port.size() > 5) {
      return fail("포트 번호가 올바르지 않습니다.");
    }
    int number = 0;
    for (char c : port) {
      if (!is_digit(c)) {
        return fail("포트 번호가 올바르지 않습니다.");
      }
      number = number * 10 + (c - '0');
    }
    if (number > 65535) {
      return fail("포트 번호가 올바르지 않습니다.");
    }
    const int default_port = scheme == "http" ? 80 : 443;
    if (number != default_port) {
      port_text = ":" + std::to_string(number);
    }
  }

  std::string_view path = rest;
  std::string_view query;
  std::string_view fragment;
  if (const std::size_t hash = path.find('#'); hash != std::string_view::npos) {
    fragment = path.substr(hash + 1);
    path = path.substr(0, hash);
  }
  const bool has_fragment = rest.find('#') != std::string_view::npos;
  const std::size_t question = path.find('?');
  const bool has_query = question != std::string_view::npos;
  if (has_query) {
    query = path.substr(question + 1);
    path = path.substr(0, question);
  }
  std::string path_text(path);
  for (char& c : path_text) {
    if (c == '\\') {
      c = '/';
    }
  }
  if (path_text.empty()) {
    path_text = "/";
  }

  WebAddress address;
  address.scheme = scheme;
  address.text = scheme + "://";
  if (!userinfo.empty()) {
    address.text += userinfo + "@";
  }
  address.text += lower_ascii(host) + port_text + encode(path_text, "\"<>`{}");
  if (has_query) {
    address.text += "?" + encode(query, "\"<>'");
  }
  if (has_fragment) {
    address.text += "#" + encode(fragment, "\"<>`");
  }
  return address;
}

}  // namespace kestrova::util
