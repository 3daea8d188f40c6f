// Object-to-JSON mapping: field selection and order, instance types, enums, numbers, containers,
// conversions that fail, and the facade's text entry points.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/time/Time.h"
#include "engine/time/WallClock.h"
#include "framework/core/config/Config.h"
#include "framework/core/json/Json.h"
#include "framework/core/json/JsonDeserializer.h"
#include "framework/core/json/JsonSerializer.h"
#include "framework/core/web/JsonHttpContent.h"
#include "tests/framework/core/json/MappingTestTypes.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace MappingTest;
using Halvorn::Serialization::Json::Json;
using Halvorn::Serialization::Json::JsonHttpContent;
using Halvorn::Testing::Severity;

// Googletest builds a new fixture for each test, so the capture starts empty and a message from
// one test can't satisfy another. Registration runs before each test body because the type
// registry is shared across tests and may have been reset in between.
class JsonMapping : public ::testing::Test {
 protected:
  void SetUp() override { RegisterMappingTestTypes(); }

  // Matches a substring and ignores severity, so a test can name just the part of a message it
  // relies on. Tests that feed several inputs clear the log between them, or an earlier message
  // would count as a match.
  bool Logged(const std::string& message) const {
    for (const auto& m : log.Messages())
      if (m.find(message) != std::string::npos) return true;
    return false;
  }

  Halvorn::Testing::LogCapture log;
};

// The reading half uses a separate literal rather than the written text, so it can carry keys that
// the writer leaves out.
TEST_F(JsonMapping, WritesMappedFieldsDerivedFirstAndReadsThemBack) {
  Record record;
  record.a = 10;
  record.b = "q\"uote";
  record.baseValue = 8;
  // `c` is missing because it is non-public and unmarked, and `hidden` because it is flagged
  // DontSerialize. `d` is non-public too, but its Serialize flag brings it in. `baseValue` belongs
  // to the base type and so comes last.
  EXPECT_EQ(Json::SerializeToString(record), R"({"a":10,"b":"q\"uote","d":4,"baseValue":8})");

  auto read = Json::DeserializeFromString<Record>(R"({"b":"y","c":30,"hidden":50,"unknown":1,"baseValue":9})");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->a, 1) << "a missing key keeps the constructor default";
  EXPECT_EQ(read->b, "y");
  EXPECT_EQ(read->c, 3) << "an unmarked non-public field is not read";
  EXPECT_EQ(read->hidden, 5);
  EXPECT_EQ(read->baseValue, 9);
  // Keys that are refused or unknown (`c`, `hidden`, `unknown`) are skipped silently; they don't
  // count as errors.
  EXPECT_EQ(log.Count(Severity::Error), 0);
}

// `shape` and `shapes` are declared as the abstract Shape, so the text must name the concrete type
// or the reader could not create an object. `circle` is declared concrete and gets no type entry.
TEST_F(JsonMapping, AbstractlyTypedFieldsRecordTheirInstanceTypeAndReadBackAsIt) {
  Holder holder;
  auto circle = std::make_shared<Circle>();
  circle->radius = 2;
  holder.shape = circle;
  // The null element must be written as null rather than dropped, so that later elements keep
  // their index; the size check of 2 below depends on it.
  holder.shapes = {std::make_shared<Square>(), nullptr};
  holder.circle = std::make_shared<Circle>();
  const std::string json = Json::SerializeToString(holder);
  EXPECT_EQ(json,
            R"({"shape":{"core_InstanceType":"Test.Circle, Test.Module","radius":2},)"
            R"("shapes":[{"core_InstanceType":"Test.Square, Test.Module","side":1},null],"circle":{"radius":1}})");

  auto read = Json::DeserializeFromString<Holder>(json);
  ASSERT_TRUE(read);
  auto* shape = dynamic_cast<Circle*>(read->shape.get());
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->radius, 2);
  ASSERT_EQ(read->shapes.size(), 2u);
  EXPECT_NE(dynamic_cast<Square*>(read->shapes[0].get()), nullptr);
  EXPECT_EQ(read->shapes[1], nullptr);
  ASSERT_NE(read->circle, nullptr);

  // A former name still resolves.
  read = Json::DeserializeFromString<Holder>(R"({"shape":{"core_InstanceType":"Test.OldSquare","side":3}})");
  ASSERT_TRUE(read);
  // "Test.OldSquare" is the FormerName registered for Square, and it is given here without a
  // module part, so the lookup must work on the bare name as well.
  ASSERT_NE(dynamic_cast<Square*>(read->shape.get()), nullptr);
}

TEST_F(JsonMapping, AnInstanceTypeThatIsUnknownOrUnrelatedFallsBackToTheDeclaredType) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Three ways to be refused: a name nobody registered, a registered type with no relation to
  // Circle, and Square, which shares the base Shape but is a sibling and so can't be stored in a
  // Circle pointer.
  const Case cases[] = {
      {R"({"circle":{"core_InstanceType":"Test.Nowhere","radius":5}})", "Type 'Test.Nowhere' is not registered."},
      {R"({"circle":{"core_InstanceType":"Test.Record","radius":5}})", "is not assignable to 'Test.Circle'"},
      {R"({"circle":{"core_InstanceType":"Test.Square","radius":5}})", "is not assignable to 'Test.Circle'"},
  };
  for (const Case& c : cases) {
    // Two cases expect the same message, so without clearing the third could pass on what the
    // second logged.
    log.Clear();
    auto read = Json::DeserializeFromString<Holder>(c.json);
    ASSERT_TRUE(read) << c.json;
    ASSERT_NE(read->circle, nullptr) << c.json;
    // A refused type name costs just the name: the object is still made as the declared Circle,
    // and its other keys are read, so radius is 5 and not the default 1.
    EXPECT_EQ(read->circle->radius, 5) << c.json;
    EXPECT_TRUE(Logged(c.error)) << c.json;
  }
  // Declared abstract and nothing usable recorded: nothing can be made, the field stays empty.
  log.Clear();
  auto read = Json::DeserializeFromString<Holder>(R"({"shape":{"core_InstanceType":"Test.Record"}})");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->shape, nullptr);
  // A lower bound, because the test fixes that the failure is reported, not how many messages it
  // takes.
  EXPECT_GE(log.Count(Severity::Error), 1);
}

// The form is chosen per field or per enum: `plain` has no mark and gives 1, `named` has the
// AsString flag on the field, and `shade` is written by name because its enum type carries
// SerializeToJsonAsString.
TEST_F(JsonMapping, EnumerationsAreWrittenAsNumbersOrNamesAndReadInEitherForm) {
  Modes modes;
  modes.plain = Mode::Run;
  modes.named = Mode::Fly;
  modes.shade = Shade::Dark;
  EXPECT_EQ(Json::SerializeToString(modes), R"({"plain":1,"named":"Fly","shade":"Dark"})");

  // Each value comes in a form other than the one the writer would use: a name for `plain`, a bare
  // number for `named`, and a number in quotes for `shade`, where "1" becomes Dark.
  auto read = Json::DeserializeFromString<Modes>(R"({"plain":"Fly","named":1,"shade":"1"})");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->plain, Mode::Fly);
  EXPECT_EQ(read->named, Mode::Run);
  EXPECT_EQ(read->shade, Shade::Dark);

  // "run" differs from the registered "Run" in case alone. The result is Idle because a failed
  // conversion leaves the field as constructed.
  read = Json::DeserializeFromString<Modes>(R"({"plain":"run"})");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->plain, Mode::Idle) << "names are case-sensitive";
  EXPECT_TRUE(Logged("Can't parse and match type for field: plain with value 'run'"));
}

TEST_F(JsonMapping, ScalarsUseTheInvariantFormsAndReadBackTheirOwnOutput) {
  Scalars scalars;
  scalars.flag = true;
  // This is -(2^53 + 1), which a double can't hold. A path through double would give
  // -9007199254740992, so the value shows that 64-bit integers keep every digit.
  scalars.big = -9007199254740993;
  scalars.byte = 255;
  scalars.when = *Engine::DateTime::FromCalendar(2024, 2, 29, 13, 5, 9);
  const std::string json = Json::SerializeToString(scalars);
  // The float must be formatted as a float: 0.1f widened to double would print as
  // 0.10000000149011612. The exponent form is `1E-07`, the char is written as its code 65, and
  // `quoted` is an int in quotes because of its AsString flag.
  EXPECT_EQ(json, R"({"f":0.1,"d":1E-07,"flag":true,"letter":65,"big":-9007199254740993,"byte":255,)"
                  R"("quoted":"12","text":"t","when":"2024-02-29T13:05:09"})");

  Scalars defaults;
  defaults.f = 0;
  defaults.d = 0;
  defaults.letter = 0;
  auto read = Json::DeserializeFromString<Scalars>(json);
  ASSERT_TRUE(read);
  // Exact comparison is intended: the written digits must bring back the same float, not one close
  // to it.
  EXPECT_EQ(read->f, 0.1f);
  EXPECT_EQ(read->d, 1e-7);
  EXPECT_TRUE(read->flag);
  EXPECT_EQ(read->letter, 'A') << "a char written as its code reads back from the code";
  EXPECT_EQ(read->big, scalars.big);
  EXPECT_EQ(read->byte, 255);
  EXPECT_EQ(read->quoted, 12);
  EXPECT_EQ(read->when, scalars.when);
  EXPECT_EQ(log.Count(Severity::Error), 0);
}

// JSON has no literal for NaN or infinity, so these values have to travel as strings. The float
// and the double field are both set, as each has its own conversion to check.
TEST_F(JsonMapping, NonFiniteNumbersAreWrittenAsTextAndReadBack) {
  const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (const float value : values) {
    SCOPED_TRACE(value);
    Scalars scalars;
    scalars.f = value;
    scalars.d = static_cast<double>(value);
    const std::string written = Json::SerializeToString(scalars);
    // A strict parser judges the text, because our own reader is lenient and could accept a bare
    // NaN.
    EXPECT_TRUE(nlohmann::json::accept(written)) << written;
    const auto read = Json::DeserializeFromString<Scalars>(written);
    ASSERT_TRUE(read);
    // NaN compares unequal to itself, so EXPECT_EQ would fail even on a correct round trip.
    if (std::isnan(value)) {
      EXPECT_TRUE(std::isnan(read->f)) << written;
      EXPECT_TRUE(std::isnan(read->d)) << written;
    } else {
      EXPECT_EQ(read->f, value) << written;
      EXPECT_EQ(read->d, static_cast<double>(value)) << written;
    }
  }
  EXPECT_EQ(log.Count(Severity::Error), 0);
}

TEST_F(JsonMapping, DateTimesReadEveryInvariantFormAndApplyAWrittenZone) {
  using Engine::DateTime;
  using Engine::DateTimeKind;
  // Dereferences the result of FromCalendar unchecked, so the parts passed in must form a real
  // date.
  const auto at = [](int y, int mo, int d, int h, int mi, int s, int ms, DateTimeKind kind) {
    return *DateTime::FromCalendar(y, mo, d, h, mi, s, ms, kind);
  };
  constexpr auto kNone = DateTimeKind::Unspecified;
  constexpr auto kUtc = DateTimeKind::Utc;
  struct Case {
    const char* title;
    const char* text;
    DateTime expected;
  };
  // A written zone turns the time into UTC: 10:00 at +02:00 is 08:00, and 10:00 at -05:30 is
  // 15:30. 01:00:00.5 on 1 January at +0200 falls back to 23:00:00.500 on 31 December 2023. Texts
  // without a zone keep their clock time and stay Unspecified. Slashed dates put the month first,
  // so 01/05 is 5 January.
  const Case cases[] = {
      {"sortable", "2024-01-05T10:00:00", at(2024, 1, 5, 10, 0, 0, 0, kNone)},
      {"a space and a fraction", "2024-01-05 10:00:00.25", at(2024, 1, 5, 10, 0, 0, 250, kNone)},
      {"Z", "2024-01-05T10:00:00Z", at(2024, 1, 5, 10, 0, 0, 0, kUtc)},
      {"+02:00", "2024-01-05T10:00:00+02:00", at(2024, 1, 5, 8, 0, 0, 0, kUtc)},
      {"-05:30", "2024-01-05T10:00:00-05:30", at(2024, 1, 5, 15, 30, 0, 0, kUtc)},
      {"an offset across the year", "2024-01-01T01:00:00.5+0200", at(2023, 12, 31, 23, 0, 0, 500, kUtc)},
      {"date only", "2024-01-05", at(2024, 1, 5, 0, 0, 0, 0, kNone)},
      {"general form", "01/05/2024 10:00:00", at(2024, 1, 5, 10, 0, 0, 0, kNone)},
      {"general form, 12-hour clock", "1/5/2024 10:30 PM", at(2024, 1, 5, 22, 30, 0, 0, kNone)},
      {"general date only", "12/31/2023", at(2023, 12, 31, 0, 0, 0, 0, kNone)},
      {"month name", "5 January 2024", at(2024, 1, 5, 0, 0, 0, 0, kNone)},
      {"month name first", "Jan 5, 2024 07:08:09", at(2024, 1, 5, 7, 8, 9, 0, kNone)},
      {"RFC 1123", "Fri, 05 Jan 2024 10:00:00 GMT", at(2024, 1, 5, 10, 0, 0, 0, kUtc)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The text is pasted between quotes unescaped, so a new case must not contain a quote or a
    // backslash.
    const auto read = Json::DeserializeFromString<Scalars>(std::string(R"({"when":")") + c.text + "\"}");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->when, c.expected) << read->when.ToSortableString();
    // Checked separately, so the test doesn't depend on whether comparing two DateTimes looks at
    // their kind.
    EXPECT_EQ(read->when.Kind(), c.expected.Kind());
  }
  EXPECT_EQ(log.Count(Severity::Error), 0);

  // What does not read is logged and leaves the value the field held.
  const DateTime held = at(2020, 6, 1, 12, 0, 0, 0, kNone);
  // Some of these have a plausible shape but an impossible value: February has no 30th, 13/05/2024
  // has no month 13 since the month comes first, and no day has an hour 25. A time without a date
  // and an empty text are refused as well.
  for (const char* text : {"garbage", "2024-02-30", "2024-01-05T", "13/05/2024", "2024-01-05T10:00:00+15:00",
                           "2024-01-05T25:00:00", "10:00:00", ""}) {
    SCOPED_TRACE(text);
    log.Clear();
    Halvorn::PropertyTree patch;
    patch.AddProperty("when", text);
    Scalars scalars;
    scalars.when = held;
    // UpdateContents works on an existing object, so the field can start with a date that is not
    // its default. Deserializing would build a new Scalars and could not show that a held value
    // survives.
    Halvorn::Config::Config::UpdateContents(&scalars, Engine::Types::Of<Scalars>(), patch);
    EXPECT_EQ(scalars.when, held);
    EXPECT_TRUE(Logged(std::string("Can't parse and match type for field: when with value '") + text + "'"));
  }
}

TEST_F(JsonMapping, AWrittenZoneIsConvertedToLocalTimeWhereTheFieldHeldLocalTime) {
  using Engine::DateTime;
  using Engine::DateTimeKind;
  // The fixed clock sets local time one hour ahead of UTC, so the result doesn't depend on the
  // machine's zone: 10:00 at +02:00 is 08:00 UTC, which is 09:00 local.
  Engine::Time::SetWallClock(std::make_shared<Engine::FixedWallClock>(
      *DateTime::FromCalendar(2024, 1, 5, 0, 0, 0, 0, DateTimeKind::Utc), std::chrono::hours(1)));
  // The kind already in the slot selects the conversion, so it must be Local before the call. The
  // same text read into a default-constructed field gives UTC, as the test above shows.
  DateTime slot = *DateTime::FromCalendar(2020, 1, 1, 0, 0, 0, 0, DateTimeKind::Local);
  EXPECT_TRUE(Halvorn::Serialization::Json::JsonDeserializer::TryParseValueType(
      Engine::Types::Of<DateTime>(), "2024-01-05T10:00:00+02:00", &slot,
      Halvorn::Serialization::Json::JsonObjectType::String));
  // The clock is global state that outlives the fixture, so it has to be dropped here. The check
  // before it is an EXPECT, not an ASSERT, so a failure still reaches this line.
  Engine::Time::SetWallClock(nullptr);
  EXPECT_EQ(slot, *DateTime::FromCalendar(2024, 1, 5, 9, 0, 0, 0, DateTimeKind::Local));
  EXPECT_EQ(slot.Kind(), DateTimeKind::Local);
}

TEST_F(JsonMapping, TextConversionsAcceptTheLenientForms) {
  struct Case {
    const char* json;
    bool flag;
    char letter;
    float f;
  };
  // Bool and number texts may have spaces around them, and a number may start with a plus sign
  // that JSON itself forbids. For a char, a one-character text is the character itself ("B"),
  // while "67" is taken as a code and gives 'C'.
  const Case cases[] = {
      {R"({"flag":"True","letter":"B","f":"  -2.5e1 "})", true, 'B', -25.0f},
      {R"({"flag":true,"letter":"67","f":1E-07})", true, 'C', 1e-7f},
      {R"({"flag":" false ","letter":66,"f":"+3"})", false, 'B', 3.0f},
  };
  for (const Case& c : cases) {
    auto read = Json::DeserializeFromString<Scalars>(c.json);
    ASSERT_TRUE(read) << c.json;
    EXPECT_EQ(read->flag, c.flag) << c.json;
    EXPECT_EQ(read->letter, c.letter) << c.json;
    EXPECT_EQ(read->f, c.f) << c.json;
  }
  EXPECT_EQ(log.Count(Severity::Error), 0);
  // "label" is the alias registered for the `text` field; the writer still uses the name `text`.
  auto aliased = Json::DeserializeFromString<Scalars>(R"({"label":"by alias"})");
  ASSERT_TRUE(aliased);
  EXPECT_EQ(aliased->text, "by alias");
}

// Each input fails for its own reason: 300 exceeds the 255 a byte can hold, "1.5" is no integer,
// and "AB" is neither a single character nor a code. One bad field doesn't stop the others from
// being read.
TEST_F(JsonMapping, AValueThatDoesNotConvertIsLoggedAndKeepsTheConstructorDefault) {
  auto read = Json::DeserializeFromString<Scalars>(
      R"({"f":"wide","flag":"yes","byte":300,"quoted":"1.5","letter":"AB","when":"soon","text":null})");
  ASSERT_TRUE(read);
  const Scalars defaults;
  EXPECT_EQ(read->f, defaults.f);
  EXPECT_EQ(read->flag, defaults.flag);
  EXPECT_EQ(read->byte, defaults.byte);
  EXPECT_EQ(read->quoted, defaults.quoted);
  EXPECT_EQ(read->letter, defaults.letter);
  EXPECT_EQ(read->when, defaults.when);
  EXPECT_EQ(read->text, "") << "null empties a text";
  // One error for each of the six fields that fail; the null for `text` is a valid value and adds
  // none.
  EXPECT_EQ(log.Count(Severity::Error), 6);
  EXPECT_TRUE(Logged("Can't parse and match type for field: byte with value '300'"));
}

TEST_F(JsonMapping, DictionariesWriteKeysAsTextAndRefuseOtherKeyTypes) {
  Collections collections;
  collections.byMode = {{Mode::Idle, 1}, {Mode::Fly, 3}};
  collections.circles["big"].radius = 9;
  // The map needs an entry here, so that the null in the output comes from the refused key type.
  collections.byPoint[Point{1}] = 1;
  const std::string json = Json::SerializeToString(collections);
  // A refused dictionary is written as null under its key, which keeps the rest of the object
  // valid. The search covers part of the text because the array fields follow.
  EXPECT_NE(json.find(R"("byMode":{"Idle":1,"Fly":3},"circles":{"big":{"radius":9}},"byPoint":null)"),
            std::string::npos)
      << json;
  EXPECT_TRUE(Logged("Type Test.Point can't be used as a key in serialized dictionary!"));

  // Enum keys may be names or numbers in text: "Run" gives Run and "2" gives Fly. "7x" is neither,
  // so that entry alone is dropped and logged, leaving two.
  auto read =
      Json::DeserializeFromString<Collections>(R"({"byMode":{"Run":2,"7x":1,"2":5},"circles":{"a":{"radius":4}}})");
  ASSERT_TRUE(read);
  const std::map<Mode, int> expected{{Mode::Run, 2}, {Mode::Fly, 5}};
  EXPECT_EQ(read->byMode, expected);
  EXPECT_EQ(read->circles.at("a").radius, 4);
  EXPECT_TRUE(Logged("Can't parse and match type for field: key with value '7x'"));
}

TEST_F(JsonMapping, ArraysAreNestedPerDimensionAndReadBackByIndexPaths) {
  Collections collections;
  // Unequal dimensions, filled with 1 to 6 row by row, make a swapped index visible: grid(1, 0) is
  // 4 and must open the second inner array.
  collections.grid = Engine::MultiArray<int, 2>({2, 3});
  int n = 0;
  for (std::size_t i = 0; i < 2; ++i)
    for (std::size_t j = 0; j < 3; ++j) collections.grid(i, j) = ++n;
  collections.shapeArray = {std::make_shared<Circle>()};
  collections.numbers = {4, 5};
  const std::string json = Json::SerializeToString(collections);
  EXPECT_NE(json.find(R"("grid":[[1,2,3],[4,5,6]])"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("shapeArray":[{"core_InstanceType":"Test.Circle, Test.Module","radius":1}])"),
            std::string::npos)
      << json;

  auto read = Json::DeserializeFromString<Collections>(json);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->grid, collections.grid);
  ASSERT_EQ(read->shapeArray.Size(), 1u);
  EXPECT_NE(dynamic_cast<Circle*>(read->shapeArray.At(0).get()), nullptr);
  EXPECT_EQ(read->numbers, collections.numbers);

  // Empty arrays are written as `[]`, not as null or left out.
  EXPECT_NE(Json::SerializeToString(Collections{}).find(R"("grid":[],"shapeArray":[],"numbers":[])"),
            std::string::npos);
}

// Both types derive from a vector of strings. `tags` is written as its elements, while the
// SerializeToJsonDirectly attribute makes `direct` an object made of its registered fields.
TEST_F(JsonMapping, AListTypeIsWrittenAsAnArrayUnlessMarkedToBeWrittenDirectly) {
  Tagged tagged;
  tagged.tags.push_back("a");
  tagged.tags.push_back("b");
  tagged.direct.push_back("c");
  tagged.direct.owner = "you";
  const std::string json = Json::SerializeToString(tagged);
  EXPECT_EQ(json, R"({"tags":["a","b"],"direct":{"owner":"you"}})");

  auto read = Json::DeserializeFromString<Tagged>(json);
  ASSERT_TRUE(read);
  EXPECT_EQ(static_cast<const std::vector<std::string>&>(read->tags), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(read->direct.owner, "you");
  // The element "c" never reached the text, because the direct form writes fields and not list
  // elements, so it can't come back.
  EXPECT_TRUE(read->direct.empty());
}

// Three routes in one object: `level` passes through its getter and setter, `extra` is a tree
// stored as it is with its mix of number and string, and `custom` supplies its own tree through
// Custom::Serialize.
TEST_F(JsonMapping, CustomSerializationPropertiesAndSubtrees) {
  WithProperty object;
  object.SetLevel(6);
  object.custom.value = 11;
  object.extra = Json::GetPropertyTreeFromJson(R"({"k":[1,"two"]})");
  const std::string json = Json::SerializeToString(object);
  EXPECT_EQ(json, R"({"level":6,"extra":{"k":[1,"two"]},"custom":{"v":11}})");

  auto read = Json::DeserializeFromString<WithProperty>(json);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Level(), 6);
  EXPECT_EQ(read->custom.value, 11);
  ASSERT_NE(read->extra, nullptr);
  EXPECT_EQ(Json::GetJsonFromPropertyTree(*read->extra), R"({"k":[1,"two"]})");
}

TEST_F(JsonMapping, MalformedOrMissingInputGivesNothingAndSaysWhy) {
  // The closing brace is missing, so parsing fails. The "42" below is valid JSON but not an
  // object, and it has to end in the same null and message.
  EXPECT_EQ(Json::DeserializeFromString<Record>(R"({"a":1)"), nullptr);
  EXPECT_TRUE(Logged("Can't deserialize as object"));
  log.Clear();
  EXPECT_EQ(Json::DeserializeFromString<Record>("42"), nullptr);
  EXPECT_TRUE(Logged("Can't deserialize as object"));
  // A request for a tree gives the tree itself.
  auto tree = Json::GetPropertyTreeFromJson(R"({"a":1})");
  // Compares pointers: the caller gets the very tree it passed in, not a copy.
  EXPECT_EQ(Json::DeserializeFromPropertyTree<Halvorn::PropertyTree>(tree), tree);
}

TEST_F(JsonMapping, JsonBodiesCarryTheObjectsCompactText) {
  Record record;
  const JsonHttpContent content(record);
  // A default Record also shows here that the body follows the same field rules as the serializer,
  // with `c` and `hidden` left out.
  EXPECT_EQ(content.Payload(), R"({"a":1,"b":"x","d":4,"baseValue":7})");
  EXPECT_EQ(content.ContentType(), "application/json; charset=utf-8");
  EXPECT_EQ(content.DefaultMethod(), "POST");
  EXPECT_FALSE(content.AttachToUri());
  // Must hold before the next check dereferences the data to compare it byte by byte with the
  // payload.
  ASSERT_TRUE(content.BinaryData());
  EXPECT_EQ(std::string(content.BinaryData()->begin(), content.BinaryData()->end()), content.Payload());
  // JsonPayload names the bare media type, without the charset that JsonHttpContent adds.
  EXPECT_EQ(Halvorn::Serialization::Json::JsonPayload::CreatePostFromObject(record).ContentType(), "application/json");
}

}  // namespace
