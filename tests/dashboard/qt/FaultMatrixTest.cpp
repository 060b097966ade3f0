// The dashboard window against a service that misbehaves in every way the fault server knows:
// "Atualizar" leaves the figures at zero, says the fault's own cause in red where the stamp
// stands, shows no box, ends its wait, and every request it sent ended within its time-out
// (the refresh as a whole within one time-out per request plus one second).
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/format/RegionalSettings.h"
#include "platform/ui/Dialogs.h"
#include "tests/dashboard/qt/DashboardParts.h"
#include "tests/support/FaultServer.h"

namespace sorvane {
namespace {

using namespace std::chrono;
using test::Fault;
using test::FaultServer;

constexpr int kTimeoutMs = 1500;
constexpr Date kSep19{year(2019), month(9), day(19)};

struct Expected {
    Fault fault;
    const char* cause;
};

constexpr Expected kCauses[] = {
    {Fault::StallBeforeHeaders, "(tempo esgotado: nenhum dado recebido em 1500 ms)"},
    {Fault::StallAfterHeaders, "(tempo esgotado: a resposta não terminou em 1500 ms)"},
    {Fault::DripHeaders, "(tempo esgotado: a resposta não terminou em 1500 ms)"},
    {Fault::DripBody, "(tempo esgotado: a resposta não terminou em 1500 ms)"},
    {Fault::Truncated, "Resposta incompleta do serviço"},
    {Fault::Oversized, "cabeçalho grande demais"},
    {Fault::NotJson, "a resposta não é do serviço de dados"},
    {Fault::WrongTypes, "Resposta do serviço inválida"},
    {Fault::Unauthorized, "Credenciais inválidas"},
    {Fault::ServerError, "500"},
    {Fault::RedirectLoop, "redirecionou mais de"},
    {Fault::RedirectToHttp, "redirecionou para um endereço sem HTTPS"},
    {Fault::Untrusted, "Certificado do serviço não confiável"},
    {Fault::WrongHost, "Certificado do serviço não vale para o endereço"},
    {Fault::Expired, "Certificado do serviço expirado"},
    {Fault::Reset, "foi interrompida"},
    {Fault::Garbage, "não respondeu como um serviço HTTP"},
};

// Whether the label is painted in the failure's red somewhere (the stamp itself is white).
bool paintedRed(QLabel& label) {
    const QImage shot = label.grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 130 && c.blue() < 130) return true;
        }
    return false;
}

TEST(DashboardFaults, EachFaultLeavesZerosAndShowsItsOwnCause) {
    installRegionalSettings(RegionalSettings::brazilian());
    for (const Expected& e : kCauses) {
        SCOPED_TRACE(std::string(test::faultName(e.fault)));
        FaultServer server(e.fault);
        QWidget host;
        host.resize(1195, 690);
        host.show();
        auto form = std::make_unique<TFormPrincipal>(&host);
        const test::DashboardParts parts(*form);
        TVelmoraConnection& connection = form->model().Connection();
        connection.setURL(server.origin() + "/velmora/v2/ovedra");
        connection.setCAFile(server.caFile().string());
        connection.setAuthUser("gerente");
        connection.setAuthPassword("0123456789abcdef0123456789abcdef");
        connection.setFixedTimeOut(kTimeoutMs); // the time-out an administrator would choose
        form->showInputs({kSep19, kSep19, false, 0});

        ui::DialogRecorder recorder;
        const std::size_t before = server.connectionCount();
        const auto start = steady_clock::now();
        parts.SpeedButton2->click();
        const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - start);
        const std::size_t requests = server.connectionCount() - before;

        const std::string shown = parts.Label141->text().toStdString();
        EXPECT_NE(shown.find(e.cause), std::string::npos) << shown;
        EXPECT_TRUE(paintedRed(*parts.Label141)) << shown;
        EXPECT_EQ(form->findChild<QLabel*>("Label3")->text(), QStringLiteral("0,00"));
        EXPECT_TRUE(recorder.calls().empty()) << "no message box";
        EXPECT_FALSE(parts.lblAguarde->isVisible());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_GE(requests, 1u);
        EXPECT_LT(elapsed, milliseconds(kTimeoutMs) * static_cast<int>(requests) + seconds(1))
            << requests << " requests";
        std::printf("dashboard\t%s\t%zu requests\t%lld ms\t%s\n",
                    std::string(test::faultName(e.fault)).c_str(), requests,
                    static_cast<long long>(elapsed.count()), shown.c_str());
    }
}

} // namespace
} // namespace sorvane
