/*
 * Holds either a value or a failure message in a variant. ok and the bool conversion tell which
 * one is held. value and error must be called only in the matching state, since std::get throws
 * std::bad_variant_access otherwise. Status is the value-less form, built by success and failure.
 */
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kestrova {

// A value or the Korean failure text that the interface shows as it comes.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  static Result failure(std::string message) { return Result(Failure{std::move(message)}); }

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  const std::string& error() const { return std::get<Failure>(state_).message; }

 private:
  struct Failure {
    std::string message;
  };
  explicit Result(Failure failure) : state_(std::move(failure)) {}
  std::variant<T, Failure> state_;
};

struct Unit {};

using Status = Result<Unit>;

inline Status success() {
  return Status(Unit{});
}
inline Status failure(std::string message) {
  return Status::failure(std::move(message));
}

}  // namespace kestrova
