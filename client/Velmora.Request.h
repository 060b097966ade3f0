#pragma once
// Request objects sent in the body of the service's write operations.
#include <string>

#include "client/Velmora.Model.h"

namespace sorvane {

// Serialises as {"message":...,"data":[...]}.
class TRequest : public TModel {
public:
    std::string Message;
    TArrayModel Data;

    void Fields(TFieldVisitor& Visitor) override;
};

} // namespace sorvane
