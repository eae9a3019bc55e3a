// Writes one data file through the real storage code over and over until it is killed, so a test
// can cut a write short at any instruction. Arguments: the home folder, the two sizes in bytes and
// the first day (days after 2026-01-01) of a clock that moves one day per write, so every write
// also makes a dated copy and prunes the old ones.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "crash/contents.hpp"
#include "storage/data_store.hpp"

namespace {

class DayPerWriteClock final : public kestrova::util::Clock {
 public:
  explicit DayPerWriteClock(int first_day) : day_(first_day) {}
  kestrova::util::LocalDate today() const override {
    using namespace std::chrono;
    const year_month_day date{sys_days{2026y / January / 1} + days{day_}};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
  }
  void next() { ++day_; }

 private:
  int day_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: storage_writer HOME SIZE_A SIZE_B FIRST_DAY\n";
    return 2;
  }
  const std::filesystem::path home = argv[1];
  const std::string a = kestrova::testing::known_content('A', std::stoul(argv[2]));
  const std::string b = kestrova::testing::known_content('B', std::stoul(argv[3]));
  DayPerWriteClock clock(std::stoi(argv[4]));
  kestrova::storage::DataStore store([&] { return home; }, kestrova::storage::system_file_system(),
                                     clock, std::cerr);
  for (bool next_is_b = true;; next_is_b = !next_is_b) {
    if (auto written = store.write("lots.json", next_is_b ? b : a, true); !written) {
      std::cerr << written.error() << '\n';
      return 1;
    }
    clock.next();
  }
}
