#pragma once
// The filter expression in Portuguese words, as the bottom bar shows it after "FILTRO: ".
#include <string>
#include <string_view>

namespace sorvane {

// The expression in words: quoted values copied unchanged, operators replaced by their words
// (longest match first; alphabetic ones in any case and as whole words only).
std::string describeFilter(std::string_view expression);
// "FILTRO: " + the description with a-z in capitals.
std::string filterCaption(std::string_view expression);

} // namespace sorvane
