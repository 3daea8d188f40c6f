#pragma once
// A component whose content reads and writes as a value of one type.

namespace Halvorn::UI {

template <class T>
class IContentContainer {
 public:
  virtual ~IContentContainer() = default;
  virtual T Content() const = 0;
  virtual void SetContent(const T& value) = 0;
};

}  // namespace Halvorn::UI
