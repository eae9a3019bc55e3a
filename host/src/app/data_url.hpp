#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "storage/data_store.hpp"

namespace kestrova::app {

// The page reads data files as responses of the app scheme, "app://localhost/data?name=" followed
// by the percent-encoded file name: the text then reaches the page as it lies on the disk instead
// of as a string inside a JSON reply. Reads only; every write stays a command.
inline constexpr std::string_view data_path = "/data";

using platform::DataResponse;

// The answer to a data read (failures carry the text `storage_read` would give), or nullopt when
// `uri` is no data address (the packed interface answers it). The name obeys the rules of
// `storage_read`, and no link may lead the read outside the data directory.
std::optional<DataResponse> answer_data_request(const storage::DataStore& store,
                                                std::string_view uri);

}  // namespace kestrova::app
