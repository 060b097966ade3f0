// A refresh that fails, end to end in the Win32 dashboard: the service stopped, stalled, behind
// a certificate nobody trusts, answering 500 or a page that is not JSON. Each shows its
// Portuguese reason in red where the stamp stands, zeros in the panel and no message box; the
// next good refresh shows the stamp and the service's figures again.
#include <winsock2.h>

#include <functional>
#include <vector>

#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/dashboard/win32/service/ServiceDashboard.h"

namespace sorvane::test {
namespace {

// A loopback port nobody listens on: taken from the system, then let go.
int freeLoopbackPort() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    closesocket(s);
    return ntohs(a.sin_port);
}

// Counts the pixels of the top bar's stamp box painted in the failure's red.
int redPixelsWhereTheStampStands(HWND topBar) {
    RedrawWindow(topBar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client;
    GetClientRect(topBar, &client);
    const int width = client.right, height = client.bottom;
    const HDC screen = GetDC(topBar);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    int red = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = width / 2; x < width; ++x) {
            const COLORREF c = GetPixel(memory, x, y);
            if (GetRValue(c) > 200 && GetGValue(c) < 140 && GetBValue(c) < 140) ++red;
        }
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(topBar, screen);
    return red;
}

class DashboardFailures : public ServiceDashboard {
protected:
    // The model's connection pointed elsewhere (a new request layer, as a new address gets).
    void connectTo(const std::string& url, const std::string& caFile, std::optional<int> timeOutMs = {}) {
        TVelmoraConnection& c = form->model().Connection();
        c.setURL(url);
        c.setCAFile(caFile);
        c.setFixedTimeOut(timeOutMs);
        c.setConnected(true);
    }
    void connectToTheService() { connectTo(loopbackServer("SERVICE"), loopbackServer("SERVICE_CA_FILE")); }

    void expectZeros(const std::string& what) {
        for (const PanelRow& r : panelRows()) {
            const LabelText* figure = form->SC().label(r.label);
            ASSERT_NE(figure, nullptr) << r.label;
            EXPECT_EQ(figure->text, "0,00") << what << ": " << r.label;
        }
        EXPECT_EQ(form->SC().label("lf1")->text, "0,00") << what;
        EXPECT_EQ(form->SC().label("sa9")->text, "0,00") << what;
    }
};

TEST_F(DashboardFailures, EachFailureShowsItsReasonWithZerosUntilTheNextGoodRefresh) {
    ASSERT_FALSE(form->Panel4().stampIsFailure()) << form->Panel4().stamp();
    const std::string serviceCa = loopbackServer("SERVICE_CA_FILE");
    const std::string base = "/velmora/v2/ovedra";
    const std::string stopped = "localhost:" + std::to_string(freeLoopbackPort());
    const std::string untrusted = loopbackServer("UNTRUSTED").substr(std::string("https://").size());
    const struct {
        const char* what;
        std::function<void()> make; // what goes wrong, before "Atualizar"
        std::function<void()> mend; // back to the service
        std::string reason;         // shown where the stamp stands
    } cases[] = {
        {"service stopped", [&] { connectTo("https://" + stopped + base, serviceCa); },
         [&] { connectToTheService(); },
         "Conexão recusada em " + stopped + " (nenhum serviço nesse endereço)."},
        {"service stalled",
         // Every answer under /stall hangs for seconds; the request layer waits 500 ms.
         [&] { connectTo(loopbackServer("TRUSTED") + "/stall" + base, loopbackServer("CA_FILE"), 500); },
         [&] { connectToTheService(); },
         "Sem resposta do serviço (tempo esgotado: nenhum dado recebido em 500 ms)."},
        {"untrusted certificate", [&] { connectTo("https://" + untrusted + base, serviceCa); },
         [&] { connectToTheService(); },
         "Certificado do serviço não confiável (" + untrusted + "): autoridade certificadora desconhecida."},
        {"status 500", [&] { putCalculationDate(dateNamed("SERVICE_ERROR_DAY")); },
         [&] { putCalculationDate(kCalculation); },
         "O serviço respondeu com erro (status 500): Falha simulada"},
        {"not JSON", [&] { putCalculationDate(dateNamed("SERVICE_GARBAGE_DAY")); },
         [&] { putCalculationDate(kCalculation); },
         "Resposta inválida: a resposta não é do serviço de dados (não é um objeto JSON)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        ui::MessageRecorder boxes;
        clickAtualizar();
        EXPECT_TRUE(boxes.calls().empty()) << "no message box";
        EXPECT_TRUE(form->Panel4().stampIsFailure());
        EXPECT_EQ(form->Panel4().stamp(), c.reason);
        EXPECT_FALSE(form->Panel4().waitShown());
        EXPECT_FALSE(ui::busyCursorShown());
        expectZeros(c.what);
        EXPECT_GT(redPixelsWhereTheStampStands(form->Panel4().hwnd()), 20) << "the reason is painted red";

        // A store change refills from the same failed loads: the reason stays.
        SendMessageW(form->Panel1().eLojasItem(2), BM_CLICK, 0, 0);
        EXPECT_EQ(form->Panel4().stamp(), c.reason);
        SendMessageW(form->Panel1().eLojasItem(kNardeli), BM_CLICK, 0, 0);

        c.mend();
        clickAtualizar();
        EXPECT_FALSE(form->Panel4().stampIsFailure()) << form->Panel4().stamp();
        EXPECT_EQ(form->Panel4().stamp().rfind("Calculado em: 19/09/2019 ", 0), 0u) << form->Panel4().stamp();
        EXPECT_EQ(redPixelsWhereTheStampStands(form->Panel4().hwnd()), 0);
        expectRecordOf(kCalculation);
        EXPECT_TRUE(boxes.calls().empty());
    }
}

} // namespace
} // namespace sorvane::test
