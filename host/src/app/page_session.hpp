#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commands/router.hpp"
#include "platform/platform.hpp"
#include "update/update_service.hpp"
#include "util/clock.hpp"

namespace kestrova::app {

// What a second start passes to the running instance (never interpreted there).
std::string handover_message(const std::vector<std::string>& args);

// The main window of the configuration.
platform::WindowSpec main_window();

// Every host command and the page that calls them, for one window's life.
class PageSession {
 public:
  // The platform, shell, update service and clock must outlive the session.
  PageSession(platform::Platform& platform, platform::Shell& shell, update::UpdateService& updates,
              const util::Clock& clock);

  // The packed interface on the app's origin, its data reads and its command requests.
  const platform::PageSpec& page() const { return page_; }

 private:
  commands::Router router_;
  commands::CommandContext context_;
  platform::PageSpec page_;
};

}  // namespace kestrova::app
