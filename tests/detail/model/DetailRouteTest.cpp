// The route a detail request goes to.
#include <gtest/gtest.h>

#include "detail/model/DetailRoute.h"

namespace sorvane {
namespace {

TEST(DetailRouteTest, LowerCasesTheKindAndEncodesEveryValue) {
    EXPECT_EQ(detailRoute("BALAJUSTES", "alvedo", "2019-9-01", "2019-9-18"),
              "balancete/detalhamento/balajustes/alvedo/2019-9-01/2019-9-18");
    EXPECT_EQ(detailRoute("balajustes", "alvedo", "2019-9-01", "2019-9-18"),
              "balancete/detalhamento/balajustes/alvedo/2019-9-01/2019-9-18");
    // A value cannot add segments or a query.
    EXPECT_EQ(detailRoute("BalAjustes", "a/b?c", "2019-9-01", "x y"),
              "balancete/detalhamento/balajustes/a%2Fb%3Fc/2019-9-01/x%20y");
}

} // namespace
} // namespace sorvane
