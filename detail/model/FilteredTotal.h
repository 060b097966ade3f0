#pragma once
// The total that follows the filter: the total line's sums over the rows the filter lets
// through, with their count, shown beside the total line while a filter is on.
#include <string>

#include "detail/model/DetailTables.h"
#include "platform/memtable/TMemTable.h"

namespace sorvane {

// "Filtrado: 12.345,67 em 83 de 422 linhas" for a kind with one sum; with several, the total
// line's labelled sums: "Filtrado: Total Lucro: … | Total Venda: … em 83 de 422 linhas".
// Empty when the table's filter is off or empty.
std::string filteredTotalLine(const DetailKind& kind, const TMemTable& table);

} // namespace sorvane
