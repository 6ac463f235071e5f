// The framework's exceptions. They are counted objects as well as C++
// exceptions, so the exception helper can hand one back as an object.
#pragma once

#include <cstring>
#include <exception>
#include <string>

#include "framework/object.h"

namespace fw {

class RuntimeException : public Object, public std::exception {
 public:
  explicit RuntimeException(std::string message = {}, int32_t errorNumber = 0)
      : message_(std::move(message)), errorNumber_(errorNumber) {}

  // The class name shown in reports ("NilObjectException", ...).
  virtual const char* TypeName() const noexcept { return "RuntimeException"; }
  // A heap copy of the most derived type, for handing the exception on as an object.
  virtual RuntimeException* Clone() const { return new RuntimeException(*this); }
  [[noreturn]] virtual void Rethrow() const { throw *this; }

  const std::string& Message() const noexcept { return message_; }
  int32_t ErrorNumber() const noexcept { return errorNumber_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
  int32_t errorNumber_;
};

#define FW_EXCEPTION_TYPE(Name)                                                 \
  const char* TypeName() const noexcept override { return #Name; }             \
  RuntimeException* Clone() const override { return new Name(*this); }        \
  [[noreturn]] void Rethrow() const override { throw *this; }

#define FW_DECLARE_EXCEPTION(Name)                                              \
  class Name : public RuntimeException {                                       \
   public:                                                                      \
    using RuntimeException::RuntimeException;                                   \
    FW_EXCEPTION_TYPE(Name)                                                     \
  };

FW_DECLARE_EXCEPTION(NilObjectException)
FW_DECLARE_EXCEPTION(TypeMismatchException)
FW_DECLARE_EXCEPTION(OutOfBoundsException)
FW_DECLARE_EXCEPTION(UnsupportedOperationException)

// Carries the system's error code (errno) as its ErrorNumber.
class IOException : public RuntimeException {
 public:
  explicit IOException(std::string message = {}, int32_t errorNumber = 0, std::string reason = {})
      : RuntimeException(std::move(message), errorNumber), reason_(std::move(reason)) {}
  FW_EXCEPTION_TYPE(IOException)

  // Why, in a sentence for a person: the system's text for the error code,
  // unless the raiser knew more than the code can say.
  std::string Reason() const { return reason_.empty() ? std::strerror(ErrorNumber()) : reason_; }

 private:
  std::string reason_;
};

#undef FW_DECLARE_EXCEPTION
#undef FW_EXCEPTION_TYPE

}  // namespace fw
