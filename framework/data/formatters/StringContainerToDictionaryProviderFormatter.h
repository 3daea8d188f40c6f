#pragma once
// Stores one container text as entries "chunk_{dataIdentifier}_{n}" of at most MaxStringLength
// 16-bit text units each, and puts the text back together in chunk-number order.

#include <cstddef>
#include <string_view>

#include "framework/data/formatters/DictionaryProviderFormatter.h"

namespace Halvorn::Data {

class StringContainerToDictionaryProviderFormatter : public DictionaryProviderFormatter,
                                                     public IStringContainerFormatter {
 public:
  static constexpr std::size_t MaxStringLength = 262139;
  static constexpr std::string_view DataKeyFormat = "chunk_{0}_{1}";

  void PushData(std::string_view data, std::string_view dataIdentifier) override;
  std::string PullData() const override;
};

}  // namespace Halvorn::Data
