/*
 * Runs the connect step: it builds a request layer from the current settings, offers it to
 * OnNewLayer, then probes it and records the outcome. The setters only change fields, so a new
 * setting reaches a layer at the next connect step.
 */
#include "client/Velmora.Connection.h"

#include "client/Velmora.Settings.h"
#include "protocol/Routes.h"

namespace sorvane {

TVelmoraConnection::TVelmoraConnection()
    : FURL(defaultServiceURL()), FAuthUser(clientSettings().authUser),
      FAuthPassword(clientSettings().authPassword), FCAFile(clientSettings().caFile) {}

void TVelmoraConnection::setConnected(bool Value) {
    FMessage.clear();
    if (!Value) {
        // Disconnecting never probes; the request layer stays usable.
        FConnected = false;
        return;
    }
    auto layer = TDB::Create(FURL, FAuthUser, FAuthPassword, FRealm);
    layer->setSecurityServiceURL(FSecurityServiceURL);
    layer->setCAFile(FCAFile);
    layer->setFixedTimeOut(FFixedTimeOut);
    // The previous layer is destroyed here, before the probe, so a pointer taken earlier from
    // FDB() dangles even if the probe then fails.
    FDBLayer = std::move(layer);
    if (OnNewLayer) OnNewLayer(*FDBLayer);
    try {
        const auto answer = FDBLayer->Get(protocol::kProbeRoute, true);
        if (TDB::IsEmptyJSON(answer)) return;
        const auto success = answer->find("success");
        if (!success || success->text() != "true") return;
        FConnected = true;
        const auto message = answer->find("message");
        FMessage = message ? message->text() : std::string();
    } catch (const std::exception&) {
        // A probe failure is silent: Connected keeps its value.
    }
}

} // namespace sorvane
