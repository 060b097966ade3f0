// velmora-service: the HTTPS data service the product talks to, for demos and tests.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <thread>

#include "platform/crypto/Certificates.h"
#include "platform/crypto/SecretFile.h"
#include "service/Calendar.h"
#include "service/DemoData.h"
#include "service/Options.h"
#include "service/Service.h"

using namespace sorvane::service;

// Ends with 2 for a bad command line, 1 for a later failure, and 0 for help, data generation alone
// or a normal stop.
int main(int argc, char** argv) {
    CommandLine cl;
    try {
        cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), [](const char* name) {
            const char* v = std::getenv(name);
            // A variable set to an empty text counts as unset.
            return v && *v ? std::optional<std::string>(v) : std::nullopt;
        });
    } catch (const std::exception& e) {
        std::cerr << "velmora-service: " << e.what() << "\n\n" << usageText();
        return 2;
    }
    if (cl.help) {
        std::cout << usageText();
        return 0;
    }

    // SIGTERM and SIGINT are taken by one thread that stops the server; block them everywhere
    // else before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // New threads inherit this mask, so a signal sent to the process stays pending until sigwait
    // takes it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        const auto log = [](const std::string& line) { std::cerr << line << std::endl; };
        const int months = ensureDemoData(cl.database, todayLocal(), log);
        if (months > 0)
            log("dados de demonstração: " + std::to_string(months) + " meses gerados em " +
                cl.database.string());
        if (cl.generateOnly) return 0;

        ServiceConfig config;
        config.host = cl.host;
        config.port = cl.port;
        config.database = cl.database;
        config.user = cl.user;
        config.password = sorvane::readSecretFile(cl.passwordFile);
        config.delayMs = cl.delayMs;
        config.faults = cl.faults;
        if (!cl.makeCertsDir.empty()) {
            std::vector<std::string> hosts = {"localhost", "127.0.0.1"};
            // The two loopback names are already in the list, so only another host is added to the
            // certificate.
            if (cl.host != "localhost" && cl.host != "127.0.0.1") hosts.push_back(cl.host);
            sorvane::writeCertificates(sorvane::makeCertificates(hosts), cl.makeCertsDir);
            config.certFile = cl.makeCertsDir / "server.pem";
            config.keyFile = cl.makeCertsDir / "server-key.pem";
        } else {
            config.certFile = cl.certFile;
            config.keyFile = cl.keyFile;
        }

        Service service(config);
        // The address printed below carries the port that bind returned, not the one asked for.
        const int port = service.bind();
        const bool v6 = cl.host.find(':') != std::string::npos;
        std::cout << "listening on https://" << (v6 ? "[" + cl.host + "]" : cl.host) << ":" << port
                  << std::endl;

        // The thread holds a reference to service, so it must be joined before service goes out of
        // scope.
        std::thread waiter([&service, signals] {
            int sig = 0;
            // Takes one signal, whichever of the two comes first; the thread then stops the
            // service and ends.
            sigwait(&signals, &sig);
            service.stop();
        });
        service.run();
        // run() also ends when the server fails; wake the waiter then so it can be joined.
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
        std::cerr << "velmora-service: encerrado" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "velmora-service: " << e.what() << std::endl;
        return 1;
    }
}
