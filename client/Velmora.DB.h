#pragma once
// The request layer of the data service client (TDB), and the result set (TResultSet) with
// its values (TValue) that walk the records of one answer.
//
// Every TDB operation sends one HTTPS request with a fresh transfer: the URL is URLBase +
// "/" + route (the route sent as given; "/" gives a URL ending in "//"), an Authorization
// header (digest, or Basic when BasicAuthorization is set), Content-Type
// "application/json" and Content-Encoding "utf-8". The answer passes the envelope check
// (ParseResponse). Transport and service failures are never raised: they go to OnError
// (when assigned) and the operation returns its failure result.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "client/Velmora.Model.Controller.h"
#include "client/Velmora.Request.h"
#include "platform/format/DateTime.h"
#include "platform/http/Http.h"
#include "platform/json/Json.h"
#include "platform/json/RecordScan.h"

namespace sorvane {

using TJSONValue = std::optional<json::Value>; // absent, or a JSON value the caller owns

// Raised by the envelope check for an answer that is not a valid envelope.
class EVelmoraEnvelopeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Raised by body preparation and array results for JSON of the wrong shape.
class EVelmoraJSONError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Raised by the result set and its values ("Value '%s' not found", "Conversion from %0:s to
// %1:s is not supported", reading outside the records).
class EVelmoraValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Raised when a text does not have the form a conversion needs ("12.5" as an integer).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A large answer's records read while its text is scanned once (json::scanRecords), for the
// loaders of big tables: the records at Path go to Reader before the envelope is checked, and
// the answer given back holds their array empty. When the text is not in the scan's plain form
// the answer is parsed whole as without a scan, and Scanned stays false: the reader may then
// have taken some records, which the caller drops.
struct TRecordScan {
    std::vector<std::string> Path; // member names from the top object to the records' array
    json::RecordReader* Reader = nullptr;
    bool Scanned = false; // set by the call: every record went to Reader
};

class TDB {
public:
    using TNotifyError =
        std::function<void(TDB& Sender, const std::string& ClassName, const std::string& ErrorMessage)>;
    using TNotifyResponse = std::function<void(TDB& Sender, int Count)>;
    using TNotifyEvent = std::function<void(TDB& Sender)>;

    // Keeps URLBase; seeds the digest authenticator with realm = AuthRealm, qop "auth" and
    // no nonce; TimeOut 15000 ms. The extra CA file comes from the client settings.
    TDB(std::string URLBase, std::string AuthUser, std::string AuthPassword, std::string AuthRealm);
    static std::unique_ptr<TDB> Create(std::string URLBase, std::string AuthUser, std::string AuthPassword,
                                       std::string AuthRealm);
    TDB(const TDB&) = delete;
    TDB& operator=(const TDB&) = delete;

    // Properties.
    const std::string& URLBase() const { return FURLBase; }
    void setURLBase(std::string Value) { FURLBase = std::move(Value); }
    // Raw text of the last answer that reached the envelope check (kept before parsing).
    const std::string& LastMessage() const;
    // The time-out of each request in milliseconds: the fixed one when set, else the
    // layer's own (15000, raised by a view's first load).
    int TimeOut() const { return FFixedTimeOut.value_or(FTimeOut); }
    void setTimeOut(int Value) { FTimeOut = Value; }
    // A time-out chosen for every request of the layer (an administrator's --timeout): while
    // set, nothing else (a view's long time-out) replaces it.
    const std::optional<int>& FixedTimeOut() const { return FFixedTimeOut; }
    void setFixedTimeOut(std::optional<int> Value) { FFixedTimeOut = Value; }
    int DataLimit() const { return FDataLimit; }
    void setDataLimit(int Value) { FDataLimit = Value; }
    int DataCount() const { return FDataCount; }
    void setDataCount(int Value) { FDataCount = Value; }
    const std::string& SecurityServiceURL() const { return FSecurityServiceURL; }
    void setSecurityServiceURL(std::string Value) { FSecurityServiceURL = std::move(Value); }
    bool BasicAuthorization() const { return FBasicAuthorization; }
    void setBasicAuthorization(bool Value) { FBasicAuthorization = Value; }
    // Extra certificate authority (PEM file) trusted besides the system store.
    const std::string& CAFile() const { return FCAFile; }
    void setCAFile(std::string Value) { FCAFile = std::move(Value); }
    // The outcome of the last request, for the user: its answer's HTTP status (0 when none
    // arrived), and why it did not end in a success, in Portuguese (the transport's cause, the
    // credentials refused, a service error with its status, an answer that is not the
    // service's, an answer a controller could not be mapped from); empty after an answer
    // whose "success" is true. Never holds a secret.
    long LastStatus() const { return FLastStatus; }
    const std::string& LastError() const { return FLastError; }
    // Called while a request runs (see http::Request::onProgress); empty: the process hook.
    std::function<void()> OnProgress;

    TNotifyError OnError;
    TNotifyResponse OnResponse;
    TNotifyEvent OnCancelled;

    // The Authorization header value for one request; advances the nonce count (digest).
    std::string GetAuthentication(std::string_view URI, std::string_view Method, bool BasicAuthorization);

    // GET: the checked answer (absent when the answer is not one JSON value; the empty
    // object on failure). With a scan, the records it names are read as the text is scanned
    // (see TRecordScan).
    TJSONValue Get(std::string_view Route, bool ToJson, TRecordScan* Scan = nullptr);
    // GET: the answer's "data" array (an empty array on failure or without "data").
    // EVelmoraJSONError when "data" is not an array.
    json::Value Get(std::string_view Route, bool ToJson, bool OnlyData);
    // GET: the answer mapped onto a controller (nullptr on failure).
    std::unique_ptr<TController> Get(std::string_view Route, const std::string& ModelReturnName);
    std::unique_ptr<TController> Get(std::string_view Route, const char* ModelReturnName) {
        return Get(Route, std::string(ModelReturnName));
    }

    // POST/PATCH/PUT of a request object with the members AIgnoreDataAttributes dropped from
    // every record of "data": the answer's controller (nullptr on failure).
    std::unique_ptr<TController> Post(std::string_view Route, const TRequest& ARequest,
                                      const std::vector<std::string>& AIgnoreDataAttributes);
    std::unique_ptr<TController> Patch(std::string_view Route, const TRequest& ARequest,
                                       const std::vector<std::string>& AIgnoreDataAttributes);
    std::unique_ptr<TController> Put(std::string_view Route, const TRequest& ARequest,
                                     const std::vector<std::string>& AIgnoreDataAttributes);
    // POST/PATCH of a JSON text (blank: an empty body): the checked answer; AResult true when
    // it is present, not "{}", and its "success" text is "true". Absent on failure.
    TJSONValue Post(std::string_view Route, std::string_view ARequest, bool& AResult);
    TJSONValue Patch(std::string_view Route, std::string_view ARequest, bool& AResult);
    // DELETE.
    std::unique_ptr<TController> Delete(std::string_view Route);
    TJSONValue Delete(std::string_view Route, bool& AResult);
    // OPTIONS, as the three GET forms.
    TJSONValue Options(std::string_view Route, bool ToJson);
    json::Value Options(std::string_view Route, bool ToJson, bool OnlyData);
    std::unique_ptr<TController> Options(std::string_view Route, const std::string& ModelReturnName);
    std::unique_ptr<TController> Options(std::string_view Route, const char* ModelReturnName) {
        return Options(Route, std::string(ModelReturnName));
    }

    // The envelope check on an answer's text: stores it as LastMessage, counts, events.
    // Absent when the text is not exactly one JSON value; EVelmoraEnvelopeError when it is
    // not an object or a malformed envelope. With a scan, see TRecordScan.
    TJSONValue ParseResponse(std::string Text, TRecordScan* Scan = nullptr);
    // The request body for a JSON text: "data" must be an array; the listed members are
    // dropped from its records and "data" becomes the last member. EVelmoraJSONError.
    static std::string PrepareBody(std::string_view JSON,
                                   const std::vector<std::string>& IgnoreDataAttributes);
    // The answer mapped onto a controller (model mapping). Raises on failure.
    static std::unique_ptr<TController> ResponseToController(const json::Value& Answer,
                                                             const std::string& ModelName);
    // True when the value is absent or its JSON text is exactly "{}".
    static bool IsEmptyJSON(const TJSONValue& JSON);
    // Writes LastMessage with Windows line ends, replacing the file. Raises on failure.
    void SaveToFile(const std::filesystem::path& FileName) const;

private:
    struct Answer;
    // Sends one request; on failure reports through OnError and returns nullopt.
    std::optional<std::shared_ptr<std::string>> Send(http::Method Method, std::string_view Route,
                                                     std::optional<std::string> Body);
    TJSONValue RequestChecked(http::Method Method, std::string_view Route, std::optional<std::string> Body,
                              bool& Failed, TRecordScan* Scan = nullptr);
    json::Value ArrayResult(http::Method Method, std::string_view Route);
    std::unique_ptr<TController> ControllerResult(http::Method Method, std::string_view Route,
                                                  std::optional<std::string> Body,
                                                  const std::string& ModelName);
    TJSONValue ResultFlagged(http::Method Method, std::string_view Route, std::optional<std::string> Body,
                             bool& AResult);
    void ReportError(const std::string& ClassName, const std::string& Message);

    std::string FURLBase;
    std::shared_ptr<std::string> FLastMessage;
    int FTimeOut = 15000;
    std::optional<int> FFixedTimeOut;
    long FLastStatus = 0;
    std::string FLastError;
    // Digest authenticator state.
    std::string FAuthUser;
    std::string FAuthPassword;
    std::string FRealm;
    std::string FQop = "auth";
    std::string FNonce;
    std::uint32_t FNonceCount = 0;
    int FDataLimit = 0;
    int FDataCount = 0;
    std::string FSecurityServiceURL;
    bool FBasicAuthorization = false;
    std::string FCAFile;
};

class TValue {
public:
    // ARecord is the record's object; it is read when a conversion is called.
    TValue(json::Value ARecord, std::string FieldName);

    const std::string& FieldName() const { return FFieldName; }
    // Conversions of the member FieldName (a name with "." or "[" is a path). A missing
    // member raises "Value '<name>' not found"; a JSON value that cannot be converted raises
    // "Conversion from <kind> to <type> is not supported"; a text of the wrong form raises
    // EConvertError.
    std::string AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    // All three give the whole date and time of an ISO 8601 text, taken as UTC.
    DateTime AsDate() const;
    DateTime AsTime() const;
    DateTime AsDateTime() const;
    // The member's JSON value itself, for readers that keep JSON numbers as numbers; a
    // missing member raises as the conversions do.
    json::Value AsJSON() const { return Lookup(); }

private:
    json::Value Lookup() const;
    std::string FFieldName;
    json::Value FRecord;
};

class TResultSet {
public:
    // A result set over an answer at hand (LoadData; raises as LoadData does).
    explicit TResultSet(const TJSONValue& Response);
    static std::unique_ptr<TResultSet> Create(const TJSONValue& Response);
    // An empty result set bound to DB; sets DB's TimeOut to 600000 ms for good.
    static std::unique_ptr<TResultSet> CreateLoaded(TDB& DB);

    // Replaces the content by the records of Response; raises for a malformed answer.
    void LoadData(const TJSONValue& Response);
    // LoadData of Answer; true when it is present, not "{}", and its "success" is true.
    // Never raises.
    bool Load(const TJSONValue& Answer);
    // Load of the layer's answer (with a scan of its records, see TRecordScan).
    bool Get(std::string_view Route, TRecordScan* Scan = nullptr);
    bool Options(std::string_view Route);

    int Count() const { return FCount; }
    void First() { FRecNo = 1; }
    void Last() { FRecNo = Count(); }
    void Next() { ++FRecNo; }
    void Prior() { --FRecNo; }
    bool Bof() const { return FRecNo < 0; }
    bool Eof() const { return FRecNo > Count(); }
    int RecNo() const { return FRecNo; }
    // Places the cursor on the first record when it is not placed; raises when the cursor is
    // not on a record.
    TValue FieldByName(std::string_view FieldName);
    // The current record's object, for readers that walk its members in order; nullptr when
    // the cursor is not on a record (it does not place the cursor). Borrowed: valid while
    // the result set keeps its answer.
    const json::ValueRef* CurrentRecord() const {
        return FRecNo >= 1 && FRecNo <= Count() ? &Record(FRecNo - 1) : nullptr;
    }

    const std::string& ModelName() const { return FModelName; }
    void setModelName(std::string Value) { FModelName = std::move(Value); }
    const std::vector<std::string>& Attributes() const { return FAttributes; }
    void setAttributes(std::vector<std::string> Value) { FAttributes = std::move(Value); }
    const TJSONValue& Response() const { return FResponse; }

private:
    TResultSet() = default;
    int FRecNo = 0;
    TJSONValue FResponse;
    // Record index (0-based), listed as far as the cursor has gone.
    const json::ValueRef& Record(int Index) const {
        return static_cast<std::size_t>(Index) < FData.size() ? FData[static_cast<std::size_t>(Index)]
                                                              : ListRecords(Index);
    }
    const json::ValueRef& ListRecords(int Index) const;

    int FCount = 0;
    // The records of FResponse's document (which keeps them alive), listed lazily: a load
    // that walks them in order reads each record once, right before its members.
    mutable std::vector<json::ValueRef> FData;
    mutable json::ElementCursor FUnlisted; // the first record not in FData yet
    TDB* FDB = nullptr;
    std::string FModelName;
    std::vector<std::string> FAttributes;
};

} // namespace sorvane
