#pragma once
// ISO 3166-1 country codes: alpha-3 to alpha-2.

#include <optional>
#include <string_view>

namespace Tarnwick::HyperCasual {

// The alpha-2 code of an upper-case alpha-3 code ("DEU" gives "DE"); none for a code outside the
// table. Besides the officially assigned codes the table keeps two older ones that devices still
// report: "SCG" (Serbia and Montenegro) gives "CS", and "TAJ" gives "TJ".
std::optional<std::string_view> Alpha2FromAlpha3(std::string_view alpha3);

// The alpha-3 code of an upper-case alpha-2 code, by the officially assigned codes ("FR" gives
// "FRA"); none for a code outside them.
std::optional<std::string_view> Alpha3FromAlpha2(std::string_view alpha2);

}  // namespace Tarnwick::HyperCasual
