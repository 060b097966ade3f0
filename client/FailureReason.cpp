/*
 * Builds the Portuguese sentence that explains a failed answer from two sources: a phrase for an
 * HTTP status of 300 or more, and the "message" the answer itself carries. The status phrase leads
 * whenever there is one; below 300 the body alone decides. An empty string from
 * answerFailureReason means success.
 */
#include "client/FailureReason.h"

#include "platform/format/Text.h"

namespace sorvane {

namespace {

// The service's "message", cut to a line of reasonable length with control characters
// made spaces (it goes to a terminal or a status bar).
std::string serviceMessage(const std::optional<json::Value>& answer) {
    if (!answer || !answer->isObject()) return {};
    const auto message = answer->find("message");
    if (!message || !message->isString()) return {};
    std::string text(message->getString());
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    constexpr std::size_t kLongest = 300; // characters
    if (utf8Length(text) > kLongest) text = utf8Left(text, kLongest) + "…";
    // Trimming comes last, after control characters became spaces, so a message made only of them
    // ends up empty and withMessage closes the reason with a full stop instead of a dangling
    // colon.
    return std::string(trimBlanks(text));
}

std::string withMessage(std::string reason, const std::string& message) {
    return message.empty() ? reason + "." : reason + ": " + message;
}

// The reason a status gives by itself (empty below 300).
std::string statusReason(long status) {
    const std::string code = " (status " + std::to_string(status) + ")";
    // 401 and 403 must be tested before the general 400 branch, which would also match them.
    if (status == 401 || status == 403) return "O serviço recusou as credenciais" + code;
    if (status >= 500) return "O serviço respondeu com erro" + code;
    if (status >= 400) return "O serviço recusou o pedido" + code;
    if (status >= 300) return "O serviço respondeu com um redirecionamento não seguido" + code;
    return {};
}

} // namespace

std::string answerFailureReason(long status, const std::optional<json::Value>& answer) {
    const std::string byStatus = statusReason(status);
    if (!answer || !answer->isObject()) {
        const std::string notOurs = "a resposta não é do serviço de dados (não é um objeto JSON)";
        return byStatus.empty() ? "Resposta inválida: " + notOurs + "." : byStatus + "; " + notOurs + ".";
    }
    const std::string message = serviceMessage(answer);
    // A status of 300 or more is a failure even when the body says "success": true. For example,
    // 503 with the message "Manutenção" gives "O serviço respondeu com erro (status 503):
    // Manutenção".
    if (!byStatus.empty()) return withMessage(byStatus, message);
    if (answer->isEmptyObject()) return "O serviço respondeu sem dados (resposta vazia).";
    const auto success = answer->find("success");
    if (success && success->text() == "true") return {};
    return withMessage("O serviço recusou o pedido", message);
}

std::string envelopeFailureReason(long status, std::string_view problem) {
    const std::string byStatus = statusReason(status);
    std::string text(problem);
    if (!text.empty() && text.back() != '.') text += '.';
    return byStatus.empty() ? text : byStatus + "; " + text;
}

} // namespace sorvane
