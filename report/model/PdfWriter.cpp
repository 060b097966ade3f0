/*
 * Writes a one-page PDF 1.4 file from a display list in millimetres. contentStream turns the items
 * into drawing operators, with PageSpace converting positions and drawText placing texts; the
 * result is deflated and stored as one object beside the catalogue, page, information and fonts.
 * ObjectFile joins the numbered objects and notes their byte offsets for the closing table. The
 * content has to be drawn before the page object is written, because drawing fills usedFaces,
 * which decides the fonts the page lists.
 */
#include "report/model/PdfWriter.h"

#include <cmath>
#include <vector>
#include <zlib.h>

#include "report/model/NumberText.h"
#include "report/model/SafeWrite.h"
#include "report/model/SheetLayout.h"
#include "report/model/StandardFonts.h"

namespace sorvane::report {

namespace {

// Object numbers: catalogue, page tree, page, contents, information, then the four faces.
constexpr int kCatalog = 1, kPages = 2, kPage = 3, kContents = 4, kInfo = 5, kFirstFont = 6;
constexpr int kFaces = 4;

// Page coordinates: points from the bottom-left corner.
class PageSpace {
public:
    // The page sides come rounded to whole points, so each direction has its own scale: a 297 x
    // 210 mm sheet on 842 x 595 points gives 842 / 297 and 595 / 210 points per mm.
    PageSpace(const SizeMm& sheet, double pageWidth, double pageHeight)
        : sx_(pageWidth / sheet.width), sy_(pageHeight / sheet.height), height_(pageHeight) {}
    double x(double mm) const { return mm * sx_; }
    // Turns the axis over: y on the sheet grows downwards from the top, in PDF upwards from the
    // bottom, so 0 mm becomes the page height.
    double y(double mm) const { return height_ - mm * sy_; }
    double dx(double mm) const { return mm * sx_; }
    double dy(double mm) const { return mm * sy_; }
    // A font size in points on the sheet, as it lands on the page.
    double points(double pointSize) const { return pointSize * sy_ * 25.4 / 72.0; }

private:
    double sx_, sy_, height_;
};

// A number as PDF writes it: at most three decimals, no trailing zeros.
void number(std::string& out, double v) {
    std::string t = fixedText(v, 3);
    // The point stops the loop before the zeros of the whole part: "100.000" becomes "100." and
    // then "100", while "0.500" becomes "0.5".
    while (t.back() == '0')
        t.pop_back();
    if (t.back() == '.') t.pop_back();
    out += t;
    out += ' ';
}

// PDF colour parts run from 0 to 1. The operator rg sets the fill colour, RG the stroke colour.
void colour(std::string& out, const Colour& c, const char* op) {
    number(out, c.red() / 255.0);
    number(out, c.green() / 255.0);
    number(out, c.blue() / 255.0);
    out += op;
    out += '\n';
}

void rectangle(std::string& out, const PageSpace& page, const RectMm& box) {
    number(out, page.x(box.left));
    // The re operator is given the lower left corner here, hence bottom() and not top.
    number(out, page.y(box.bottom()));
    number(out, page.dx(box.width));
    number(out, page.dy(box.height));
    out += "re\n";
}

// A PDF literal string of WinAnsi bytes; delimiters, backslash and bytes outside printable
// ASCII as escapes, so the content stays plain text.
void literal(std::string& out, std::string_view bytes) {
    static const char* digits = "01234567";
    out += '(';
    for (const char ch : bytes) {
        const unsigned b = static_cast<unsigned char>(ch);
        if (ch == '(' || ch == ')' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (b < 32 || b > 126) {
            out += '\\';
            // Three octal digits are written even for small values, so that a digit following in
            // the text is not read as part of the escape. Byte 231 becomes \347.
            out += digits[b >> 6];
            out += digits[(b >> 3) & 7];
            out += digits[b & 7];
        } else {
            out += ch;
        }
    }
    out += ')';
}

void drawText(std::string& out, const PageSpace& page, const TextItem& text, bool usedFaces[kFaces]) {
    const StandardFace face = standardFace(text.font);
    usedFaces[face.index] = true;
    const std::string bytes = winAnsiBytes(text.text);
    // On a 210 mm high sheet of 595 points, size 10 becomes 10 * (595 / 210) * 25.4 / 72, about
    // 9.995.
    const double size = page.points(text.font.pointSize);
    const double width = textWidthPoints(bytes, face, size);
    const double left = page.x(text.box.left), right = page.x(text.box.right());
    const double top = page.y(text.box.top), bottom = page.y(text.box.bottom());
    const double x = text.alignment.horizontal == HAlign::Left    ? left
                     : text.alignment.horizontal == HAlign::Right ? right - width
                                                                  : (left + right - width) / 2;
    // The middle case centres a line of ascent plus descent in the box, then goes up by the
    // descent from its lower side to the baseline.
    const double lineHeight = (kAscent + kDescent) * size;
    const double baseline = text.alignment.vertical == VAlign::Top ? top - kAscent * size
                            : text.alignment.vertical == VAlign::Bottom
                                ? bottom + kDescent * size
                                : (top + bottom - lineHeight) / 2 + kDescent * size;
    // q and Q save and restore the graphics state, so the clip, the horizontal scale and the
    // colour end with this text.
    out += "q\n";
    if (text.clip) {
        rectangle(out, page, text.clipBox);
        // W takes the rectangle as the clip and n ends the path without painting it.
        out += "W n\n";
    }
    out += "BT\n/F";
    // The names F1 to F4 must match those pdfDocument puts in the page's font resources.
    out += std::to_string(face.index + 1);
    out += ' ';
    number(out, size);
    out += "Tf\n";
    if (face.horizontalScale != 1.0) {
        number(out, face.horizontalScale * 100);
        out += "Tz\n";
    }
    colour(out, text.colour, "rg");
    number(out, x);
    number(out, baseline);
    out += "Td\n";
    literal(out, bytes);
    out += " Tj\nET\nQ\n";
}

std::string contentStream(const DisplayList& list, const PageSpace& page, bool usedFaces[kFaces]) {
    std::string out;
    // List order is paint order: a later item covers an earlier one.
    for (const DisplayItem& item : list.items) {
        if (const auto* fill = std::get_if<FillItem>(&item)) {
            colour(out, fill->colour, "rg");
            rectangle(out, page, fill->box);
            out += "f\n";
        } else if (const auto* line = std::get_if<LineItem>(&item)) {
            out += "q\n";
            colour(out, line->colour, "RG");
            number(out, page.dy(line->width));
            out += "w 0 J\n";
            number(out, page.x(line->x1));
            number(out, page.y(line->y1));
            out += "m ";
            number(out, page.x(line->x2));
            number(out, page.y(line->y2));
            out += "l S\nQ\n";
        } else if (const auto* text = std::get_if<TextItem>(&item)) {
            if (!text->text.empty()) drawText(out, page, *text, usedFaces);
        }
    }
    return out;
}

std::string deflated(const std::string& bytes) {
    // compressBound gives the upper limit of the result; compress2 sets size to the bytes really
    // written, and resize cuts off the rest.
    uLongf size = compressBound(uLong(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  uLong(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw ExportError("Não foi possível gerar o PDF: a compressão da página falhou.");
    out.resize(size);
    return out;
}

// A text string for the document information: UTF-16BE with its byte order mark, in hex.
std::string infoText(std::string_view utf8) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "<FEFF";
    const auto unit = [&](unsigned u) {
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(u >> shift) & 15];
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = readCodePoint(utf8, i);
        if (c >= 0x10000) {
            // Code points beyond 16 bits become a surrogate pair: for U+1F600 the rest is F600,
            // whose upper part 3D gives D83D and whose low ten bits 200 give DE00.
            unit(unsigned(0xD800 + ((c - 0x10000) >> 10)));
            unit(unsigned(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            unit(unsigned(c));
        }
    }
    return out + '>';
}

class ObjectFile {
public:
    // The bytes above 127 in the second line mark the file as binary for tools that might
    // otherwise treat it as text.
    ObjectFile() { out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }
    void object(int id, std::string_view body) {
        // Ids start at 1 and may come in any order, but one left out below the highest would keep
        // offset 0 in the table.
        if (offsets_.size() < std::size_t(id)) offsets_.resize(std::size_t(id));
        offsets_[std::size_t(id - 1)] = out_.size();
        out_ += std::to_string(id);
        out_ += " 0 obj\n";
        out_ += body;
        out_ += "\nendobj\n";
    }
    std::string finish() {
        const std::size_t xref = out_.size();
        // Entry 0 is the head of the list of free objects, hence one entry more than there are
        // offsets.
        out_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
        for (const std::size_t at : offsets_) {
            // An entry takes exactly 20 bytes, with the offset padded to ten digits. Object 1,
            // written first after the 15-byte header, gets 0000000015.
            std::string n = std::to_string(at);
            out_ += std::string(10 - n.size(), '0') + n + " 00000 n \n";
        }
        out_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
                std::to_string(kCatalog) + " 0 R /Info " + std::to_string(kInfo) + " 0 R >>\nstartxref\n" +
                std::to_string(xref) + "\n%%EOF\n";
        // Moves the text out, so finish must be the last call on an ObjectFile.
        return std::move(out_);
    }

private:
    std::string out_;
    std::vector<std::size_t> offsets_;
};

std::string ref(int id) {
    return std::to_string(id) + " 0 R";
}

} // namespace

std::string pdfDocument(const DisplayList& list, std::string_view title) {
    // Whole points, as A4 is usually given (842 x 595).
    const double width = std::round(mmToPoints(list.sheet.width));
    const double height = std::round(mmToPoints(list.sheet.height));
    const PageSpace page(list.sheet, width, height);
    bool usedFaces[kFaces] = {};
    const std::string content = deflated(contentStream(list, page, usedFaces));

    ObjectFile pdf;
    pdf.object(kCatalog, "<< /Type /Catalog /Pages " + ref(kPages) + " >>");
    pdf.object(kPages, "<< /Type /Pages /Kids [" + ref(kPage) + "] /Count 1 >>");
    std::string fonts;
    for (int i = 0; i < kFaces; ++i)
        if (usedFaces[i]) fonts += " /F" + std::to_string(i + 1) + ' ' + ref(kFirstFont + i);
    std::string box;
    number(box, width);
    number(box, height);
    box.pop_back();
    pdf.object(kPage, "<< /Type /Page /Parent " + ref(kPages) + " /MediaBox [0 0 " + box +
                          "] /Resources << /ProcSet [/PDF /Text] /Font <<" + fonts + " >> >> /Contents " +
                          ref(kContents) + " >>");
    // Length counts the compressed bytes, without the line breaks around them.
    pdf.object(kContents, "<< /Length " + std::to_string(content.size()) +
                              " /Filter /FlateDecode >>\nstream\n" + content + "\nendstream");
    pdf.object(kInfo, "<< /Title " + infoText(title) + " /Creator (Sorvane) /Producer (Sorvane) >>");
    // The four fonts are written whether used or not, which keeps the ids 1 to 9 without a gap.
    for (int i = 0; i < kFaces; ++i)
        pdf.object(kFirstFont + i, std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") +
                                       standardFaceName(i) + " /Encoding /WinAnsiEncoding >>");
    return pdf.finish();
}

void writePdf(const Report& report, const std::string& utf8Path) {
    checkTarget(utf8Path);
    writeWholeFile(utf8Path, pdfDocument(buildDisplayList(report), report.exportFileName));
}

} // namespace sorvane::report
