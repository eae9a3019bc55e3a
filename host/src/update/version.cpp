/*
 * Parses semantic version text into numeric core fields and pre-release identifiers, and orders
 * two versions by semantic precedence. Parsing first splits off build metadata at the first '+',
 * then a pre-release at the first '-' of what remains. It then requires exactly three
 * dot-separated numbers without leading zeros. Build identifiers are only validated; apart from
 * `text`, they are not kept.
 */
#include "update/version.hpp"

#include <charconv>

namespace kestrova::update {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool all_digits(std::string_view s) {
  for (char c : s) {
    if (!is_digit(c))
      return false;
  }
  return !s.empty();
}

// Leading zeros are refused, and from_chars fails on values beyond 64 bits, so such a version is
// rejected rather than wrapped.
bool parse_number(std::string_view s, std::uint64_t& out) {
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0'))
    return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Empty parts are kept: "1..2" yields three parts with an empty middle, which the callers reject,
// and an empty string yields one empty part.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t pos = s.find(sep, start);
    parts.push_back(s.substr(start, pos == std::string_view::npos ? pos : pos - start));
    if (pos == std::string_view::npos)
      break;
    start = pos + 1;
  }
  return parts;
}

}  // namespace

Result<Version> parse_version(std::string_view text) {
  auto fail = [&] {
    return Result<Version>::failure("버전 형식이 올바르지 않습니다: " + std::string(text));
  };
  std::string_view rest = text;
  std::string_view build;
  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    build = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
    for (auto id : split(build, '.')) {
      if (id.empty())
        return fail();
      for (char c : id) {
        if (!is_identifier_char(c))
          return fail();
      }
    }
  }
  std::string_view pre;
  bool has_pre = false;
  // The first '-' left after removing build metadata starts the pre-release, so later hyphens stay
  // inside identifiers, as in 1.0.0-rc-1 giving "rc-1".
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    pre = rest.substr(dash + 1);
    rest = rest.substr(0, dash);
    has_pre = true;
  }
  auto core = split(rest, '.');
  Version v;
  if (core.size() != 3 || !parse_number(core[0], v.major) || !parse_number(core[1], v.minor) ||
      !parse_number(core[2], v.patch)) {
    return fail();
  }
  if (has_pre) {
    for (auto id : split(pre, '.')) {
      if (id.empty())
        return fail();
      for (char c : id) {
        if (!is_identifier_char(c))
          return fail();
      }
      if (all_digits(id) && id.size() > 1 && id[0] == '0')
        return fail();
      v.pre_release.emplace_back(id);
    }
  }
  v.text = std::string(text);
  return v;
}

int compare_versions(const Version& a, const Version& b) {
  auto cmp = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
  if (int c = cmp(a.major, b.major))
    return c;
  if (int c = cmp(a.minor, b.minor))
    return c;
  if (int c = cmp(a.patch, b.patch))
    return c;
  // When exactly one list is empty, that decides: cmp(true, false) is 1, so 1.0.0 ranks above
  // 1.0.0-alpha; when both are empty the result is 0.
  if (a.pre_release.empty() || b.pre_release.empty()) {
    return cmp(a.pre_release.empty(), b.pre_release.empty());
  }
  for (std::size_t i = 0; i < a.pre_release.size() && i < b.pre_release.size(); ++i) {
    const std::string& x = a.pre_release[i];
    const std::string& y = b.pre_release[i];
    bool xn = all_digits(x);
    bool yn = all_digits(y);
    if (xn && yn) {
      // Identifiers may exceed 64 bits; without leading zeros the longer one is larger.
      if (int c = cmp(x.size(), y.size()))
        return c;
      if (int c = x.compare(y))
        return c < 0 ? -1 : 1;
    } else if (xn != yn) {
      // A numeric identifier ranks below an alphanumeric one, so 1.0.0-1 comes before 1.0.0-a.
      return xn ? -1 : 1;
    } else if (int c = x.compare(y)) {
      return c < 0 ? -1 : 1;
    }
  }
  // All shared identifiers were equal, so the longer list ranks higher: 1.0.0-alpha comes before
  // 1.0.0-alpha.1.
  return cmp(a.pre_release.size(), b.pre_release.size());
}

}  // namespace kestrova::update
