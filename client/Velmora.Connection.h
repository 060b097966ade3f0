#pragma once
// The service connection: where the service lives, the realm and the credentials, and the
// request layer (FDB) through which every request of its window goes. Assigning Connected
// runs the connect step: a new request layer and a probe of the route "/".
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/Velmora.DB.h"

namespace sorvane {

enum class TAPIVersion { v2 };

class TVelmoraConnection {
public:
    // Defaults: URL the default service address, Realm "Velmora", credentials and CA file
    // from the client settings, not connected, no request layer yet. Sends nothing.
    TVelmoraConnection();
    TVelmoraConnection(const TVelmoraConnection&) = delete;
    TVelmoraConnection& operator=(const TVelmoraConnection&) = delete;

    TAPIVersion APIVersion() const { return TAPIVersion::v2; }
    const std::string& URL() const { return FURL; }
    void setURL(std::string Value) { FURL = std::move(Value); }
    const std::string& SecurityServiceURL() const { return FSecurityServiceURL; }
    void setSecurityServiceURL(std::string Value) { FSecurityServiceURL = std::move(Value); }
    const std::string& Realm() const { return FRealm; }
    void setRealm(std::string Value) { FRealm = std::move(Value); }
    const std::string& AuthUser() const { return FAuthUser; }
    void setAuthUser(std::string Value) { FAuthUser = std::move(Value); }
    const std::string& AuthPassword() const { return FAuthPassword; }
    void setAuthPassword(std::string Value) { FAuthPassword = std::move(Value); }
    // Extra certificate authority handed to every new request layer.
    const std::string& CAFile() const { return FCAFile; }
    void setCAFile(std::string Value) { FCAFile = std::move(Value); }

    // A time-out for every request of every request layer (see TDB::FixedTimeOut); unset:
    // the layers' own.
    const std::optional<int>& FixedTimeOut() const { return FFixedTimeOut; }
    void setFixedTimeOut(std::optional<int> Value) { FFixedTimeOut = Value; }

    bool Connected() const { return FConnected; }
    // The connect step. False only clears Connected and Message (nothing is sent, the layer
    // stays). True: a new request layer from the settings above, then a GET of "/";
    // Connected becomes true and Message the answer's "message" only when the answer is a
    // checked envelope whose "success" is "true"; otherwise Connected keeps its value and
    // Message stays empty. Never raises.
    void setConnected(bool Value);
    const std::string& Message() const { return FMessage; }

    // Called by the connect step with each new request layer before its probe (e.g. to set
    // its time-out or OnError); none by default.
    std::function<void(TDB&)> OnNewLayer;

    // The current request layer (nullptr before the first connect step). Take it at each
    // use: a connect step replaces it.
    TDB* FDB() const { return FDBLayer.get(); }

private:
    std::string FURL;
    std::string FRealm = "Velmora";
    std::string FAuthUser;
    std::string FAuthPassword;
    bool FConnected = false;
    std::unique_ptr<TDB> FDBLayer;
    std::string FMessage;
    std::string FSecurityServiceURL;
    std::string FCAFile;
    std::optional<int> FFixedTimeOut;
};

} // namespace sorvane
