// Drill-down end to end: a real dashboard against velmora-service, every linked figure clicked,
// the detail window checked against the service's own rows summed here.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ranges>

#include "client/Velmora.DB.h"
#include "dashboard/model/PanelTable.h"
#include "dashboard/qt/UPrincipal.h"
#include "detail/qt/UClique.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/RegionalSettings.h"
#include "platform/format/Text.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ServiceProcess.h"
#include "tests/support/TestServer.h"

namespace sorvane {
namespace {

// Relative to the service's base path: fetch() and the fault options take it as it stands, while
// the targets in the service's log carry /velmora/v2/ovedra/ in front of it.
const std::string kDetailPrefix = "balancete/detalhamento/";

// A text in Brazilian form read back as a number, without the product's parsers.
double brazilianNumber(std::string text) {
    // Dots and spaces are dropped and the comma becomes the decimal point, so "1.234,56" is read
    // as 1234.56 and a leading minus is kept. A text that does not start with a number gives 0,
    // not an error.
    std::string plain;
    for (char c : text)
        if (c == ',')
            plain += '.';
        else if (c != '.' && c != ' ')
            plain += c;
    return std::strtod(plain.c_str(), nullptr);
}

// "Total: 1.234,50" -> {1234.5}; "Total Lucro: a | Total Venda: b" -> {a, b}.
std::vector<double> totalsOf(const QString& line) {
    // The split keeps empty parts, so an empty line gives one value of 0 and not an empty list.
    // Callers that need to know that no total is shown compare the line itself with "".
    std::vector<double> values;
    for (const QString& part : line.split(" | "))
        values.push_back(brazilianNumber(part.section(": ", 1).toStdString()));
    return values;
}

// One clickable figure: the label finds it on the dashboard, the kind finds the detail description
// and the members to sum.
struct Link {
    std::string label;
    std::string kind;
};
// The 26 linked figures and the kinds they open, from the dashboard's panel table (whose
// links the dashboard's own tests pin down row by row).
const std::vector<Link> kLinks = [] {
    // Runs while the namespace's constants are initialised, before any test starts, so panelRows()
    // has to be usable that early. The strings are copied out of the rows.
    std::vector<Link> links;
    for (const PanelRow& r : panelRows())
        if (r.linked()) links.push_back({std::string(r.label), std::string(r.detailKind)});
    return links;
}();

// The members each kind's total sums, as the service's rows carry them.
std::vector<std::string> summedMembers(const std::string& kind) {
    if (kind == "BalCalculos") return {"fabricaDif"};
    // The order matters: sums are compared with the totals by position, and the window writes
    // Total Lucro before Total Venda.
    if (kind == "BalSaldoLiquido") return {"totalLucro", "totalVenda"};
    for (const char* k : {"BalMovimento", "BalContasPagar", "BalContasReceber", "BalPagarFornecedor",
                          "BalDespesasGeral", "BalInadimplencia", "BalPerdidos"})
        if (kind == k) return {"valor"};
    // The fallback for each kind not named above. A new kind whose rows sum another member needs
    // its own entry here.
    return {"total"};
}

// One service process serves the whole suite, while each test gets its own dashboard, connected
// and with corvelo selected. Tests drive it through click(), which does its checks inside the
// handler the recorder calls for a modal dialog.
class DrillDownServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Held by a plain static pointer because it must outlive the single fixture objects;
        // TearDownTestSuite deletes it.
        dir = new test::TempDir("sorvane-drilldown");
        // Detail answers that fail for the store alvedo: a service error, and a row without a member.
        const auto badBody = dir->path() / "bad.json";
        // The row lacks the usuario member, the name the last test looks for in the error text.
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the service starts.
        std::ofstream(badBody)
            << R"({"success":true,"status":200,"count":1,"message":"","data":{"balavarias":[)"
            << R"({"id":1,"data":"01/09/2019","lote":1,"pedido":1,"codigo":1,"nome":"N","tipo":"T",)"
            << R"("cor":"C","fabricante":"F","devolucao":"D","valor":"1","quantidade":1,)"
            << R"("total":"1","obs":"O"}]}})";
        // Entries of alvedo that no longer match its figure: two rows totalling 1.234,56.
        const auto alteredBody = dir->path() / "altered.json";
        std::ofstream(alteredBody)
            << R"({"success":true,"status":200,"count":2,"message":"","data":{"balentradas":[)"
            << R"({"id":1,"fabricante":"CORVA","total":"1000,00"},{"id":2,"fabricante":"BRAVE","total":"234,56"}]}})";
        test::ServiceOptions options;
        // The patterns name only the store alvedo, with a wildcard for the period. Requests for
        // corvelo therefore get ordinary answers from the same process, and a test meets a fault
        // only after selecting alvedo.
        options.extraArgs = {
            "--fault-status", kDetailPrefix + "balajustes/alvedo/*=500",
            "--fault-body",   kDetailPrefix + "balavarias/alvedo/*=" + badBody.string(),
            "--fault-body",   kDetailPrefix + "balentradas/alvedo/*=" + alteredBody.string()};
        service = new test::ServiceProcess(options);
        const auto ini = dir->path() / "KVX.ini";
        std::ofstream(ini) << "[General]\nURLBase=https://127.0.0.1/kvx\nStoreDefault=corvelo\n";
        // These follow the start of the service because the port, certificate and credentials are
        // asked of it. The last argument makes each call replace a value already in the
        // environment.
        setenv("SORVANE_KVX_INI", ini.c_str(), 1);
        setenv("SORVANE_SERVICE_PORT", std::to_string(service->port()).c_str(), 1);
        setenv("SORVANE_CA_FILE", service->caFile().c_str(), 1);
        setenv("SORVANE_AUTH_USER", service->user().c_str(), 1);
        setenv("SORVANE_AUTH_PASSWORD_FILE", service->passwordFile().c_str(), 1);
    }
    static void TearDownTestSuite() {
        // The service goes before the directory, since its fault bodies were given to it as paths
        // inside that directory.
        delete service;
        service = nullptr;
        delete dir;
        dir = nullptr;
    }

    void SetUp() override {
        // Set before the dashboard is built, because the expected texts use a comma for decimals
        // and a dot for thousands.
        installRegionalSettings(RegionalSettings::brazilian());
        recorder = std::make_unique<ui::DialogRecorder>();
        dash = std::make_unique<TFormPrincipal>();
        // The connection from the test's service, whatever settings were read before.
        TVelmoraConnection& connection = dash->model().Connection();
        // Address, credentials and certificate are all in place before the connection is switched
        // on. If it does not connect, the ASSERT ends SetUp and the test body is not run.
        connection.setURL(service->baseUrl());
        connection.setAuthUser(service->user());
        connection.setAuthPassword(service->password());
        connection.setCAFile(service->caFile().string());
        connection.setConnected(true);
        ASSERT_TRUE(connection.Connected());
        dash->resize(1195, 690);
        // The first date ends the period the detail routes are expected to carry, 2019-9-18.
        // Without comparison the period starts on the 1st of that month.
        dash->showInputs({std::chrono::year(2019) / 9 / 18, std::chrono::year(2019) / 9 / 17, false, -1});
        dash->dataUpdate();
        selectStore("corvelo");
    }
    void TearDown() override {
        // The dashboard goes first, while the recorder still exists. No event loop runs between
        // tests, so deletions asked for with deleteLater are carried out here by hand; otherwise
        // those widgets would live on into the next test.
        dash.reset();
        recorder.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void selectStore(const char* key) {
        // The radio buttons are named after the store's index in the model, so index 0 is
        // eLojasItem0. A failed ASSERT leaves only this helper, and the calling test carries on.
        const int i = dash->model().storeIndexOf(key);
        ASSERT_GE(i, 0) << key;
        dash->findChild<QRadioButton*>(QStringLiteral("eLojasItem%1").arg(i))->click();
    }

    // The service's answer to a route, fetched here.
    json::Value fetch(const std::string& route) {
        // A client of its own, apart from the dashboard's connection but with the same
        // credentials. Its request reaches the service's log too, so a detail route fetched here
        // becomes the newest one that lastDetailTarget() finds.
        TDB db(service->baseUrl(), service->user(), service->password(), "Velmora");
        db.setCAFile(service->caFile().string());
        TJSONValue answer = db.Get(route, true);
        EXPECT_TRUE(answer.has_value()) << route;
        return answer ? *answer : json::Value();
    }

    // The detail route of the last click. Its request has been answered, but the service's log
    // line for it may still be on its way: wait until the log is quiet.
    std::string lastDetailTarget() const {
        service->settledRequestCount(std::chrono::milliseconds(150));
        // Searched from the newest entry back, passing over requests that are not for details.
        // Without any detail request the result is an empty string, which fails the comparison in
        // the caller.
        for (const auto& r : service->requests() | std::views::reverse)
            if (r.target.find("/detalhamento/") != std::string::npos) return r.target;
        return {};
    }

    // Clicks a figure; the detail window shown is handed to `inspect`, then closed.
    void click(std::string_view label, const std::function<void(TfrmLocalizarPedido&)>& inspect) {
        TFigureLabel* figure = dash->figureLabel(label);
        ASSERT_NE(figure, nullptr) << label;
        bool shown = false;
        // The handler refers to locals of this call, so it is meant for this one click; each call
        // installs a new one. The checks in inspect therefore run while the detail window is open.
        recorder->onModal = [&](QDialog& d) {
            auto* form = qobject_cast<TfrmLocalizarPedido*>(&d);
            // Dialogs opened from within the detail window arrive at the same handler. They go to
            // nestedModal when a test has set it; without it, any other dialog counts as a failure
            // and is closed.
            if (!form && nestedModal) return nestedModal(d); // a dialog of the detail window
            EXPECT_NE(form, nullptr);
            if (form) {
                shown = true;
                inspect(*form);
            }
            d.close();
            return int(QDialog::Rejected);
        };
        // Counted before the click, so that the wait below is for a request the click itself
        // caused and not for one already logged.
        const std::size_t before = service->requestCount();
        QTest::mouseClick(figure, Qt::LeftButton);
        service->waitForRequestCount(before + 1);
        EXPECT_TRUE(shown) << label;
        // Closed windows that wait for deferred deletion are destroyed now, so that none is left
        // over at the next click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static test::ServiceProcess* service;
    static test::TempDir* dir;
    // Declared before dash, so it is also destroyed after it if TearDown has not done so, the same
    // order TearDown uses.
    std::unique_ptr<ui::DialogRecorder> recorder;
    std::function<int(QDialog&)> nestedModal; // the modal dialogs a detail window opens
    std::unique_ptr<TFormPrincipal> dash;
};

test::ServiceProcess* DrillDownServiceTest::service = nullptr;
test::TempDir* DrillDownServiceTest::dir = nullptr;

TEST_F(DrillDownServiceTest, EveryLinkedFigureOpensItsDetail) {
    // Keyed by kind, so figures that open the same kind share one entry. They ask for the same
    // store and period.
    std::map<std::string, int> rowsSeen;
    for (const Link& link : kLinks) {
        SCOPED_TRACE(link.label);
        const DetailKind* kind = findDetailKind(link.kind);
        ASSERT_NE(kind, nullptr);
        // The first day is written 01 here, while the route in comparison mode has 2019-9-1
        // without the zero. The comparison is of text, so the two forms are not interchangeable.
        const std::string route =
            kDetailPrefix + std::string(kind->routeName) + "/corvelo/2019-9-01/2019-9-18";
        click(link.label, [&](TfrmLocalizarPedido& form) {
            // Must come before the fetch below, which logs a detail request of its own; after it,
            // this check would see the test's request and not the window's.
            EXPECT_EQ(lastDetailTarget(), "/velmora/v2/ovedra/" + route);
            EXPECT_EQ(form.windowTitle().toStdString(), kind->title);
            EXPECT_EQ(form.size(), QSize(1135, 656));
            // The rows are copied out of the answer in this statement, as the answer is a
            // temporary that ends with it.
            const json::Value rows = *fetch(route).path("data." + std::string(kind->routeName));
            const std::vector<std::string> members = summedMembers(link.kind);
            std::vector<double> sums(members.size(), 0.0);
            for (const json::Value& row : rows.elements())
                for (std::size_t s = 0; s < sums.size(); ++s)
                    sums[s] += brazilianNumber(row.find(members[s])->text());
            // Noted before the early return for empty kinds, so that a kind without rows is stored
            // as 0 and fails the check at the end.
            rowsSeen[link.kind] = static_cast<int>(rows.size());
            auto* grid = form.findChild<QTableView*>("DBGrid1");
            // Without rows, a kind not marked loadWhenEmpty gets no columns and no total line. A
            // kind that is marked goes on to the checks below, with zero rows and sums of 0.
            if (rows.size() == 0 && !kind->loadWhenEmpty) {
                EXPECT_EQ(grid->model()->columnCount(), 0);
                EXPECT_EQ(form.totalLine(), "");
                return;
            }
            ASSERT_EQ(grid->model()->rowCount(), static_cast<int>(rows.size()));
            ASSERT_EQ(grid->model()->columnCount(), static_cast<int>(kind->fields.size()));
            // Columns follow the order of the kind's fields. A field without a title shows its
            // name in the header.
            for (std::size_t c = 0; c < kind->fields.size(); ++c) {
                const auto& f = kind->fields[c];
                EXPECT_EQ(
                    grid->model()->headerData(static_cast<int>(c), Qt::Horizontal).toString().toStdString(),
                    f.title.empty() ? f.name : f.title);
            }
            const std::vector<double> totals = totalsOf(form.totalLine());
            ASSERT_EQ(totals.size(), sums.size()) << form.totalLine().toStdString();
            // Adding doubles can leave a sum such as 1234.4999999, so it is rounded to cents
            // first. The tolerance of half a cent then tells 1234,50 from 1234,51.
            for (std::size_t s = 0; s < sums.size(); ++s)
                EXPECT_NEAR(totals[s], std::round(sums[s] * 100) / 100, 0.005)
                    << form.totalLine().toStdString();
            if (members.size() == 2) {
                EXPECT_TRUE(form.totalLine().startsWith("Total Lucro: ") &&
                            form.totalLine().contains(" | Total Venda: "));
            } else {
                EXPECT_TRUE(form.totalLine().startsWith("Total: "));
            }
        });
    }
    // The demo data gives rows to every kind, so the grids above were really filled.
    for (const auto& [kind, rows] : rowsSeen)
        EXPECT_GT(rows, 0) << kind;
}

TEST_F(DrillDownServiceTest, DetailTotalsMatchTheFiguresClicked) {
    // Figures that are the plain sum of their detail rows in simple mode.
    const std::vector<Link> reconciling{{"Label3", "BalEntradas"},   {"Label5", "BalAjustes"},
                                        {"Label7", "BalDevolucoes"}, {"Label8", "BalTrocas"},
                                        {"Label15", "BalCalculos"},  {"Label9", "BalEstoqueTransferencias"}};
    for (const Link& link : reconciling) {
        // Read before the click, from the label's text, so the comparison is with what the user
        // sees and not with the model's value.
        const double figure = brazilianNumber(dash->figureLabel(link.label)->text().toStdString());
        click(link.label, [&](TfrmLocalizarPedido& form) {
            EXPECT_NEAR(totalsOf(form.totalLine()).at(0), figure, 0.005)
                << link.label << " " << form.totalLine().toStdString();
        });
    }
}

TEST_F(DrillDownServiceTest, EveryReconcilingLinkAgreesWithItsFigure) {
    int reconciling = 0;
    for (const PanelRow& row : panelRows()) {
        if (!row.linked()) continue;
        SCOPED_TRACE(row.label);
        // A link whose field has a reconciled member must agree with the panel; the others must
        // show no line at all and report None.
        const bool sums = !reconciledMember(row.field).empty();
        reconciling += sums;
        click(row.label, [&](TfrmLocalizarPedido& form) {
            // A part of the rows (one manufacturer's entries) is not compared.
            EXPECT_EQ(form.reconcileLine(), sums ? "Confere com o painel" : "")
                << form.totalLine().toStdString();
            EXPECT_EQ(form.model().reconciliation(), sums ? Reconciliation::Agrees : Reconciliation::None);
        });
    }
    // Ties the count made from the panel rows to reconciledLinks(), so a link missing from one
    // side does not go unnoticed.
    EXPECT_EQ(reconciling, int(reconciledLinks().size()));
}

TEST_F(DrillDownServiceTest, AServiceAnswerThatDiffersFromItsFigureShowsTheDifference) {
    selectStore("alvedo");
    const QString shown = dash->figureLabel("Label3")->text();
    const double figure = brazilianNumber(shown.toStdString());
    // The altered rows add up to 1.234,56. If the panel happened to show the same amount the
    // window would rightly agree, so the test first makes sure, in whole cents, that the two
    // differ.
    ASSERT_NE(std::round(figure * 100), 123456.0);
    click("Label3", [&](TfrmLocalizarPedido& form) {
        EXPECT_EQ(form.totalLine(), "Total: 1.234,56");
        EXPECT_EQ(form.model().reconciliation(), Reconciliation::Differs);
        // The difference is the detail total minus the figure, and the figure is quoted as the
        // panel shows it. A panel at 1.200,00 would give "Diferença de 34,56 em relação ao painel
        // (1.200,00)".
        EXPECT_EQ(form.reconcileLine().toStdString(),
                  "Diferença de " + formatPattern("#,##0.00", 1234.56 - figure) + " em relação ao painel (" +
                      shown.toStdString() + ")");
        auto* note = form.findChild<QLabel*>("LabelConfere");
        EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor(204, 122, 0));
    });
}

TEST_F(DrillDownServiceTest, ComparisonModeComparesNothing) {
    dash->findChild<QDateEdit*>(QStringLiteral("Dt2"))->setDate(QDate(2019, 8, 31));
    dash->findChild<QCheckBox*>(QStringLiteral("Dt2Check"))->setChecked(true);
    // Label3 is compared with its panel figure in simple mode, so None here is the effect of the
    // comparison mode and not of the link.
    click("Label3", [&](TfrmLocalizarPedido& form) {
        EXPECT_EQ(form.model().reconciliation(), Reconciliation::None);
        EXPECT_EQ(form.reconcileLine(), "");
    });
}

// The filtered total against the service's rows filtered and summed here.
TEST_F(DrillDownServiceTest, FilteredTotalFollowsNumberAndTextFilters) {
    const std::string route = kDetailPrefix + "balvendas/corvelo/2019-9-01/2019-9-18";
    const json::Value rows = *fetch(route).path("data.balvendas");
    click("Label6", [&](TfrmLocalizarPedido& form) {
        TMemTable* t = form.boundTable();
        ASSERT_NE(t, nullptr);
        // Taken before any filter, since recordCount() follows the filter. It is the number after
        // "de" in the subtotal line.
        const int all = t->recordCount();
        ASSERT_EQ(all, static_cast<int>(rows.size()));
        EXPECT_EQ(form.subtotalLine(), "");
        // Builds the whole subtotal line for the rows a test keeps. Three rows of ten adding up to
        // 1.234,50 give "Filtrado: 1.234,50 em 3 de 10 linhas".
        const auto expected = [&](const std::function<bool(const json::Value&)>& keep) {
            double sum = 0.0;
            int count = 0;
            for (const json::Value& row : rows.elements())
                if (keep(row)) {
                    sum += brazilianNumber(row.find("total")->text());
                    ++count;
                }
            return "Filtrado: " + formatPattern("#,##0.00", sum) + " em " + formatPattern("#,##0", count) +
                   " de " + formatPattern("#,##0", all) + " linhas";
        };
        // Above the median total.
        std::vector<double> totals;
        for (const json::Value& row : rows.elements())
            totals.push_back(brazilianNumber(row.find("total")->text()));
        // Puts at position all / 2 the value a full sort would put there; with four rows that is
        // index 2, the third smallest. The filter is strictly greater, so the median row itself
        // drops out and the filter is sure to remove something.
        std::nth_element(totals.begin(), totals.begin() + all / 2, totals.end());
        const double median = totals[std::size_t(all / 2)];
        // The title click chooses the column that the filter panel then works on. The menu it
        // opens is not needed here and is hidden.
        form.DBGrid1TitleClick(t->fieldIndex("Total"), QPoint(5, 5));
        form.lastMenu()->hide();
        form.ShowFilterPanel(2, QString::fromUtf8("É Maior do que"));
        // Typed without thousands separators and with the regional decimal comma, as in 1234,50.
        form.findChild<QLineEdit*>("Edit1")->setText(QString::fromStdString(formatPattern("0.00", median)));
        form.Button1Click();
        const auto above = [&](const json::Value& r) {
            return brazilianNumber(r.find("total")->text()) > median;
        };
        EXPECT_EQ(form.subtotalLine().toStdString(), expected(above));
        // And then a manufacturer's name starting with the first row's first letter.
        const std::string letter = rows.elements().front().find("fabricante")->text().substr(0, 1);
        form.DBGrid1TitleClick(t->fieldIndex("Fabricante"), QPoint(5, 5));
        form.lastMenu()->hide();
        form.ShowFilterPanel(13, QString::fromUtf8("Começa com"));
        form.findChild<QLineEdit*>("Edit1")->setText(QString::fromStdString(letter));
        // The second filter is added to the first and does not replace it, so the expected rows
        // must pass both conditions. Both names are lowered, as the filter ignores case.
        form.Button1Click();
        EXPECT_EQ(form.subtotalLine().toStdString(), expected([&](const json::Value& r) {
                      return above(r) &&
                             asciiLower(r.find("fabricante")->text()).starts_with(asciiLower(letter));
                  }));
        // isVisibleTo() tells whether the label would show inside its form, whatever the state of
        // the form itself.
        EXPECT_TRUE(form.findChild<QLabel*>("LabelFiltrado")->isVisibleTo(&form));
        // One call removes both filters: the subtotal goes away and the record count returns to
        // the full number.
        form.LimparFiltro1Click();
        EXPECT_EQ(form.subtotalLine(), "");
        EXPECT_FALSE(form.findChild<QLabel*>("LabelFiltrado")->isVisibleTo(&form));
        EXPECT_EQ(t->recordCount(), all);
    });
}

TEST_F(DrillDownServiceTest, FilteredTotalFollowsAValueChecklist) {
    const std::string route = kDetailPrefix + "balvendas/corvelo/2019-9-01/2019-9-18";
    const json::Value rows = *fetch(route).path("data.balvendas");
    click("Label6", [&](TfrmLocalizarPedido& form) {
        TMemTable* t = form.boundTable();
        ASSERT_NE(t, nullptr);
        const int all = t->recordCount();
        // The first two manufacturers of the list, whatever the demo data hold.
        std::vector<std::string> chosen;
        // Set before the menu action is triggered, because the checklist is modal and is answered
        // while trigger() is still running.
        nestedModal = [&](QDialog& d) {
            auto* view = d.findChild<QListView*>("lstValores");
            d.findChild<QCheckBox*>("chkSelecionarTudo")->click(); // all cleared
            // With at least three values, ticking two leaves one out, so the filter has something
            // to remove.
            EXPECT_GE(view->model()->rowCount(), 3);
            for (int r = 0; r < 2; ++r) {
                const QModelIndex i = view->model()->index(r, 0);
                const QString text = i.data().toString();
                // The list shows each value followed by two spaces and a suffix in parentheses.
                // Cutting at the last such place keeps a name that has parentheses of its own.
                chosen.push_back(text.left(text.lastIndexOf("  (")).toStdString());
                view->model()->setData(i, Qt::Checked, Qt::CheckStateRole);
            }
            d.findChild<QPushButton*>("btnOk")->click();
            // The click on btnOk has closed the dialog by now, so its own result is handed back as
            // the outcome of the modal call.
            return d.result();
        };
        form.DBGrid1TitleClick(t->fieldIndex("Fabricante"), QPoint(5, 5));
        form.lastMenu()->hide();
        form.lastMenu()->findChild<QAction*>("FiltrarValoresString")->trigger();
        // Cleared because the handler refers to the local list of chosen names, while nestedModal
        // belongs to the fixture and outlives this function.
        nestedModal = nullptr;
        ASSERT_EQ(chosen.size(), 2u);
        double sum = 0.0;
        int count = 0;
        for (const json::Value& row : rows.elements())
            if (std::find(chosen.begin(), chosen.end(), row.find("fabricante")->text()) != chosen.end()) {
                sum += brazilianNumber(row.find("total")->text());
                ++count;
            }
        // Guards against a hollow pass: with no matching row, a filter that hid everything would
        // satisfy the checks below.
        ASSERT_GT(count, 0);
        EXPECT_EQ(t->recordCount(), count);
        EXPECT_EQ(form.subtotalLine().toStdString(), "Filtrado: " + formatPattern("#,##0.00", sum) + " em " +
                                                         formatPattern("#,##0", count) + " de " +
                                                         formatPattern("#,##0", all) + " linhas");
        form.LimparFiltro1Click();
        EXPECT_EQ(form.subtotalLine(), "");
        EXPECT_EQ(t->recordCount(), all);
    });
}

TEST_F(DrillDownServiceTest, FilteredTotalOfTheTwoSumKindKeepsBothSums) {
    click("Label116", [&](TfrmLocalizarPedido& form) {
        TMemTable* t = form.boundTable();
        ASSERT_NE(t, nullptr);
        ASSERT_GT(t->recordCount(), 1);
        form.DBGrid1TitleClick(t->fieldIndex("ID"), QPoint(5, 5));
        form.lastMenu()->hide();
        // visibleRowId() turns a position in the grid into the id of a stored row, which is what
        // the cell readers take.
        const int firstId = t->integerAt(t->visibleRowId(0), t->fieldIndex("ID"));
        form.ShowFilterPanel(1, QString::fromUtf8("É Diferente de"));
        form.findChild<QLineEdit*>("Edit1")->setText(QString::number(firstId));
        form.Button1Click();
        // Exactly one row may disappear, which also shows that the ID is not repeated in the data.
        ASSERT_EQ(t->recordCount(), t->storedRowCount() - 1);
        // Both sums over every row but the one filtered out, summed here.
        const DetailKind& kind = *findDetailKind("balsaldoliquido");
        const int id = t->fieldIndex("ID");
        std::vector<double> sums;
        for (const char* m : {"totalLucro", "totalVenda"}) {
            // Finds the field that holds a summed member, so the test does not depend on column
            // positions.
            const int f = detailSumField(kind, m);
            double sum = 0.0;
            // Goes over the stored rows and not the visible ones, leaving out the filtered ID by
            // itself. The expected sums thus do not rest on the filter being tested.
            for (int r = 0; r < t->storedRowCount(); ++r)
                if (t->integerAt(r, id) != firstId) sum += t->floatAt(r, f);
            sums.push_back(sum);
        }
        EXPECT_EQ(form.subtotalLine().toStdString(),
                  "Filtrado: Total Lucro: " + formatPattern("#,##0.00", sums[0]) + " | Total Venda: " +
                      formatPattern("#,##0.00", sums[1]) + " em " + formatPattern("#,##0", t->recordCount()) +
                      " de " + formatPattern("#,##0", t->storedRowCount()) + " linhas");
    });
}

TEST_F(DrillDownServiceTest, ComparisonModeStartsTheDayAfterTheComparisonDate) {
    dash->findChild<QDateEdit*>(QStringLiteral("Dt2"))->setDate(QDate(2019, 8, 31));
    dash->findChild<QCheckBox*>(QStringLiteral("Dt2Check"))->setChecked(true);
    click("Label5", [&](TfrmLocalizarPedido& form) {
        // The comparison date is 31 August, so the period starts one day later, across the month's
        // end, on 1 September. The end date stays 18 September.
        EXPECT_EQ(lastDetailTarget(),
                  "/velmora/v2/ovedra/" + kDetailPrefix + "balajustes/corvelo/2019-9-1/2019-9-18");
        EXPECT_EQ(form.windowTitle(), "Estoque - Ajustes");
    });
}

TEST_F(DrillDownServiceTest, SortAndFilterOnServiceRows) {
    click("Label6", [&](TfrmLocalizarPedido& form) {
        TMemTable* t = form.boundTable();
        ASSERT_NE(t, nullptr);
        // Kept to show at the end that the total line still covers all rows once a filter is
        // active.
        const QString total = form.totalLine();
        const int all = t->recordCount();
        ASSERT_GT(all, 2);
        form.DBGrid1TitleClick(t->fieldIndex("Total"), QPoint(5, 5));
        form.lastMenu()->hide();
        form.ClassificardoMaiorparaoMenor1Click();
        const int total_ = t->fieldIndex("Total");
        // Checks each neighbouring pair in visible order; equal totals may stand side by side.
        for (int p = 1; p < t->recordCount(); ++p)
            EXPECT_GE(t->floatAt(t->visibleRowId(p - 1), total_), t->floatAt(t->visibleRowId(p), total_));
        // The rows are in descending order here, so the middle position holds the median. It has
        // to be read before the filter changes which rows are visible.
        const double median = t->floatAt(t->visibleRowId(all / 2), total_);
        form.ShowFilterPanel(2, QString::fromUtf8("É Maior do que"));
        form.findChild<QLineEdit*>("Edit1")->setText(QString::fromStdString(std::to_string(median)));
        form.Button1Click();
        EXPECT_LT(t->recordCount(), all);
        for (int p = 0; p < t->recordCount(); ++p)
            EXPECT_GT(t->floatAt(t->visibleRowId(p), total_), median);
        EXPECT_EQ(form.totalLine(), total);
    });
}

TEST_F(DrillDownServiceTest, FailedRequestShowsAnEmptyWindowAndMalformedRowsAnError) {
    selectStore("alvedo");
    // For a failed request the window still opens, but with the kind's name as title instead of
    // "Estoque - Ajustes", no table, and the status in the total line. It is not reported in an
    // error dialog.
    click("Label5", [&](TfrmLocalizarPedido& form) {
        EXPECT_EQ(form.windowTitle(), "BalAjustes");
        EXPECT_EQ(form.boundTable(), nullptr);
        EXPECT_TRUE(form.totalLine().contains("500")) << form.totalLine().toStdString();
    });
    EXPECT_TRUE(recorder->texts(ui::DialogKind::Error).empty());

    // Empties the record so that the single error counted below can only come from the next click.
    recorder->clear();
    bool shown = false;
    // click() is not used here because it requires a detail window to appear, and this answer must
    // open none.
    recorder->onModal = [&](QDialog& d) {
        shown = true;
        d.close();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(dash->figureLabel("Label14"), Qt::LeftButton);
    EXPECT_FALSE(shown);
    const auto errors = recorder->texts(ui::DialogKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("'usuario'")) << errors[0].toStdString();
    // The waiting label must be hidden again even when the rows could not be loaded.
    EXPECT_FALSE(dash->findChild<QLabel*>(QStringLiteral("lblAguarde"))->isVisible());
    // Windows already marked for deletion are destroyed before the top-level widgets are searched,
    // so a detail window found there is one that was really left behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QApplication::topLevelWidgets().size() >= 1);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmLocalizarPedido*>(w), nullptr);
}

} // namespace
} // namespace sorvane
