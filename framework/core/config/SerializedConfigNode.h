#pragma once
// A config node that keeps free-form generic data as compact JSON text beside its typed fields:
// parsed on first use, written back by UpdateIfDirty (before the node is stored).

#include <memory>
#include <string>
#include <string_view>

#include "framework/core/config/ConfigNode.h"
#include "framework/core/json/PropertyTree.h"

namespace Halvorn::Config {

class SerializedConfigNode : public ConfigNode, public Serialization::Json::IGenericDataProvider {
 public:
  // The stored form; never part of the configuration JSON.
  std::string serializedGenericData;

  // Parsed from serializedGenericData on first access; empty when that is empty or malformed.
  PropertyTreePtr GenericData() override;
  void MarkDirty() override;
  void UpdateIfDirty() override;
  // One child tree per "/"-separated part; null as soon as one is missing.
  PropertyTreePtr GetGenericData(std::string_view path) override;
  // As GetGenericData, creating the missing parts as empty child trees.
  PropertyTreePtr GetOrCreateGenericData(std::string_view path) override;

  void OnWillSerialize() override { UpdateIfDirty(); }
  bool IsDirty() const { return isDirty_; }

 private:
  PropertyTreePtr Walk(std::string_view path, bool create);

  PropertyTreePtr genericData_;
  bool isDirty_ = false;
};

}  // namespace Halvorn::Config
