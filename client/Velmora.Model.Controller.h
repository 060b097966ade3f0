#pragma once
// Controller objects: the service's answers mapped onto classes, with a registry of the
// controller classes by their full name ("Velmora.Produto.Controller.TProdutoController").
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "client/Velmora.Model.h"

namespace sorvane {

class TMemTable;

// Raised by an operation that a concrete controller must provide.
class EAbstractError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class TController : public TModel {
public:
    // Success true, Code 200, TimeStamp the current local date and time as "mm/dd/yyyy
    // hh:nn:ss" (regional date and time separators), DataType the second dot-separated part
    // of UnitName in lower case ("model" for this class).
    TController();
    explicit TController(std::string_view UnitName);

    bool Success = true;
    int Code = 200;
    std::string Message;
    std::string TimeStamp;
    int Count = 0;
    int Offset = 0;
    int Limit = 0;
    std::string DataType;
    TArrayModel Data;

    void Fields(TFieldVisitor& Visitor) override;

    // Makes one element of Data when reading an answer; plain TModel here.
    virtual std::unique_ptr<TModel> NewModel() const;
    // Copies Data into the dataset; each concrete controller provides it.
    virtual void CollectionToDataSet(TMemTable& DataSet);
};

using TControllerFactory = std::function<std::unique_ptr<TController>()>;

// Registers a controller class under its full name (replacing an earlier registration).
void RegisterControllerClass(std::string ClassName, TControllerFactory Factory);
void UnregisterControllerClass(std::string_view ClassName);
// An object of the registered class, or a plain TController when none is registered.
std::unique_ptr<TController> CreateController(std::string_view ClassName);

// The controller class name of a model name: "Velmora." + N + ".Controller.T" + N + "Controller".
std::string ControllerClassName(std::string_view ModelName);
// First character upper case when it is a-z, all following ASCII letters lower case.
std::string Capitalize(std::string_view Text);

} // namespace sorvane
