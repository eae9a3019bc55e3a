/*
 * Runs the application with the arguments after the program name; it exits 0 on success and 1
 * after printing a failed status or escaped exception.
 */
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/application.hpp"

int main(int argc, char** argv) {
  try {
    kestrova::Status status =
        kestrova::app::run_application(std::vector<std::string>(argv + 1, argv + argc));
    if (status)
      return 0;
    std::cerr << "error while running Kestrova: " << status.error() << '\n';
  } catch (const std::exception& error) {
    std::cerr << "error while running Kestrova: " << error.what() << '\n';
  }
  return 1;
}
