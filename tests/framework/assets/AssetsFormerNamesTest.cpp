// The assets module's former names still lead to what they named: the former service interface
// finds the running assets service, and the former configuration type reads the section.

#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "framework/assets/config/AssetsConfigNode.h"
#include "framework/core/json/Json.h"
#include "tests/framework/assets/AssetsServiceFixture.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"  // these names are what is tested

namespace Halvorn {
namespace {

using Assets::Config::AssetsConfig;
using Assets::Config::AssetsConfigNode;

class AssetsFormerNames : public Testing::AssetsServiceTest {};

TEST_F(AssetsFormerNames, TheFormerInterfaceFindsTheRunningService) {
  EXPECT_EQ(Core::GetService<Assets::AssetsModule>(), nullptr);
  ASSERT_TRUE(Start());
  const auto former = Core::GetService<Assets::AssetsModule>();
  ASSERT_NE(former, nullptr);
  EXPECT_EQ(static_cast<Assets::IAssetsService*>(former.get()), Core::Assets().get());
  Stop();
  EXPECT_EQ(Core::GetService<Assets::AssetsModule>(), nullptr);
}

TEST_F(AssetsFormerNames, TheFormerConfigTypeReadsTheSection) {
  const Engine::TypeInfo* type = Engine::Types::Find("Halvorn.Assets.Config.AssetsConfig");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type, &Engine::Types::Of<AssetsConfig>());
  EXPECT_TRUE(type->IsAssignableTo(Engine::Types::Of<AssetsConfigNode>()));

  const auto node = Serialization::Json::Json::DeserializeFromString(
                        *type, R"({"timeout": 5000, "resources": [{"identifier": "levels"}]})")
                        .As<AssetsConfigNode>();
  ASSERT_NE(node, nullptr);
  EXPECT_NE(dynamic_cast<AssetsConfig*>(node.get()), nullptr);
  EXPECT_EQ(node->Key(), "CoreAssets");
  EXPECT_EQ(node->timeout, 5000);
  EXPECT_EQ(node->temporaryResourcesRetention, 7);
  ASSERT_EQ(node->resources.size(), 1u);
  EXPECT_EQ(node->resources[0]->identifier, "levels");
}

}  // namespace
}  // namespace Halvorn
