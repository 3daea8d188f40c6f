/*
 * Takes property records through the binary form, its Base64 text and the JSON form, and checks
 * that type, value and version come back unchanged. A shared list of value cases runs through both
 * forms, with a comparison that knows what each form carries. Other tests fix the exact texts, so
 * that stored data stays readable, and check how long texts are cut into numbered chunks and
 * joined again. The rest covers damaged input, which has to end in a SerializationError, and
 * serialization on a worker thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "framework/data/formatters/StringContainerToDictionaryProviderFormatter.h"
#include "framework/data/serialization/BinarySerializer.h"
#include "framework/data/serialization/PropertyDataJson.h"
#include "tests/support/DataTestFixture.h"
#include "tests/support/MainThreadQueue.h"

namespace Halvorn::Serialization {
namespace {

using Data::PropertyData;
using Data::PropertyDataMap;
using Data::PropertyDataPtr;

// The gap between 0 and 3 shows that the number is stored and not the position: Blue has to appear
// as 3, not as 1.
enum class Shade { Red = 0, Blue = 3 };

class SerializationFormsTest : public Testing::DataTest {
 protected:
  SerializationFormsTest() {
    // The module's name becomes part of the JSON type text, as in "[[Test.Data.Shade,
    // Test.Data]]".
    Engine::TypeModule module("Test.Data");
    Engine::Types::RegisterEnum<Shade>("Test.Data.Shade")
        .Value("Red", Shade::Red)
        .Value("Blue", Shade::Blue)
        .FormerName("Test.Data.OldShade");
    // Registering the type name is not enough for a property of this enum; it also has to be
    // registered as a value kind.
    Data::PropertyValueKinds::RegisterEnum<Shade>();
  }
};

PropertyDataPtr Record(const std::string& key, std::shared_ptr<ISmartProperty> property, std::uint32_t version = 0) {
  auto record = std::make_shared<PropertyData>();
  record->SetKey(key);
  record->SetRequestDataContainerKey("Local");
  // The two container keys differ so that a form which swaps them is caught by ExpectSameRecord.
  record->SetLoadingDataContainerKey("Cloud");
  record->SetVersion(version);
  record->SetProperty(std::move(property));
  return record;
}

// Hides the value type behind two functions, so that cases of different types fit in one vector
// and one loop. Each call of make builds a new property.
struct ValueCase {
  std::string name;
  std::function<std::shared_ptr<ISmartProperty>()> make;
  // withKind: a date-time must also keep its kind (the Json form's sortable text does not carry it).
  std::function<bool(const ISmartProperty&, const ISmartProperty&, bool withKind)> same;
};

template <class T>
ValueCase Case(std::string name, T value) {
  return {std::move(name), [value] { return std::make_shared<SmartProperty<T>>(value); },
          [](const ISmartProperty& a, const ISmartProperty& b, bool withKind) {
            // The casts are part of the check: a value that came back under another type gives
            // null here and counts as different.
            auto* x = dynamic_cast<const SmartProperty<T>*>(&a);
            auto* y = dynamic_cast<const SmartProperty<T>*>(&b);
            // A plain == would fail the NaN case, since NaN never equals itself. This comparison
            // has to treat two NaN values as equal.
            if (!x || !y || !Halvorn::detail::SmartPropertyEquals(x->Value(), y->Value())) return false;
            // Only a plain date-time has a Kind to compare, so the branch must be dropped at
            // compile time for the other types. The nullable date-time is compared without its
            // kind.
            if constexpr (std::is_same_v<T, Engine::DateTime>)
              return !withKind || x->Value().Kind() == y->Value().Kind();
            return true;
          }};
}

std::vector<ValueCase> ValueCases() {
  const auto date = *Engine::DateTime::FromCalendar(2024, 2, 29, 23, 59, 58);
  // The cases aim at the edges: the smallest int, NaN, empty values, a leap day, and text whose
  // characters take two, three and four bytes in UTF-8.
  return {
      Case("bool", true),
      Case("int", std::int32_t{-123456}),
      Case("int min", std::int32_t{INT32_MIN}),
      Case("float", 3.25f),
      Case("float nan", std::nanf("")),
      Case("string", std::string("h\xC3\xA9llo \xE2\x9C\x93 \xF0\x9D\x84\x9E")),
      Case("empty string", std::string()),
      Case("date-time", date.WithKind(Engine::DateTimeKind::Utc)),
      Case("nullable date-time", std::optional<Engine::DateTime>(date)),
      Case("null date-time", std::optional<Engine::DateTime>()),
      Case("enum", Shade::Blue),
  };
}

// withKeys: the binary form, which also carries the key, the container keys and date-time kinds.
void ExpectSameRecord(const PropertyData& expected, const PropertyData& actual, const ValueCase& c, bool withKeys) {
  // A failed ASSERT leaves only this helper, not the calling test. It is enough to keep the next
  // line from dereferencing a null property.
  ASSERT_NE(actual.Property(), nullptr);
  EXPECT_TRUE(c.same(*expected.Property(), *actual.Property(), withKeys));
  EXPECT_EQ(actual.Version(), expected.Version());
  if (!withKeys) return;
  EXPECT_EQ(actual.Key(), expected.Key());
  EXPECT_EQ(actual.RequestDataContainerKey(), expected.RequestDataContainerKey());
  EXPECT_EQ(actual.LoadingDataContainerKey(), expected.LoadingDataContainerKey());
}

TEST_F(SerializationFormsTest, EveryValueTypeSurvivesBinaryBase64AndChunks) {
  for (const auto& c : ValueCases()) {
    SCOPED_TRACE(c.name);
    // The padding forces the text into several chunks: 450000 bytes become 600000 Base64
    // characters, and with a limit of 262139 per chunk that makes three.
    PropertyDataMap map{
        {"p", Record("p", c.make(), 3)},
        {"padding", Record("padding", std::make_shared<SmartProperty<std::string>>(std::string(450000, 'x')))}};
    const std::string text = BinarySerializer::SerializeToString(map);
    Data::StringContainerToDictionaryProviderFormatter written;
    written.PushData(text, "0");
    ASSERT_EQ(written.GetAllData().size(), 3u);

    Data::StringContainerToDictionaryProviderFormatter read;
    // The second formatter receives nothing but the chunk entries, so the text must be rebuilt
    // from their keys and contents alone.
    read.SetAllData(written.GetAllData());
    auto back = BinarySerializer::DeserializeString<PropertyDataMap>(read.PullData());
    ASSERT_EQ(back.size(), 2u);
    ExpectSameRecord(*map["p"], *back["p"], c, true);
  }
}

TEST_F(SerializationFormsTest, EveryValueTypeSurvivesJson) {
  for (const auto& c : ValueCases()) {
    SCOPED_TRACE(c.name);
    auto record = Record("p", c.make(), 2);
    auto single = PropertyDataJson::Deserialize<PropertyDataPtr>(PropertyDataJson::Serialize(*record));
    ExpectSameRecord(*record, *single, c, false);
    // The JSON form of a single record does not contain its key. In a map the key is the name of
    // the entry instead.
    EXPECT_TRUE(single->Key().empty());

    PropertyDataMap map{{"p", record}, {"q", Record("q", std::make_shared<SmartProperty<int>>(1))}};
    auto back = PropertyDataJson::Deserialize<PropertyDataMap>(PropertyDataJson::Serialize(map));
    ASSERT_EQ(back.size(), 2u);
    ExpectSameRecord(*record, *back["p"], c, false);
  }
}

TEST_F(SerializationFormsTest, JsonTextIsTheObjectMappingOfTheRecord) {
  // The whole text is compared, so the order of fields, the field names and the module after the
  // type name are all fixed. Changing any of them changes what gets stored.
  EXPECT_EQ(PropertyDataJson::Serialize(*Record("p", std::make_shared<SmartProperty<int>>(5))),
            R"({"property":{"core_InstanceType":"Halvorn.SmartProperty`1[[System.Int32, System]], Halvorn.Data",)"
            R"("storedValue":5},"version":0})");
  const auto date = *Engine::DateTime::FromCalendar(2024, 2, 29, 23, 59, 58);
  EXPECT_EQ(PropertyDataJson::Serialize(*Record("d", std::make_shared<SmartProperty<Engine::DateTime>>(date), 1)),
            R"({"property":{"core_InstanceType":"Halvorn.SmartProperty`1[[System.DateTime, System]], Halvorn.Data",)"
            R"("storedValue":"2024-02-29T23:59:58"},"version":1})");
  // An enum is written as its number, and the type text ends with the enum's own module instead of
  // Halvorn.Data.
  EXPECT_EQ(
      PropertyDataJson::Serialize(
          PropertyDataMap{{"s", Record("s", std::make_shared<SmartProperty<Shade>>(Shade::Blue))}}),
      R"({"s":{"property":{"core_InstanceType":"Halvorn.SmartProperty`1[[Test.Data.Shade, Test.Data]], Test.Data",)"
      R"("storedValue":3},"version":0}})");
}

// Texts that earlier builds stored: version first, no module in type names, the value under
// "value", date-times as their binary code.
TEST_F(SerializationFormsTest, TheJsonFormEarlierBuildsWroteStillReads) {
  const auto date = *Engine::DateTime::FromCalendar(2024, 2, 29, 23, 59, 58);
  // The binary code of a date-time includes its kind, unlike the sortable text. That is why the
  // comparison below may ask for the kind as well.
  const std::string ticks = std::to_string(date.WithKind(Engine::DateTimeKind::Utc).ToBinary());
  struct EarlierCase {
    std::string name;
    std::string text;
    ValueCase expected;
  } cases[] = {
      {"int",
       R"({"version":2,"property":{"core_InstanceType":"Halvorn.SmartProperty`1[[System.Int32, System]]","value":5}})",
       Case("int", std::int32_t{5})},
      {"string",
       R"({"version":2,"property":{"core_InstanceType":"Halvorn.SmartProperty`1[[System.String, System]]","value":"a\"b"}})",
       Case("string", std::string("a\"b"))},
      {"nan",
       R"({"version":2,"property":{"core_InstanceType":"Halvorn.SmartProperty`1[[System.Single, System]]","value":"NaN"}})",
       Case("nan", std::nanf(""))},
      {"date-time",
       R"({"version":2,"property":{"core_InstanceType":"Halvorn.SmartProperty`1[[System.DateTime, System]]","value":)" +
           ticks + "}}",
       Case("date-time", date.WithKind(Engine::DateTimeKind::Utc))},
      {"null date-time",
       R"({"version":2,"property":{"core_InstanceType":"Halvorn.SmartProperty`1[[System.Nullable`1[[System.DateTime, System]], System]]","value":null}})",
       Case("null date-time", std::optional<Engine::DateTime>())},
      {"enum",
       R"({"version":2,"property":{"core_InstanceType":"Halvorn.SmartProperty`1[[Test.Data.Shade, Test.Data]]","value":3}})",
       Case("enum", Shade::Blue)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = PropertyDataJson::Deserialize<PropertyDataPtr>(c.text);
    ASSERT_NE(record->Property(), nullptr);
    EXPECT_TRUE(c.expected.same(*c.expected.make(), *record->Property(), true));
    EXPECT_EQ(record->Version(), 2u);
    // The same text is read once more as an entry of a map, because both layouts have to accept
    // the earlier form.
    auto map = PropertyDataJson::Deserialize<PropertyDataMap>(R"({"k":)" + c.text + "}");
    ASSERT_EQ(map.count("k"), 1u);
    EXPECT_TRUE(c.expected.same(*c.expected.make(), *map["k"]->Property(), true));
  }
}

TEST_F(SerializationFormsTest, ChunksHoldAtMostTheLimitAndReassembleByNumber) {
  struct ChunkCase {
    std::size_t length;
    std::vector<std::size_t> sizes;
  };
  // The lengths sit around the limit of 262139: exactly the limit fits one chunk, one character
  // more starts a second chunk with a single character, and an empty text makes no chunk at all.
  const ChunkCase cases[] = {
      {600000, {262139, 262139, 75722}},
      {262139, {262139}},
      {262140, {262139, 1}},
      {0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'a');
    // The letter changes every 1000 characters, so chunks joined in the wrong order give a
    // different text. The first chunk starts with 'a', while the second starts at 262139, where
    // 262 % 26 = 2 gives 'c'.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + (i / 1000) % 26);
    Data::StringContainerToDictionaryProviderFormatter formatter;
    formatter.PushData(text, "0");
    ASSERT_EQ(formatter.GetAllData().size(), c.sizes.size());
    for (std::size_t i = 0; i < c.sizes.size(); ++i)
      EXPECT_EQ(formatter.GetData("chunk_0_" + std::to_string(i))->size(), c.sizes[i]);
    EXPECT_EQ(formatter.PullData(), text);
  }
}

TEST_F(SerializationFormsTest, ManyChunksReassembleInNumberOrderNotKeyOrder) {
  // Twelve chunks: "chunk_7_10" sorts before "chunk_7_2" as text.
  const std::size_t limit = Data::StringContainerToDictionaryProviderFormatter::MaxStringLength;
  std::string text;
  // Each of the letters a to k fills exactly one chunk, and ten times 'l' form the twelfth, so a
  // misplaced chunk shows up as a letter out of order.
  for (char c = 'a'; c < 'a' + 12; ++c) text.append(c == 'a' + 11 ? 10 : limit, c);
  Data::StringContainerToDictionaryProviderFormatter written;
  written.PushData(text, "7");
  std::vector<std::pair<std::string, std::string>> entries(written.GetAllData().begin(), written.GetAllData().end());
  // Shuffling ensures that the result cannot depend on the order in which the chunks arrive. The
  // fixed seed keeps that order the same from run to run.
  std::shuffle(entries.begin(), entries.end(), std::mt19937(42));
  Data::StringContainerToDictionaryProviderFormatter read;
  for (auto& [key, value] : entries) read.SetData(key, value);
  EXPECT_EQ(read.PullData(), text);
}

TEST_F(SerializationFormsTest, MultiByteTextIsCutInSixteenBitUnitsWithoutSplittingCharacters) {
  const std::size_t limit = Data::StringContainerToDictionaryProviderFormatter::MaxStringLength;
  // "é" is one 16-bit unit in two bytes; the clef is two units (a surrogate pair) in four bytes.
  std::string text;
  for (std::size_t i = 0; i < limit - 1; ++i) text += "\xC3\xA9";
  // The text now has limit - 1 + 2 units, one more than a chunk holds. A cut exactly at the limit
  // would fall between the two halves of the clef.
  text += "\xF0\x9D\x84\x9E";
  Data::StringContainerToDictionaryProviderFormatter formatter;
  formatter.PushData(text, "0");
  ASSERT_EQ(formatter.GetAllData().size(), 2u);
  // The first chunk stops one unit early and the clef moves to the second as a whole. Sizes here
  // are in bytes, so limit - 1 characters of two bytes each give twice that number.
  EXPECT_EQ(formatter.GetData("chunk_0_0")->size(), (limit - 1) * 2);
  EXPECT_EQ(*formatter.GetData("chunk_0_1"), "\xF0\x9D\x84\x9E");
  EXPECT_EQ(formatter.PullData(), text);
}

TEST_F(SerializationFormsTest, ShrinkingAndEmptyTextsMarkOldChunksForRemoval) {
  Data::StringContainerToDictionaryProviderFormatter formatter;
  formatter.PushData(std::string(600000, 'x'), "0");
  EXPECT_TRUE(formatter.KeysToRemove().empty());
  formatter.PushData("short", "0");
  // With one chunk left, the keys of the other two are kept as a list for the provider to remove
  // from its store.
  EXPECT_EQ(formatter.KeysToRemove(), (std::vector<std::string>{"chunk_0_1", "chunk_0_2"}));
  formatter.PushData("", "0");
  // The list grows across pushes: the keys marked earlier stay in front, and chunk_0_0 joins them
  // once the empty text needs no chunk.
  EXPECT_EQ(formatter.KeysToRemove(), (std::vector<std::string>{"chunk_0_1", "chunk_0_2", "chunk_0_0"}));
  EXPECT_TRUE(formatter.GetAllData().empty());
  EXPECT_EQ(formatter.PullData(), "");
}

TEST_F(SerializationFormsTest, FormerEnumNameReadsBackAndUnknownNamesFail) {
  // Builds the bytes by hand, because the serializer itself would write the current type name and
  // not a former one.
  auto bytesFor = [](const std::string& typeName) {
    std::string bytes("HDB\x01\x02\x01", 6);
    // The length has to be given explicitly. Without it the string would end at the first zero
    // byte.
    bytes += std::string("\x01k\x00\x00\x00", 5);
    bytes.push_back(7);
    // One byte is enough for the length of the names used here; "Test.Data.OldShade", for example,
    // has 18 characters.
    bytes.push_back(static_cast<char>(typeName.size()));
    bytes += typeName;
    bytes.push_back(6);  // zigzag of 3
    return bytes;
  };
  auto record = BinarySerializer::Deserialize<PropertyDataPtr>(bytesFor("Test.Data.OldShade"));
  // The cast shows that the former name leads to the enum's current type and not merely to some
  // property holding a 3.
  auto shade = std::dynamic_pointer_cast<SmartProperty<Shade>>(record->Property());
  ASSERT_NE(shade, nullptr);
  EXPECT_EQ(shade->Value(), Shade::Blue);
  EXPECT_EQ(record->Key(), "k");
  EXPECT_THROW(BinarySerializer::Deserialize<PropertyDataPtr>(bytesFor("Test.Data.Unknown")), SerializationError);
  // System.Int32 is a valid value type elsewhere, but in this position it is refused just like an
  // unknown name.
  EXPECT_THROW(BinarySerializer::Deserialize<PropertyDataPtr>(bytesFor("System.Int32")), SerializationError);
}

TEST_F(SerializationFormsTest, MalformedInputIsASerializationError) {
  const std::string good = BinarySerializer::SerializeToString(
      PropertyDataMap{{"a", Record("a", std::make_shared<SmartProperty<std::string>>("value"))}});
  const std::string goodBytes = *DecodeBase64(good);
  // Each text breaks at a different stage: nothing to read, no Base64, Base64 around foreign
  // bytes, an end cut off, and a byte too many. The last literal is split because "\x01a" would be
  // read as one hexadecimal escape.
  const std::string cases[] = {
      "",
      "not base64!",
      EncodeBase64("garbage bytes"),
      EncodeBase64(goodBytes.substr(0, goodBytes.size() - 3)),
      EncodeBase64(goodBytes + "x"),
      EncodeBase64(std::string("HDB\x01\x01\x01\x01"
                               "a\x01\x00\x00\x00\x00\x63",
                               15)),
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_THROW(BinarySerializer::DeserializeString<PropertyDataMap>(text), SerializationError);
  }
  // This text is intact but holds a map, so asking for a single record has to fail as well.
  EXPECT_THROW(BinarySerializer::DeserializeString<PropertyDataPtr>(good), SerializationError);
  // A valid type text shared by several cases, so that their failure can only come from the value
  // or the version.
  const std::string int32 = R"("core_InstanceType":"Halvorn.SmartProperty`1[[System.Int32, System]], Halvorn.Data")";
  // The cases cover broken syntax, unknown type names with and without a module, a type that is
  // not a property, a value of the wrong type, null for an int, and missing or unsuitable fields.
  const std::string jsonCases[] = {
      "{",
      R"({"property":{"core_InstanceType":"Nope","value":1},"version":0})",
      R"({"property":{"core_InstanceType":"Halvorn.SmartProperty`1[[System.Int32, System]]","value":"x"}})",
      R"({"property":{"core_InstanceType":"Nope, Halvorn.Data","storedValue":1},"version":0})",
      R"({"property":{"core_InstanceType":"System.Int32, System","storedValue":1},"version":0})",
      R"({"property":{)" + int32 + R"(,"storedValue":"x"},"version":0})",
      R"({"property":{)" + int32 + R"(,"storedValue":null},"version":0})",
      R"({"property":{)" + int32 + R"(},"version":0})",
      R"({"property":{)" + int32 + R"(,"storedValue":1},"version":"v"})",
      R"({"version":0})",
  };
  for (const auto& json : jsonCases) {
    SCOPED_TRACE(json);
    EXPECT_THROW(PropertyDataJson::Deserialize<PropertyDataPtr>(json), SerializationError);
  }
}

TEST_F(SerializationFormsTest, WorkerSerializationCapturesValuesWhenAsked) {
  auto counter = std::make_shared<SmartProperty<int>>(1);
  PropertyDataMap map{{"c", Record("c", counter)}};
  const std::string expected = BinarySerializer::SerializeToString(map);
  std::optional<std::string> result;
  bool called = false;
  // The result arrives through the main-thread queue, so it cannot come before the queue is
  // drained, however fast the worker is.
  BinarySerializer::SerializeToStringAsync(map, [&](std::optional<std::string> text, std::string) {
    EXPECT_TRUE(Utility::ThreadUtility::IsMainThread());
    result = std::move(text);
    called = true;
  });
  // The change comes after the call but before the result. The text still matches the one for
  // value 1, so the values are captured during the call and callers may go on changing properties.
  counter->SetValue(2);
  EXPECT_FALSE(called);
  ASSERT_TRUE(Testing::DrainMainThreadQueueUntil([&] { return called; }));
  EXPECT_EQ(result, expected);
  // A missing callback is reported by an exception from the call itself, as there would be no
  // other way to deliver the result.
  EXPECT_THROW(BinarySerializer::SerializeToStringAsync(map, nullptr), std::invalid_argument);
}

TEST_F(SerializationFormsTest, Base64MatchesTheStandardAlphabet) {
  // The inputs cover each padding length. For "f", 0x66 splits into 011001 and 10 filled up to
  // 100000, so 25 and 32 give "Zg" and two padding signs follow. The bytes FF FE need index 63,
  // which is '/' in the standard alphabet.
  const std::pair<std::string, std::string> cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                                                       {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFF\xFE", "//4="}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(EncodeBase64(bytes), text);
    EXPECT_EQ(DecodeBase64(text), bytes);
  }
  // Decoding is strict about padding: a length that is not a multiple of four and a '=' between
  // characters both give no value.
  EXPECT_EQ(DecodeBase64("Zg="), std::nullopt);
  EXPECT_EQ(DecodeBase64("Z=g="), std::nullopt);
}

}  // namespace
}  // namespace Halvorn::Serialization
