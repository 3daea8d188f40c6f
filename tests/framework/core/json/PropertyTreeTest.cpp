/*
 * Exercises a keyed tree whose nodes hold ordered properties and child trees: lookup by slash
 * path, adding, removing, change events and merging one tree into another. The early tests build
 * their own small trees, while the merge tests share one starting configuration and hand a patch
 * to Update. Results are often compared through a text form that shows the order of entries as
 * well as their values. Event handlers are connected after the setup and before the change under
 * test, so that counts and recorded logs hold only what that change raised.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/json/JsonProperty.h"
#include "framework/core/json/PropertyTree.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ThrowingExceptions.h"

using Halvorn::PropertyTree;
using Halvorn::PropertyTreePtr;
using Halvorn::Serialization::Json::JsonObjectType;
using Halvorn::Serialization::Json::JsonProperty;
constexpr auto Warning = Halvorn::Testing::Severity::Warning;

namespace {

// Entries in their order, properties before child trees: enough to tell two trees apart.
std::string Text(const PropertyTree& tree) {
  // Child trees are written recursively in braces, so a node holding b=2 and an empty child t
  // reads {b=2;t={};}.
  std::string text = "{";
  for (const auto& [key, property] : tree.Properties()) text += key + "=" + property->Value() + ";";
  for (const auto& [key, child] : tree.PropertyTrees()) text += key + "=" + Text(*child) + ";";
  return text + "}";
}

PropertyTreePtr Tree() { return std::make_shared<PropertyTree>(); }

// Returns the same pointer that the parent now holds, so filling the child afterwards fills the
// parent's subtree.
PropertyTreePtr Child(PropertyTree& parent, const std::string& key) {
  auto child = Tree();
  parent.AddPropertyTree(key, child);
  return child;
}

// A property typed as JSON null asks Update to delete the key, unlike a plain property whose text
// is the word null.
std::shared_ptr<JsonProperty> JsonNull() { return std::make_shared<JsonProperty>("null", JsonObjectType::Null); }

}  // namespace

TEST(PropertyTree, PathsWalkChildTreesAfterTheLiteralKey) {
  PropertyTree root;
  auto a = Child(root, "a");
  auto b = Child(*a, "b");
  auto deep = b->AddProperty("c", "deep");
  // Added as one entry of root with slashes in its key, so a/b/c now fits both this property and
  // the one reached through a and b.
  auto literal = root.AddProperty("a/b/c", "literal");
  auto nested = a->AddProperty("b/c", "nested literal");

  // Each node tries the whole remaining path as a literal key first: root answers with its own
  // a/b/c, a with its own b/c, and only asking b directly yields the deep value.
  EXPECT_EQ(root.GetProperty("a/b/c"), literal);
  EXPECT_EQ(a->GetProperty("b/c"), nested);
  EXPECT_EQ(b->GetProperty("c"), deep);
  EXPECT_EQ(root.GetPropertyTree("a/b"), b);
  EXPECT_TRUE(root.ContainsPropertyKey("a/b/c"));
  EXPECT_TRUE(root.ContainsPropertyTreeKey("a/b"));
  // The path ends at a property, which does not count as a child tree.
  EXPECT_FALSE(root.ContainsPropertyTreeKey("a/b/c"));
  EXPECT_FALSE(b->ContainsPropertyTreeKey("c"));
  EXPECT_TRUE(root.ContainsKey("a"));
  EXPECT_EQ(root.GetProperty("a/x"), nullptr);
}

TEST(PropertyTree, UnresolvedPathWarnsOncePerFailingLevel) {
  Halvorn::Testing::LogCapture log;
  PropertyTree root;
  Child(root, "x");
  // Root has no y, so the walk fails at the first level and the warning names the full path.
  EXPECT_EQ(root.GetPropertyTree("y/z"), nullptr);
  // Here x is found and the rest is looked up inside it, so the warning names only q/r.
  EXPECT_EQ(root.GetPropertyTree("x/q/r"), nullptr);
  // Asking whether a key exists logs nothing, and neither does looking up a missing key without a
  // slash, so the two lookups above account for both expected warnings.
  EXPECT_FALSE(root.ContainsPropertyKey("x/q/r"));
  EXPECT_EQ(root.GetPropertyTree("plain"), nullptr);
  EXPECT_EQ(log.Messages(Warning), (std::vector<std::string>{
                                       "Requested path y/z cannot be resolved in property tree ",
                                       "Requested path q/r cannot be resolved in property tree ",
                                   }));
}

TEST(PropertyTree, AddRefusesKeysAlreadyUsedOnTheNode) {
  // Held for the whole test, because each case below expects its refusal as a
  // std::invalid_argument.
  const Halvorn::Testing::ThrowingExceptions throwing;
  const std::string propertyMessage =
      "A property with the same key 'k' already exists in the property tree. Consider using AddOrUpdateProperty "
      "method if you want different behaviour.";
  const std::string treeMessage = "A property tree with the same key 'k' already exists in the property tree.";
  struct Case {
    const char* name;
    bool existingIsTree;
    int operation;  // 0 AddProperty(text), 1 AddProperty(object), 2 AddPropertyTree
    // A reference is enough, as both message strings outlive the array.
    const std::string& message;
  } cases[] = {
      {"text onto property", false, 0, propertyMessage},
      {"text onto tree", true, 0, propertyMessage},
      {"object onto property", false, 1, propertyMessage},
      {"tree onto property", false, 2, treeMessage},
      {"tree onto tree", true, 2, treeMessage},
  };
  // Properties and child trees share one set of keys per node. The message follows what is being
  // added, not what is already there: text added over child tree k still gets the property
  // message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PropertyTree tree;
    if (c.existingIsTree) {
      Child(tree, "k");
    } else {
      tree.AddProperty("k", "v");
    }
    const std::string before = Text(tree);
    int changes = 0;
    // Connected after the first entry is in place, so the count stays 0 unless the refused call
    // raises the event.
    tree.ObjectChanged.Connect([&] { ++changes; });
    try {
      if (c.operation == 0) tree.AddProperty("k", "w");
      if (c.operation == 1) tree.AddProperty("k", std::make_shared<PropertyTree::Property>("w"));
      if (c.operation == 2) tree.AddPropertyTree("k", Tree());
      ADD_FAILURE() << "expected a refusal";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(Text(tree), before);
    EXPECT_EQ(changes, 0);
  }
}

TEST(PropertyTree, ChangesRaiseObjectChangedOnceAndKeepInsertionOrder) {
  PropertyTree tree;
  int changes = 0;
  tree.ObjectChanged.Connect([&] { ++changes; });
  tree.AddProperty("a", "1");
  tree.AddProperty("b", "2");
  Child(tree, "t");
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(tree.RemoveProperty("a"));
  // Nothing is left to remove under a, and b is a property rather than a child tree. Both calls
  // return false without an event, so the count only goes from 3 to 4.
  EXPECT_FALSE(tree.RemoveProperty("a"));
  EXPECT_FALSE(tree.RemovePropertyTree("b"));
  EXPECT_EQ(changes, 4);
  tree.AddProperty("a", "3");
  // Removing a gave up its place, so adding it again puts it behind b.
  EXPECT_EQ(Text(tree), "{b=2;a=3;t={};}");
  EXPECT_TRUE(tree.RemovePropertyTree("t"));
  EXPECT_EQ(changes, 6);
}

TEST(PropertyTree, LargeNodesFindEveryEntryAfterRemovals) {
  PropertyTree tree;
  for (int i = 0; i < 100; ++i) tree.AddProperty(std::to_string(i), "v" + std::to_string(i));
  // Takes out 0, 3, 6 and so on up to 99, which is 34 of the 100 entries. That leaves 66, with key
  // 1 in front.
  for (int i = 0; i < 100; i += 3) EXPECT_TRUE(tree.RemoveProperty(std::to_string(i)));
  // Goes through removed and remaining keys alike, so a lookup that still used a position from
  // before the removals would show up as a wrong value.
  for (int i = 0; i < 100; ++i) {
    auto property = tree.GetProperty(std::to_string(i));
    if (i % 3 == 0) {
      EXPECT_EQ(property, nullptr) << i;
    } else {
      ASSERT_NE(property, nullptr) << i;
      EXPECT_EQ(property->Value(), "v" + std::to_string(i));
    }
  }
  EXPECT_EQ(tree.Properties().size(), 66u);
  EXPECT_EQ(tree.Properties().begin()->key, "1");
}

TEST(PropertyTree, GetPropertyWithDefaultCreatesWhatIsMissing) {
  PropertyTree root;
  auto existing = Child(root, "a");
  // Walks through the existing a, creates the child tree b and adds c there with the default d.
  auto created = root.GetProperty("a/b/c", "d");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(Text(root), "{a={b={c=d;};};}");
  // The path resolves now, so the default is not needed and the same property comes back.
  EXPECT_EQ(root.GetProperty("a/b/c", "other"), created);
  EXPECT_EQ(root.GetPropertyTree("a"), existing);
}

TEST(PropertyTree, AddOrUpdateSetsFoundValueOrAddsLiterally) {
  PropertyTree root;
  auto a = Child(root, "a");
  auto b = a->AddProperty("b", "1");
  std::vector<std::string> log;
  b->ValueChanged.Connect([&](const std::string& v) { log.push_back("b=" + v); });
  root.ObjectChanged.Connect([&] { log.push_back("root changed"); });
  // The path leads to an existing property inside a, so its value is set and the same object is
  // returned.
  EXPECT_EQ(root.AddOrUpdateProperty("a/b", "2"), b);
  // Nothing is found under x/y, so root gets a property with the slash in its key and no child
  // tree x is made.
  EXPECT_EQ(root.AddOrUpdateProperty("x/y", "3")->Value(), "3");
  // Root reports a change for both calls, even though the first one altered a value that lives in
  // a. The value event comes before it.
  EXPECT_EQ(log, (std::vector<std::string>{"b=2", "root changed", "root changed"}));
  EXPECT_EQ(Text(root), "{x/y=3;a={b=2;};}");
}

// Starting point of the merge tests. The members are initialised before SetUp runs, so config
// exists when it is filled, and GoogleTest makes a new fixture object for each test, so no merge
// carries over into the next.
class PropertyTreeUpdate : public ::testing::Test {
 protected:
  // The configuration a patch is merged into.
  void SetUp() override {
    config->AddProperty("version", "1");
    config->AddProperty("name", "game");
    auto ads = Child(*config, "ads");
    ads->AddProperty("enabled", "false");
    ads->AddProperty("interval", "30");
    auto legacy = Child(*config, "legacy");
    legacy->AddProperty("x", "1");
  }
  PropertyTreePtr config = Tree();
  Halvorn::Testing::LogCapture log;
};

TEST_F(PropertyTreeUpdate, MergesValuesSubtreesNullAndLiteralKeys) {
  PropertyTree patch;
  patch.AddProperty("version", "2");
  patch.AddProperty("name", "game");
  // Plain text null is the one value that may replace a child tree: the subtree legacy goes and a
  // property with that text takes its place.
  patch.AddProperty("legacy", "null");
  patch.AddProperty("a/b", "literal");
  auto ads = Child(patch, "ads");
  // Only enabled is named, so interval keeps its 30.
  ads->AddProperty("enabled", "true");
  auto fresh = Child(patch, "fresh");
  fresh->AddProperty("k", "v");

  config->Update(patch);

  EXPECT_EQ(Text(*config),
            "{version=2;name=game;legacy=null;a/b=literal;ads={enabled=true;interval=30;};fresh={k=v;};}");
  EXPECT_EQ(config->GetPropertyTree("fresh"), fresh);  // adopted, not copied
  // New properties are shared with the patch too, so changing one later through either tree
  // changes it in both.
  EXPECT_EQ(config->GetProperty("a/b"), patch.GetProperty("a/b"));
  EXPECT_TRUE(log.Empty());
}

TEST_F(PropertyTreeUpdate, ValueEventsSeeTheWholeMergeAndEachNodeChangesOnce) {
  // Hides the fixture's member of the same name: this one records events, not log messages.
  std::vector<std::string> log;
  auto version = config->GetProperty("version");
  version->ValueChanged.Connect([&](const std::string& v) {
    // Reads a value from another node inside the handler, which shows that ads was already merged
    // when version reports its change.
    log.push_back("version=" + v + " while ads/enabled=" + config->GetProperty("ads/enabled")->Value());
  });
  version->ValueChangedFrom.Connect(
      [&](const std::string& v, const std::string& p) { log.push_back("from " + v + "<-" + p); });
  config->GetProperty("ads/enabled")->ValueChanged.Connect([&](const std::string& v) {
    log.push_back("enabled=" + v);
  });
  config->ObjectChanged.Connect([&] { log.push_back("config changed"); });
  config->GetPropertyTree("ads")->ObjectChanged.Connect([&] { log.push_back("ads changed"); });

  PropertyTree patch;
  patch.AddProperty("version", "2");
  patch.AddProperty("new", "value");
  Child(patch, "ads")->AddProperty("enabled", "true");
  config->Update(patch);

  // The child node finishes first, with its value event and then its node event, and config
  // follows in the same order. Changing version and adding new still give a single event for
  // config.
  EXPECT_EQ(log, (std::vector<std::string>{"enabled=true", "ads changed", "version=2 while ads/enabled=true",
                                           "from 2<-1", "config changed"}));
}

TEST_F(PropertyTreeUpdate, UnchangedPatchStillRaisesObjectChangedOnce) {
  int changes = 0, valueChanges = 0;
  config->ObjectChanged.Connect([&] { ++changes; });
  config->GetProperty("version")->ValueChanged.Connect([&](const std::string&) { ++valueChanges; });
  PropertyTree patch;
  patch.AddProperty("version", "1");
  config->Update(patch);
  // An empty patch raises the event as well, so two calls make two events, while setting version
  // to the 1 it already had makes no value event.
  config->Update(PropertyTree());
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(valueChanges, 0);
}

TEST_F(PropertyTreeUpdate, ValueOtherThanNullKeepsSubtreeAndWarns) {
  PropertyTree patch;
  // In the configuration ads is a child tree, so a text such as off cannot take its place.
  patch.AddProperty("ads", "off");
  config->Update(patch);
  EXPECT_NE(config->GetPropertyTree("ads"), nullptr);
  EXPECT_EQ(log.Messages(Warning),
            (std::vector<std::string>{
                "The change from PropertyTree to Property is not supported for values other than 'null'!"}));
}

TEST_F(PropertyTreeUpdate, QuotedNullTextIsStoredButJsonNullDeletes) {
  PropertyTree patch;
  patch.AddProperty("name", "null");
  // Typed as JSON null, the entry is removed, be it a property like version or a whole child tree
  // like legacy.
  patch.AddProperty("version", JsonNull());
  patch.AddProperty("legacy", JsonNull());
  patch.AddProperty("missing", JsonNull());
  config->Update(patch);
  EXPECT_EQ(Text(*config), "{name=null;ads={enabled=false;interval=30;};}");
}

TEST_F(PropertyTreeUpdate, CounterPatchRestoresTheTreeExactly) {
  const std::string original = Text(*config);
  PropertyTree patch;
  patch.AddProperty("version", "2");
  patch.AddProperty("added", "x");
  auto ads = Child(patch, "ads");
  ads->AddProperty("enabled", "true");
  ads->AddProperty("extra", "1");
  Child(patch, "section")->AddProperty("k", "v");

  // What undoes the patch: previous values where there were some, a JSON null where there were none.
  PropertyTree counter;
  counter.AddProperty("version", "1");
  counter.AddProperty("added", JsonNull());
  auto counterAds = Child(counter, "ads");
  counterAds->AddProperty("enabled", "false");
  counterAds->AddProperty("extra", JsonNull());
  // The patch created this subtree, so one null at its key takes it away with everything in it.
  counter.AddProperty("section", JsonNull());

  config->Update(patch);
  EXPECT_NE(Text(*config), original);
  config->Update(counter);
  // The text also compares order. Values are set in place and new entries went to the end, so
  // deleting those brings back the old sequence.
  EXPECT_EQ(Text(*config), original);
}

TEST_F(PropertyTreeUpdate, PatchMayBeTheTreeItself) {
  const std::string original = Text(*config);
  // Source and target are one object here, so the merge reads the very entries it writes.
  config->Update(*config);
  EXPECT_EQ(Text(*config), original);
}
