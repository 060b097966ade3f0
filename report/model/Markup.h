#pragma once
// Escaping texts for the markup the report writes (HTML and XML), so that no text of the
// report (a store code, a caption) can change the document's structure.
#include <string>
#include <string_view>

namespace sorvane::report {

enum class Escape {
    Html,         // & < > " as entities
    XmlText,      // the same; characters XML cannot hold (C0 controls but tab and line ends) dropped
    XmlAttribute, // as XmlText, and tab and line ends as character references
};

void appendEscaped(std::string& out, std::string_view utf8, Escape mode);
std::string escaped(std::string_view utf8, Escape mode);

} // namespace sorvane::report
