/*
 * Carries the message of a JSON format error and, optionally, the exception that led to it.
 */
#pragma once
// The one error the JSON reader raises for malformed text.

#include <exception>
#include <stdexcept>
#include <string>

namespace Halvorn::Serialization::Json {

class InvalidJsonFormatException : public std::runtime_error {
 public:
  InvalidJsonFormatException() : std::runtime_error("") {}
  explicit InvalidJsonFormatException(const std::string& message) : std::runtime_error(message) {}
  InvalidJsonFormatException(const std::string& message, std::exception_ptr inner)
      : std::runtime_error(message), inner_(std::move(inner)) {}

  // Null unless the constructor taking inner was given one; test it before std::rethrow_exception,
  // which must not receive null.
  const std::exception_ptr& Inner() const { return inner_; }

 private:
  std::exception_ptr inner_;
};

}  // namespace Halvorn::Serialization::Json
