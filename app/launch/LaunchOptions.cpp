/*
 * Turns the command line into launch options in one pass from left to right. Each argument is
 * split at its "=", if it has one, and then handled as a plain switch or as an option whose value
 * follows the "=" or is the next argument. The first mistake ends the pass with a message and no
 * options, so a caller never gets a half-filled set. A repeated option overwrites its earlier
 * value.
 */
#include "app/launch/LaunchOptions.h"

#include <charconv>

#include "engine/core/QuotedText.h"

namespace App {
namespace {

// Accepts the text only if the number uses all of it: "12x" stops before the "x", and a number too
// large for T sets an error code, so both are refused.
template <typename T>
bool ParseWhole(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// The next argument is another option, not a value ("-" alone may be a value).
bool IsOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

}  // namespace

// The first argument is already read as an option, so the program's own name must not be among
// them.
LaunchParse ParseLaunchOptions(std::span<const std::string_view> args) {
  LaunchOptions options;
  auto fail = [](std::string message) { return LaunchParse{std::nullopt, std::move(message)}; };

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> inlineValue;
    if (name.starts_with("--")) {
      // Only the first "=" splits, so "--data-dir=a=b" gives the value "a=b". Arguments with a
      // single dash are left whole.
      if (const auto eq = name.find('='); eq != std::string_view::npos) {
        inlineValue = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
    }
    const bool takesValue = name == "--frames" || name == "--data-dir" || name == "--seed" ||
                            name == "--input-script" || name == "--screenshot" || name == "--intent-extras";
    if (!takesValue) {
      if (inlineValue) return fail(std::string(name) + " takes no value");
      if (name == "--headless") {
        options.headless = true;
      } else if (name == "--accept-consent") {
        options.acceptConsent = true;
      } else if (name == "--help" || name == "-h") {
        options.help = true;
      } else {
        return fail("unknown option " + Engine::QuotedInput(args[i]));
      }
      continue;
    }
    std::string_view value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size() && !IsOption(args[i + 1])) {
      // Moving the index on consumes the value, so the loop does not read it again as an option.
      value = args[++i];
    } else if (i + 1 < args.size()) {
      // "--data-dir --headless" is refused here instead of making a folder named "--headless";
      // "--data-dir=--headless" is taken as written.
      return fail(std::string(name) + " needs a value, got the option " + Engine::QuotedInput(args[i + 1]) +
                  " (write " + std::string(name) + "=VALUE for a value that starts with '-')");
    } else {
      return fail(std::string(name) + " needs a value");
    }

    if (name == "--frames") {
      // Zero parses as a number but is refused by the lower limit.
      if (!ParseWhole(value, options.frames) || options.frames < 1)
        return fail("--frames needs a whole number of frames from 1, got " + Engine::QuotedInput(value));
    } else if (name == "--seed") {
      // Parsed apart and then stored in the optional, so a seed of 0 counts as given and differs
      // from no seed, for which the run draws a random one.
      std::uint64_t seed = 0;
      if (!ParseWhole(value, seed))
        return fail("--seed needs a whole number from 0, got " + Engine::QuotedInput(value));
      options.seed = seed;
    } else if (value.empty()) {
      // Reached by "--screenshot=", for example. The run reads an empty path as an option not
      // given, so accepting it would silently drop the request.
      return fail(std::string(name) + " needs a non-empty path");
    } else if (name == "--data-dir") {
      options.dataDir = std::filesystem::path(value);
    } else if (name == "--screenshot") {
      options.screenshot = std::filesystem::path(value);
    } else if (name == "--intent-extras") {
      options.intentExtras = std::filesystem::path(value);
    } else {
      // Only --input-script is left here. A new option added to takesValue needs its own branch
      // above, or its value would land in this path.
      options.inputScript = std::filesystem::path(value);
    }
  }
  return LaunchParse{options, {}};
}

// This list is kept by hand apart from the parser, so a new option has to be added in both.
std::string UsageText(std::string_view program) {
  return "Usage: " + std::string(program) +
         " [options]\n"
         "  --headless           run without a window (also when no window can be opened)\n"
         "  --frames N           stop after N frames\n"
         "  --data-dir DIR       keep persistent data in DIR instead of the user's data folder\n"
         "  --seed N             seed for random choices, for repeatable runs\n"
         "  --input-script FILE  replay the input events listed in FILE\n"
         "  --screenshot FILE    save the window's picture after the last frame as a PNG\n"
         "  --intent-extras FILE a JSON object of texts standing for the extras of the intent that opened\n"
         "                       the application (a notification's data)\n"
         "  --accept-consent     accept the privacy popup without clicking it (a run without a window has\n"
         "                       nothing to click)\n"
         "  --help               show this text\n";
}

}  // namespace App
