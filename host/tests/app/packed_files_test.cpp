/*
 * Tests lookups in a packed file table: find_packed_file matches exact paths and maps "/" to the
 * start page, mime_type_for picks a type from the extension, and the program's own icon table
 * holds PNG data.
 */
#include "app/packed_files.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kestrova::app {
namespace {

constexpr std::array<PackedFile, 3> files{{
    {"/index.html", "<!doctype html>"},
    {"/assets/index-abc.js", "console.log(1)"},
    {"/assets/index-abc.css", "body{}"},
}};

TEST(PackedFiles, ServesKnownPathsWithTheirTypeAndTheStartPageForTheRoot) {
  // Each row gives a path, its expected bytes and its expected type; "/" returns the index page.
  for (const auto& [path, bytes, type] : std::array<std::array<std::string_view, 3>, 4>{{
           {"/", "<!doctype html>", "text/html"},
           {"/index.html", "<!doctype html>", "text/html"},
           {"/assets/index-abc.js", "console.log(1)", "text/javascript"},
           {"/assets/index-abc.css", "body{}", "text/css"},
       }}) {
    auto found = find_packed_file(files, path);
    ASSERT_TRUE(found) << path;
    EXPECT_EQ(found->bytes, bytes);
    EXPECT_EQ(found->mime_type, type);
  }
}

TEST(PackedFiles, UnknownPathsAreNotFound) {
  // Lookups are exact and case-sensitive, so no directory, relative, traversal or upper-case path
  // matches.
  for (std::string_view path :
       {"/missing.js", "/assets/", "/assets", "index.html", "/../index.html", "/INDEX.HTML"}) {
    EXPECT_FALSE(find_packed_file(files, path)) << path;
  }
}

TEST(PackedFiles, TypesFollowTheExtension) {
  EXPECT_EQ(mime_type_for("/a.svg"), "image/svg+xml");
  EXPECT_EQ(mime_type_for("/a.png"), "image/png");
  EXPECT_EQ(mime_type_for("/a.woff2"), "font/woff2");
  // Only the last extension counts, so a source map is JSON; a name with no extension falls back
  // to octet-stream.
  EXPECT_EQ(mime_type_for("/a.js.map"), "application/json");
  EXPECT_EQ(mime_type_for("/LICENSE"), "application/octet-stream");
}

TEST(PackedFiles, TheProgramCarriesItsIcons) {
  for (std::string_view name : {"/32x32.png", "/128x128.png", "/128x128@2x.png"}) {
    auto icon = find_packed_file(packed_icons(), name);
    ASSERT_TRUE(icon) << name;
    EXPECT_EQ(icon->bytes.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
  }
}

}  // namespace
}  // namespace kestrova::app
