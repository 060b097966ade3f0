#pragma once
// How the data service writes a member's value in a JSON row object.
namespace sorvane::protocol {

enum class WireForm {
    Integer,  // a JSON number
    Text,     // a JSON string as stored
    Money,    // an amount as a JSON string with two decimals and a decimal comma: "-1234,50"
    Percent,  // a percentage written as Money is
    Date,     // a JSON string dd/mm/yyyy
    Time,     // a JSON string hh:mm:ss
    DateTime, // a JSON string dd/mm/yyyy hh:mm:ss
    StoreName // a JSON string: the store's name in capitals (Store::rowName)
};

} // namespace sorvane::protocol
