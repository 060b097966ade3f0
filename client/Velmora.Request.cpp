/*
 * Lists a request's message and records for the shared JSON mapping.
 */
#include "client/Velmora.Request.h"

namespace sorvane {

void TRequest::Fields(TFieldVisitor& Visitor) {
    Visitor.Field("Message", Message);
    Visitor.Field("Data", Data, [] { return std::make_unique<TModel>(); });
}

} // namespace sorvane
