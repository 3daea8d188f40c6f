#pragma once
// What game code asks of a label: a translation key or a literal text to show, with parameters
// that fill its "{0}", "{1}"... places.

#include <string>
#include <vector>

namespace Halvorn::UI::Internal {

class ILabel {
 public:
  virtual ~ILabel() = default;

  virtual void SetText(std::string localizedStringKey) = 0;
  virtual void SetText(const std::string& localizedStringKey, const std::vector<std::string>& parameters) = 0;
  virtual void SetText(const std::string& localizedStringKey, const std::string& param1) = 0;
  virtual void SetText(const std::string& localizedStringKey, const std::string& param1, const std::string& param2) = 0;
  virtual void SetText(const std::string& localizedStringKey, const std::string& param1, const std::string& param2,
                       const std::string& param3) = 0;
  virtual void SetTextDirectly(const std::string& text) = 0;
  virtual void SetTextDirectly(const std::string& text, const std::vector<std::string>& parameters) = 0;
  virtual void SetTextDirectly(const std::string& text, const std::string& param1) = 0;
  virtual void SetTextDirectly(const std::string& text, const std::string& param1, const std::string& param2) = 0;
  virtual void SetTextDirectly(const std::string& text, const std::string& param1, const std::string& param2,
                               const std::string& param3) = 0;
  virtual void SetParameter(int index, const std::string& val) = 0;
  // Overwrite the parameters at the given indices or append them; later ones stay.
  virtual void SetParameters(const std::vector<std::string>& newParameters) = 0;
  virtual void SetParameters(const std::string& param1) = 0;
  virtual void SetParameters(const std::string& param1, const std::string& param2) = 0;
  virtual void SetParameters(const std::string& param1, const std::string& param2, const std::string& param3) = 0;
};

}  // namespace Halvorn::UI::Internal
