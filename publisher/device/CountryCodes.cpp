/*
 * Translates country codes between their two-letter and three-letter forms from one table fixed at
 * compile time. The table is sorted by the three-letter code, so that direction uses a binary
 * search, while the other reads the rows in turn. Two rows hold former codes: they can be
 * translated to two letters but are never given as a result of the reverse lookup. Both lookups
 * compare exactly, so callers must pass capitals, and an unknown code gives nullopt. The returned
 * views point to string literals and stay valid for the whole run.
 */
#include "publisher/device/CountryCodes.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Tarnwick::HyperCasual {
namespace {

using Row = std::pair<std::string_view, std::string_view>;

// Sorted by the alpha-3 code, for the binary search.
constexpr std::array kCodes = {
    Row{"ABW", "AW"}, Row{"AFG", "AF"}, Row{"AGO", "AO"}, Row{"AIA", "AI"}, Row{"ALA", "AX"}, Row{"ALB", "AL"},
    Row{"AND", "AD"}, Row{"ARE", "AE"}, Row{"ARG", "AR"}, Row{"ARM", "AM"}, Row{"ASM", "AS"}, Row{"ATA", "AQ"},
    Row{"ATF", "TF"}, Row{"ATG", "AG"}, Row{"AUS", "AU"}, Row{"AUT", "AT"}, Row{"AZE", "AZ"}, Row{"BDI", "BI"},
    Row{"BEL", "BE"}, Row{"BEN", "BJ"}, Row{"BES", "BQ"}, Row{"BFA", "BF"}, Row{"BGD", "BD"}, Row{"BGR", "BG"},
    Row{"BHR", "BH"}, Row{"BHS", "BS"}, Row{"BIH", "BA"}, Row{"BLM", "BL"}, Row{"BLR", "BY"}, Row{"BLZ", "BZ"},
    Row{"BMU", "BM"}, Row{"BOL", "BO"}, Row{"BRA", "BR"}, Row{"BRB", "BB"}, Row{"BRN", "BN"}, Row{"BTN", "BT"},
    Row{"BVT", "BV"}, Row{"BWA", "BW"}, Row{"CAF", "CF"}, Row{"CAN", "CA"}, Row{"CCK", "CC"}, Row{"CHE", "CH"},
    Row{"CHL", "CL"}, Row{"CHN", "CN"}, Row{"CIV", "CI"}, Row{"CMR", "CM"}, Row{"COD", "CD"}, Row{"COG", "CG"},
    Row{"COK", "CK"}, Row{"COL", "CO"}, Row{"COM", "KM"}, Row{"CPV", "CV"}, Row{"CRI", "CR"}, Row{"CUB", "CU"},
    Row{"CUW", "CW"}, Row{"CXR", "CX"}, Row{"CYM", "KY"}, Row{"CYP", "CY"}, Row{"CZE", "CZ"}, Row{"DEU", "DE"},
    Row{"DJI", "DJ"}, Row{"DMA", "DM"}, Row{"DNK", "DK"}, Row{"DOM", "DO"}, Row{"DZA", "DZ"}, Row{"ECU", "EC"},
    Row{"EGY", "EG"}, Row{"ERI", "ER"}, Row{"ESH", "EH"}, Row{"ESP", "ES"}, Row{"EST", "EE"}, Row{"ETH", "ET"},
    Row{"FIN", "FI"}, Row{"FJI", "FJ"}, Row{"FLK", "FK"}, Row{"FRA", "FR"}, Row{"FRO", "FO"}, Row{"FSM", "FM"},
    Row{"GAB", "GA"}, Row{"GBR", "GB"}, Row{"GEO", "GE"}, Row{"GGY", "GG"}, Row{"GHA", "GH"}, Row{"GIB", "GI"},
    Row{"GIN", "GN"}, Row{"GLP", "GP"}, Row{"GMB", "GM"}, Row{"GNB", "GW"}, Row{"GNQ", "GQ"}, Row{"GRC", "GR"},
    Row{"GRD", "GD"}, Row{"GRL", "GL"}, Row{"GTM", "GT"}, Row{"GUF", "GF"}, Row{"GUM", "GU"}, Row{"GUY", "GY"},
    Row{"HKG", "HK"}, Row{"HMD", "HM"}, Row{"HND", "HN"}, Row{"HRV", "HR"}, Row{"HTI", "HT"}, Row{"HUN", "HU"},
    Row{"IDN", "ID"}, Row{"IMN", "IM"}, Row{"IND", "IN"}, Row{"IOT", "IO"}, Row{"IRL", "IE"}, Row{"IRN", "IR"},
    Row{"IRQ", "IQ"}, Row{"ISL", "IS"}, Row{"ISR", "IL"}, Row{"ITA", "IT"}, Row{"JAM", "JM"}, Row{"JEY", "JE"},
    Row{"JOR", "JO"}, Row{"JPN", "JP"}, Row{"KAZ", "KZ"}, Row{"KEN", "KE"}, Row{"KGZ", "KG"}, Row{"KHM", "KH"},
    Row{"KIR", "KI"}, Row{"KNA", "KN"}, Row{"KOR", "KR"}, Row{"KWT", "KW"}, Row{"LAO", "LA"}, Row{"LBN", "LB"},
    Row{"LBR", "LR"}, Row{"LBY", "LY"}, Row{"LCA", "LC"}, Row{"LIE", "LI"}, Row{"LKA", "LK"}, Row{"LSO", "LS"},
    Row{"LTU", "LT"}, Row{"LUX", "LU"}, Row{"LVA", "LV"}, Row{"MAC", "MO"}, Row{"MAF", "MF"}, Row{"MAR", "MA"},
    Row{"MCO", "MC"}, Row{"MDA", "MD"}, Row{"MDG", "MG"}, Row{"MDV", "MV"}, Row{"MEX", "MX"}, Row{"MHL", "MH"},
    Row{"MKD", "MK"}, Row{"MLI", "ML"}, Row{"MLT", "MT"}, Row{"MMR", "MM"}, Row{"MNE", "ME"}, Row{"MNG", "MN"},
    Row{"MNP", "MP"}, Row{"MOZ", "MZ"}, Row{"MRT", "MR"}, Row{"MSR", "MS"}, Row{"MTQ", "MQ"}, Row{"MUS", "MU"},
    Row{"MWI", "MW"}, Row{"MYS", "MY"}, Row{"MYT", "YT"}, Row{"NAM", "NA"}, Row{"NCL", "NC"}, Row{"NER", "NE"},
    Row{"NFK", "NF"}, Row{"NGA", "NG"}, Row{"NIC", "NI"}, Row{"NIU", "NU"}, Row{"NLD", "NL"}, Row{"NOR", "NO"},
    Row{"NPL", "NP"}, Row{"NRU", "NR"}, Row{"NZL", "NZ"}, Row{"OMN", "OM"}, Row{"PAK", "PK"}, Row{"PAN", "PA"},
    Row{"PCN", "PN"}, Row{"PER", "PE"}, Row{"PHL", "PH"}, Row{"PLW", "PW"}, Row{"PNG", "PG"}, Row{"POL", "PL"},
    Row{"PRI", "PR"}, Row{"PRK", "KP"}, Row{"PRT", "PT"}, Row{"PRY", "PY"}, Row{"PSE", "PS"}, Row{"PYF", "PF"},
    Row{"QAT", "QA"}, Row{"REU", "RE"}, Row{"ROU", "RO"}, Row{"RUS", "RU"}, Row{"RWA", "RW"}, Row{"SAU", "SA"},
    Row{"SCG", "CS"}, Row{"SDN", "SD"}, Row{"SEN", "SN"}, Row{"SGP", "SG"}, Row{"SGS", "GS"}, Row{"SHN", "SH"},
    Row{"SJM", "SJ"}, Row{"SLB", "SB"}, Row{"SLE", "SL"}, Row{"SLV", "SV"}, Row{"SMR", "SM"}, Row{"SOM", "SO"},
    Row{"SPM", "PM"}, Row{"SRB", "RS"}, Row{"SSD", "SS"}, Row{"STP", "ST"}, Row{"SUR", "SR"}, Row{"SVK", "SK"},
    Row{"SVN", "SI"}, Row{"SWE", "SE"}, Row{"SWZ", "SZ"}, Row{"SXM", "SX"}, Row{"SYC", "SC"}, Row{"SYR", "SY"},
    Row{"TAJ", "TJ"}, Row{"TCA", "TC"}, Row{"TCD", "TD"}, Row{"TGO", "TG"}, Row{"THA", "TH"}, Row{"TJK", "TJ"},
    Row{"TKL", "TK"}, Row{"TKM", "TM"}, Row{"TLS", "TL"}, Row{"TON", "TO"}, Row{"TTO", "TT"}, Row{"TUN", "TN"},
    Row{"TUR", "TR"}, Row{"TUV", "TV"}, Row{"TWN", "TW"}, Row{"TZA", "TZ"}, Row{"UGA", "UG"}, Row{"UKR", "UA"},
    Row{"UMI", "UM"}, Row{"URY", "UY"}, Row{"USA", "US"}, Row{"UZB", "UZ"}, Row{"VAT", "VA"}, Row{"VCT", "VC"},
    Row{"VEN", "VE"}, Row{"VGB", "VG"}, Row{"VIR", "VI"}, Row{"VNM", "VN"}, Row{"VUT", "VU"}, Row{"WLF", "WF"},
    Row{"WSM", "WS"}, Row{"YEM", "YE"}, Row{"ZAF", "ZA"}, Row{"ZMB", "ZM"}, Row{"ZWE", "ZW"},
};

// Compares each row with the one before it. The order must be strict, so a three-letter code
// entered twice fails just as a misplaced one does.
constexpr bool IsSorted() {
  for (std::size_t i = 1; i < kCodes.size(); ++i)
    if (!(kCodes[i - 1].first < kCodes[i].first)) return false;
  return true;
}
// Evaluated by the compiler, so a row added in the wrong place stops the build. Without the check,
// the binary search could miss codes that are in the table.
static_assert(IsSorted(), "the country table must stay sorted by its alpha-3 codes");

// The rows kept for older devices, which the reverse lookup passes over.
constexpr bool IsFormerCode(std::string_view alpha3) { return alpha3 == "SCG" || alpha3 == "TAJ"; }

}  // namespace

// The two-letter codes are not in order (ALA with "AX" stands before ALB with "AL"), so a binary
// search is not possible here and the rows are read from the top.
std::optional<std::string_view> Alpha3FromAlpha2(std::string_view alpha2) {
  // "TJ" is held by two rows: TAJ comes first but is passed over as a former code, so the answer
  // is TJK. "CS" is held only by the former SCG and therefore gives nullopt. A new row that
  // repeats a two-letter code needs the same exclusion if it stands before the current one,
  // because the first accepted row wins.
  for (const auto& [alpha3, code] : kCodes)
    if (code == alpha2 && !IsFormerCode(alpha3)) return alpha3;
  return std::nullopt;
}

// Former codes are accepted in this direction: "SCG" gives "CS", and both "TAJ" and "TJK" give
// "TJ".
std::optional<std::string_view> Alpha2FromAlpha3(std::string_view alpha3) {
  // Finds the first row whose code is not less than the one asked for, in about eight comparisons
  // for some 250 rows. The comparison must follow the same order as IsSorted.
  const auto it = std::lower_bound(kCodes.begin(), kCodes.end(), alpha3,
                                   [](const Row& row, std::string_view code) { return row.first < code; });
  // The row found is only the place where the code would stand. "DEV" lands on DJI, the row after
  // DEU, and is refused by the second test; "ZZZ" lands past the last row, so the end must be
  // tested before the row is read.
  if (it == kCodes.end() || it->first != alpha3) return std::nullopt;
  return it->second;
}

}  // namespace Tarnwick::HyperCasual
