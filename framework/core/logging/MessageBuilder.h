#pragma once
// A non-owning reference to a function that builds a message's text, so a log call with a lambda
// neither allocates nor builds the text unless an output takes the message. Valid for the call it
// is passed to.

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>

namespace Halvorn::FilteredLogger {

class MessageBuilder {
 public:
  template <typename F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, MessageBuilder> && std::invocable<F&> &&
           std::convertible_to<std::invoke_result_t<F&>, std::string>)
      MessageBuilder(F&& f)  // NOLINT: implicit, so a lambda is passed as it is
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* o) { return std::string((*static_cast<std::remove_reference_t<F>*>(o))()); }) {}

  std::string operator()() const { return call_(object_); }

 private:
  void* object_;
  std::string (*call_)(void*);
};

}  // namespace Halvorn::FilteredLogger
