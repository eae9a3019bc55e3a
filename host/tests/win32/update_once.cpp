// Drives the program's update service once, as the update dialog does, for the installer's
// end-to-end test under Wine, where the web view that drives it in the program cannot run:
//
//   update_once MANIFEST_URL CURRENT_VERSION PUBLIC_KEY CA_FILE
//
// PUBLIC_KEY is the Base64 text of the test's minisign public key file, which a release build has
// built in; CA_FILE is the test server's CA, trusted as in the WinHTTP client's own tests. The
// service checks for a newer release, then downloads, verifies and hands it to msiexec through the
// program's own installer. Exit code 0: the installer was started; 1: the service failed (its
// Korean text on stdout); 3: no update.

#include <iostream>
#include <string>

#include "platform/win32/program_installer.hpp"
#include "platform/win32/winhttp_client.hpp"
#include "update/update_service.hpp"

int main(int argc, char** argv) {
  using namespace kestrova;
  if (argc != 5) {
    std::cerr << "usage: update_once MANIFEST_URL CURRENT_VERSION PUBLIC_KEY CA_FILE\n";
    return 2;
  }
  update::UpdateService service(
      update::UpdateConfig{.current_version = argv[2], .public_key = argv[3]},
      update::make_winhttp_client({.ca_file = argv[4]}), platform::make_program_installer(),
      [] { std::cout << "restart\n"; });

  auto offer = service.check(argv[1], "", update::VersionRule::newer);
  if (!offer) {
    std::cout << offer.error() << '\n';
    return 1;
  }
  if (!offer.value()) {
    std::cout << "no update\n";
    return 3;
  }
  std::cout << "offer " << update::to_json(*offer.value()).dump() << '\n';
  if (Status installed = service.install(nullptr); !installed) {
    std::cout << installed.error() << '\n';
    return 1;
  }
  return 0;
}
