/*
 * Parses a release manifest with nlohmann::json. parse_manifest checks the version and the
 * optional notes and pub_date, and keeps the whole document. find_download later picks the url and
 * signature for one target from that document. Each failure returns a user-facing text naming the
 * field that is wrong.
 */
#include "update/manifest.hpp"

#include <regex>

#include "update/address.hpp"

namespace kestrova::update {
namespace {

using Json = nlohmann::json;

bool is_rfc3339(const std::string& text) {
  // Date and time may be joined by T, t or a space; seconds may be 60, a fraction is optional, and
  // the zone is Z or ±hh:mm. Days are not checked against the month, so 02-31 passes. The pattern
  // is compiled once.
  static const std::regex pattern(
      R"(^\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])[Tt ]([01]\d|2[0-3]):[0-5]\d:([0-5]\d|60))"
      R"((\.\d+)?([Zz]|[+-]([01]\d|2[0-3]):[0-5]\d)$)");
  return std::regex_match(text, pattern);
}

template <typename T>
Result<T> fail(std::string message) {
  return Result<T>::failure(std::move(message));
}

}  // namespace

Result<Manifest> parse_manifest(std::string_view json_text) {
  // With exceptions off, bad JSON yields a discarded value instead of throwing.
  Json doc = Json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded())
    return fail<Manifest>("릴리스 정보(JSON)를 읽을 수 없습니다");
  if (!doc.is_object())
    return fail<Manifest>("릴리스 정보가 JSON 객체가 아닙니다");

  auto version = doc.find("version");
  if (version == doc.end() || !version->is_string()) {
    return fail<Manifest>("릴리스 정보에 version이 없습니다");
  }
  auto parsed = parse_version(version->get<std::string>());
  if (!parsed)
    return fail<Manifest>(parsed.error());

  // notes starts empty and pub_date nullopt; a null value for either field is treated like a
  // missing one.
  Manifest manifest{{std::move(parsed).value(), {}, std::nullopt}, doc};
  if (auto notes = doc.find("notes"); notes != doc.end() && !notes->is_null()) {
    if (!notes->is_string())
      return fail<Manifest>("릴리스 정보의 notes가 문자열이 아닙니다");
    manifest.header.notes = notes->get<std::string>();
  }
  if (auto date = doc.find("pub_date"); date != doc.end() && !date->is_null()) {
    if (!date->is_string() || !is_rfc3339(date->get<std::string>())) {
      return fail<Manifest>("릴리스 정보의 pub_date가 RFC 3339 날짜가 아닙니다");
    }
    manifest.header.pub_date = date->get<std::string>();
  }
  return manifest;
}

Result<std::optional<Download>> find_download(const Manifest& manifest, const std::string& target) {
  using Found = std::optional<Download>;
  const Json& doc = manifest.document;
  const Json* entry = &doc;
  // Without a platforms map, or with a null one, the top-level object itself is the entry, which
  // serves a single-target manifest.
  if (auto platforms = doc.find("platforms"); platforms != doc.end() && !platforms->is_null()) {
    if (!platforms->is_object())
      return fail<Found>("릴리스 정보의 platforms가 객체가 아닙니다");
    auto found = platforms->find(target);
    if (found == platforms->end())
      return Found{};
    if (!found->is_object())
      return fail<Found>("릴리스 정보의 " + target + " 항목이 객체가 아닙니다");
    entry = &*found;
  }
  auto url = entry->find("url");
  auto signature = entry->find("signature");
  if (url == entry->end() || !url->is_string() || signature == entry->end() ||
      !signature->is_string()) {
    return fail<Found>("릴리스 정보에 이 플랫폼(" + target + ")용 url과 signature가 없습니다");
  }
  Download download{url->get<std::string>(), signature->get<std::string>()};
  // Checked here as well, so the download stays on https whatever scheme the manifest names.
  if (!is_https_url(download.url)) {
    return fail<Found>("설치 파일 주소는 https만 허용됩니다: " + download.url);
  }
  return Found{std::move(download)};
}

}  // namespace kestrova::update
