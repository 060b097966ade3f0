#pragma once
// A small streaming XML writer for the documents the report writes (spreadsheet XML, the
// parts of a workbook): texts and attribute values escaped so that no text of the report
// can change the document's structure.
#include <string>
#include <string_view>
#include <vector>

#include "report/model/Markup.h"

namespace sorvane::report {

// A small streaming XML writer: one element per line, indented by four spaces per level,
// an element without content closed as "<name/>".
class XmlWriter {
public:
    explicit XmlWriter(std::string& out) : out_(out) {}

    void declaration() { out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"; }
    void instruction(std::string_view target, std::string_view data) {
        out_ += "\n<?";
        out_ += target;
        out_ += ' ';
        out_ += data;
        out_ += "?>";
    }
    void start(std::string_view name) {
        closeTag();
        newLine();
        out_ += '<';
        out_ += name;
        open_.emplace_back(name);
        tagOpen_ = true;
    }
    void attribute(std::string_view name, std::string_view value) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        appendEscaped(out_, value, Escape::XmlAttribute);
        out_ += '"';
    }
    void text(std::string_view value) {
        closeTag();
        appendEscaped(out_, value, Escape::XmlText);
        hadText_ = true;
    }
    void end() {
        if (pendingEmpty_) {
            pendingEmpty_ = false;
            endCurrent();
        }
        endCurrent();
    }
    // An element without content: start, attributes, then end before anything else.
    void empty(std::string_view name) {
        start(name);
        pendingEmpty_ = true;
    }
    void finish() {
        closeTag();
        out_ += '\n';
    }

private:
    void endCurrent() {
        const std::string name = std::move(open_.back());
        open_.pop_back();
        if (tagOpen_) {
            out_ += "/>";
            tagOpen_ = false;
        } else {
            if (!hadText_) newLine();
            out_ += "</";
            out_ += name;
            out_ += '>';
        }
        hadText_ = false;
    }
    void closeTag() {
        if (pendingEmpty_) {
            pendingEmpty_ = false;
            endCurrent();
        }
        if (tagOpen_) {
            out_ += '>';
            tagOpen_ = false;
        }
    }
    void newLine() {
        out_ += '\n';
        out_.append(open_.size() * 4, ' ');
    }

    std::string& out_;
    std::vector<std::string> open_;
    bool tagOpen_ = false;
    bool pendingEmpty_ = false;
    bool hadText_ = false;
};

} // namespace sorvane::report
