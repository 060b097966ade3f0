/*
 * Turns a laid-out report into PDF, JPEG, XLSX, HTML or spreadsheet XML, prints it, and saves or
 * reopens it as JSON. exportReport() picks the exporter. PDF, JPEG and printing draw through the
 * renderer, HTML places each object by its own coordinates, and the two spreadsheet exports first
 * turn the free placement into rows and columns with layoutGrid(). Each file export builds its
 * bytes in full and hands them to writeSaved(), so a failure while building leaves an existing
 * target as it was. Exporting and printing report failures as ExportError, openReport() as
 * ReportError.
 */
#include "report/Exports.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <map>
#include <optional>
#include <xlsxwriter.h>
#include <zlib.h>

#include "platform/format/NumberFormat.h"
#include "report/Renderer.h"

namespace sorvane::report {

namespace {

// Edges up to this far apart count as the same row or column border in mergeEdges().
constexpr double kEdgeTolerance = 0.5; // mm
// Upper limit for a file that openReport() will load, 16 MiB, checked before the content is read
// into memory.
constexpr qint64 kMaxPreparedReportSize = 16 * 1024 * 1024;

[[noreturn]] void fail(const QString& message) {
    throw ExportError(message.toStdString());
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The target's folder must exist and the target must not be a folder; says why otherwise.
void checkTarget(const QString& path) {
    if (path.trimmed().isEmpty()) fail(QStringLiteral("Nenhum nome de arquivo foi informado."));
    const QFileInfo info(path);
    if (info.isDir())
        fail(QStringLiteral("\"%1\" é uma pasta; escolha um nome de arquivo.").arg(nativePath(path)));
    const QFileInfo dir(info.absolutePath());
    if (!dir.exists() || !dir.isDir())
        fail(QStringLiteral("A pasta \"%1\" não existe.").arg(nativePath(info.absolutePath())));
}

// Picks the message by cause: a full disk first, then missing rights, then the general text with
// the system's detail. An OpenError alone does not prove missing rights, so it is reported as such
// just when the folder is not writable; otherwise it falls through to the general text.
QString writeFailure(const QString& path, QFileDevice::FileError error, const QString& detail) {
    if (error == QFileDevice::ResourceError)
        return QStringLiteral("Não foi possível gravar \"%1\": espaço insuficiente no disco.")
            .arg(nativePath(path));
    if (error == QFileDevice::OpenError || error == QFileDevice::PermissionsError) {
        const QFileInfo dir(QFileInfo(path).absolutePath());
        if (!dir.isWritable() || error == QFileDevice::PermissionsError)
            return QStringLiteral("Sem permissão para gravar em \"%1\".").arg(nativePath(path));
    }
    return QStringLiteral("Não foi possível gravar \"%1\" (%2).").arg(nativePath(path), detail);
}

// Writes bytes to path through a QSaveFile: the target appears only when every byte reached
// the disk. Unbuffered, so a write cut short by a full disk shows on the call itself, and
// written in a loop, so the call after a short one reports the system's reason.
void writeSaved(const QString& path, const QByteArray& bytes) {
    checkTarget(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(writeFailure(path, file.error(), file.errorString()));
    // An empty array skips the loop and gives an empty file. With 100 bytes and a first write of
    // 60, the second call gets the 40 left, and if that returns 0 or less the export fails.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            // The reason is read before cancelWriting(), so that the clean-up cannot change what
            // is reported.
            const auto error = file.error();
            const QString detail = file.errorString();
            file.cancelWriting();
            fail(writeFailure(path, error == QFileDevice::NoError ? QFileDevice::WriteError : error, detail));
        }
        done += n;
    }
    // commit() moves the finished temporary file onto the target. Until then an existing file
    // there is untouched, and the move can still fail, so its result has to be tested too.
    if (!file.commit()) fail(writeFailure(path, file.error(), file.errorString()));
}

// Also used inside attributes in double quotes, which works because toHtmlEscaped() replaces the
// double quote as well as angle brackets and ampersands.
QString xmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString cssColour(const QColor& c) {
    return c.name(QColor::HexRgb);
}

// Builds the CSS list with a substitute font for machines without Arial, and sans-serif last.
// Names are put in single quotes because the list ends up in a style attribute delimited by double
// quotes. The comparison of the whole name keeps Arial Narrow from getting the wider Liberation
// Sans.
QString cssFamilies(const QString& family) {
    QString list = QLatin1Char('\'') + family + QLatin1Char('\'');
    if (family.compare(QLatin1String("Arial Narrow"), Qt::CaseInsensitive) == 0)
        list += QStringLiteral(", 'Liberation Sans Narrow'");
    else if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        list += QStringLiteral(", 'Liberation Sans'");
    return list + QStringLiteral(", sans-serif");
}

QString mm(double v) {
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

// Clusters sorted edges closer than the tolerance into one edge (the first of the cluster).
std::vector<double> mergeEdges(std::vector<double> edges) {
    std::sort(edges.begin(), edges.end());
    std::vector<double> out;
    // The distance is measured from the kept edge and not from the previous one, so a chain cannot
    // grow without limit: 10.0, 10.4 and 10.8 give 10.0 and 10.8.
    for (double e : edges)
        if (out.empty() || e - out.back() > kEdgeTolerance) out.push_back(e);
    return out;
}

// Index of the edge nearest to v; the lower one wins a tie. The list must not be empty, which
// layoutGrid() ensures by starting each list with 0.
int edgeIndex(const std::vector<double>& edges, double v) {
    int best = 0;
    for (int i = 0; i < int(edges.size()); ++i)
        if (std::abs(edges[i] - v) < std::abs(edges[best] - v)) best = i;
    return best;
}

// Only these roles may become numbers in the spreadsheets. Other text that looks like a figure
// stays text.
bool isFigure(const ReportObject& o) {
    return o.role == CellRole::Value || o.role == CellRole::Percent;
}

bool landscape(const Report& r) {
    return r.paperSize.width() > r.paperSize.height();
}

double mmToPoints(double v) {
    return v * 72.0 / 25.4;
}

// One key per distinct look of a cell (font, colours, alignment, number or text), shared by
// the spreadsheet exports' style tables.
QString lookKey(const ReportObject& o, bool number) {
    // The number flag is part of the key because a number style also carries a number format: two
    // cells that look alike need two styles if one holds text. An object without a fill leaves
    // that field empty, which keeps it apart from one with a white fill.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(o.fontFamily)
        .arg(o.fontSize)
        .arg(o.bold)
        .arg(o.italic)
        .arg(cssColour(o.colour), o.fill.isValid() ? cssColour(o.fill) : QString())
        .arg(int(o.alignment))
        .arg(number);
}

} // namespace

// Built on first use and kept for the whole run, so references handed out by exportFormatInfo()
// stay valid. The first entry is also that function's fallback for an unlisted format.
const std::vector<ExportFormatInfo>& exportFormats() {
    static const std::vector<ExportFormatInfo> formats = {
        {ExportFormat::Pdf, "Arquivo PDF...", "Arquivo PDF (*.pdf)", "pdf", true},
        {ExportFormat::Jpeg, "Imagem JPEG...", "Imagem JPEG (*.jpg *.jpeg)", "jpg", true},
        {ExportFormat::Xlsx, "Planilha Excel (XLSX)...", "Planilha Excel (*.xlsx)", "xlsx", true},
        {ExportFormat::Html, "Página HTML...", "Página HTML (*.html *.htm)", "html", false},
        {ExportFormat::Xml, "Planilha XML (Excel 2003)...", "Planilha XML (*.xml)", "xml", false},
    };
    return formats;
}

const ExportFormatInfo& exportFormatInfo(ExportFormat format) {
    for (const ExportFormatInfo& info : exportFormats())
        if (info.format == format) return info;
    return exportFormats().front();
}

// Reads a displayed figure back as a number under the given separators. With a point for thousands
// and a comma for decimals, "1.234,50" becomes "1234,50" and then 1234.5. A text such as "12,5%"
// is refused because of the percent sign, so the callers keep it as text. value is left alone when
// the result is false.
bool figureNumber(const QString& text, const RegionalSettings& settings, double& value) {
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    const QString thousands = QString::fromStdString(settings.thousandSeparator);
    const QString decimal = QString::fromStdString(settings.decimalSeparator);
    if (!thousands.isEmpty() && thousands != decimal) t.remove(thousands);
    // Only plain figures: digits, one decimal separator, a leading minus.
    for (QChar c : t)
        if (!c.isDigit() && c != QLatin1Char('-') && !decimal.contains(c)) return false;
    const auto parsed = parseDecimal(t.toStdString(), settings);
    if (!parsed) return false;
    value = *parsed;
    return true;
}

// Turns freely placed text objects into table cells. The edges of all text objects, merged within
// the tolerance, become column and row borders, and each object then spans the columns and rows
// between its nearest borders. Lines are left out. The cells point into report.objects, so the
// report must outlive the grid and its object list must not change meanwhile.
GridLayout layoutGrid(const Report& report) {
    // Starting with 0 makes the first column and row begin at the origin of the object
    // coordinates, so empty space before the first object is kept.
    std::vector<double> xs{0.0}, ys{0.0};
    for (const ReportObject& o : report.objects) {
        if (o.kind != ObjectKind::Text) continue;
        xs.push_back(o.rect.left());
        xs.push_back(o.rect.right());
        ys.push_back(o.rect.top());
        ys.push_back(o.rect.bottom());
    }
    GridLayout grid;
    grid.columnEdges = mergeEdges(xs);
    grid.rowEdges = mergeEdges(ys);
    std::vector<std::vector<bool>> taken(grid.rows(), std::vector<bool>(grid.columns(), false));
    for (const ReportObject& o : report.objects) {
        if (o.kind != ObjectKind::Text) continue;
        const int c0 = edgeIndex(grid.columnEdges, o.rect.left());
        const int r0 = edgeIndex(grid.rowEdges, o.rect.top());
        // An object narrower than the tolerance can have both sides on the same edge; it still
        // gets one column. The same holds for rows.
        const int c1 = std::max(c0 + 1, edgeIndex(grid.columnEdges, o.rect.right()));
        const int r1 = std::max(r0 + 1, edgeIndex(grid.rowEdges, o.rect.bottom()));
        // An object that starts at the last edge has no column or row to go into. Passing this
        // test also keeps c1 and r1 within the bounds of taken, since no edge index exceeds the
        // column or row count.
        if (c0 >= grid.columns() || r0 >= grid.rows()) continue;
        bool free = true;
        for (int r = r0; r < r1 && free; ++r)
            for (int c = c0; c < c1 && free; ++c)
                free = !taken[r][c];
        if (!free) // overlapping objects: the earlier one keeps the cell
            continue;
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                taken[r][c] = true;
        grid.cells.push_back({&o, r0, c0, r1 - r0, c1 - c0});
    }
    // exportXml() needs this order: it walks the cells once, row by row and from left to right.
    std::sort(grid.cells.begin(), grid.cells.end(), [](const GridCell& a, const GridCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return grid;
}

// ---- PDF, JPEG, printing ----

void exportPdf(const Report& report, const QString& path) {
    checkTarget(path);
    // The page is made in memory first: the PDF writer does not notice a write cut short.
    QByteArray bytes;
    {
        // The inner block ends the painter and the writer before bytes is used, in reverse order
        // of declaration, while the buffer they write to still exists.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kPdfDpi);
        pdf.setTitle(report.exportFileName);
        pdf.setCreator(QStringLiteral("Sorvane"));
        // The paper is A4 whatever paperSize says; the report's size decides just the orientation.
        // The zero margins below make pdf.width() and pdf.height() span the whole sheet.
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(landscape(report) ? QPageLayout::Landscape : QPageLayout::Portrait);
        pdf.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
        const QString failed =
            QStringLiteral("Não foi possível gerar o PDF de \"%1\".").arg(nativePath(path));
        QPainter painter;
        if (!painter.begin(&pdf)) fail(failed);
        renderReport(painter, report, QRectF(0, 0, pdf.width(), pdf.height()));
        if (!painter.end()) fail(failed);
    }
    writeSaved(path, bytes);
}

void exportJpeg(const Report& report, const QString& path) {
    checkTarget(path);
    const QImage image = renderImage(report, kJpegDpi);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        fail(QStringLiteral("Não foi possível gerar a imagem JPEG de \"%1\" (%2).")
                 .arg(nativePath(path), writer.errorString()));
    writeSaved(path, bytes);
}

// Changes the settings of the caller's printer: full page, A4, orientation from the report and no
// margins. Drawing then starts at the paper's corner, and the rectangle passed to the renderer is
// the whole sheet in device pixels.
void printReport(const Report& report, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setDocName(report.exportFileName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(landscape(report) ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer))
        fail(QStringLiteral("Não foi possível iniciar a impressão na impressora \"%1\".")
                 .arg(printer.printerName()));
    renderReport(painter, report, printer.paperRect(QPrinter::DevicePixel));
    if (!painter.end()) fail(QStringLiteral("A impressão não foi concluída."));
}

// ---- HTML ----

void exportHtml(const Report& report, const QString& path) {
    QString html;
    QTextStream out(&html);
    // Object coordinates are relative to the printable area, while the page box covers the whole
    // paper, so the area's left and top are added to each position: with an area starting at 10,
    // an object at 5 is placed at 15.00mm.
    const QRectF area = report.printableArea();
    out << "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>"
        << xmlEscaped(report.exportFileName.isEmpty() ? QStringLiteral("Balancete") : report.exportFileName)
        << "</title>\n<style>\n"
        << "body { margin: 0; background: #ffffff; }\n"
        << ".page { position: relative; width: " << mm(report.paperSize.width())
        << "; height: " << mm(report.paperSize.height()) << "; background: #ffffff; }\n"
        << ".o { position: absolute; box-sizing: border-box; overflow: hidden; white-space: pre; display: "
           "flex; "
           "padding: "
        << mm(kGapY) << " " << mm(kGapX) << "; }\n"
        << ".l { position: absolute; height: 0; }\n"
        << "</style>\n</head>\n<body>\n<div class=\"page\">\n";
    // Written before the objects, so the band lies behind them: positioned elements without a
    // z-index are painted in document order.
    if (report.bandFill.isValid())
        out << "<div class=\"l\" style=\"left: " << mm(area.left() + report.band.left())
            << "; top: " << mm(area.top() + report.band.top()) << "; width: " << mm(report.band.width())
            << "; height: " << mm(report.band.height()) << "; background: " << cssColour(report.bandFill)
            << ";\"></div>\n";
    for (const ReportObject& o : report.objects) {
        const double left = area.left() + o.rect.left();
        const double top = area.top() + o.rect.top();
        if (o.kind == ObjectKind::Line) {
            out << "<div class=\"l\" id=\"" << xmlEscaped(o.name) << "\" style=\"left: " << mm(left)
                << "; top: " << mm(top) << "; width: " << mm(o.rect.width())
                << "; border-top: " << mm(kLineWidth) << " solid " << cssColour(o.colour) << ";\"></div>\n";
            continue;
        }
        // Each text object is a flex box, so justify-content sets the horizontal place of the text
        // and align-items the vertical one. Left and top apply when no other flag is set.
        const QString justify = (o.alignment & Qt::AlignRight)     ? QStringLiteral("flex-end")
                                : (o.alignment & Qt::AlignHCenter) ? QStringLiteral("center")
                                                                   : QStringLiteral("flex-start");
        const QString align = (o.alignment & Qt::AlignVCenter)  ? QStringLiteral("center")
                              : (o.alignment & Qt::AlignBottom) ? QStringLiteral("flex-end")
                                                                : QStringLiteral("flex-start");
        out << "<div class=\"o\" id=\"" << xmlEscaped(o.name) << "\" style=\"left: " << mm(left)
            << "; top: " << mm(top) << "; width: " << mm(o.rect.width())
            << "; height: " << mm(o.rect.height())
            << "; font-family: " << xmlEscaped(cssFamilies(o.fontFamily))
            << "; font-size: " << QString::number(o.fontSize, 'g', 4) << "pt"
            << "; font-weight: " << (o.bold ? "bold" : "normal")
            << "; font-style: " << (o.italic ? "italic" : "normal") << "; color: " << cssColour(o.colour)
            << "; justify-content: " << justify << "; align-items: " << align;
        if (o.fill.isValid()) out << "; background: " << cssColour(o.fill);
        out << ";\"><span>" << xmlEscaped(o.text) << "</span></div>\n";
    }
    out << "</div>\n</body>\n</html>\n";
    // QTextStream holds text back in its own buffer; without the flush the end of the page could
    // be absent from html.
    out.flush();
    const QByteArray bytes = html.toUtf8();
    writeSaved(path, bytes);
}

// ---- spreadsheet XML (2003) ----

void exportXml(const Report& report, const QString& path, const RegionalSettings& settings) {
    // The work runs in two passes over the same grid: the first gives each distinct look a style,
    // because the Styles element comes before the cells that refer to it, and the second writes
    // rows and cells.
    const GridLayout grid = layoutGrid(report);
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeProcessingInstruction(QStringLiteral("mso-application"),
                                   QStringLiteral("progid=\"Excel.Sheet\""));
    const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    const QString x = QStringLiteral("urn:schemas-microsoft-com:office:excel");
    xml.writeNamespace(ss, QStringLiteral("ss"));
    xml.writeNamespace(x, QStringLiteral("x"));
    xml.writeDefaultNamespace(ss);
    xml.writeStartElement(ss, QStringLiteral("Workbook"));

    // One style per distinct look.
    std::map<QString, QString> styleIds;
    std::vector<std::pair<QString, const GridCell*>> styleOrder;
    QHash<const ReportObject*, QString> styleOf;
    for (const GridCell& cell : grid.cells) {
        const ReportObject& o = *cell.object;
        double dummy = 0;
        const bool number = isFigure(o) && figureNumber(o.text, settings, dummy);
        const QString key = lookKey(o, number);
        auto it = styleIds.find(key);
        if (it == styleIds.end()) {
            it = styleIds.emplace(key, QStringLiteral("s%1").arg(styleIds.size() + 1)).first;
            styleOrder.emplace_back(it->second, &cell);
        }
        styleOf.insert(&o, it->second);
    }
    xml.writeStartElement(ss, QStringLiteral("Styles"));
    for (const auto& [id, cell] : styleOrder) {
        const ReportObject& o = *cell->object;
        double dummy = 0;
        // Must repeat the test of the first pass with the same settings, or a style could get a
        // number format that its key does not stand for.
        const bool number = isFigure(o) && figureNumber(o.text, settings, dummy);
        xml.writeStartElement(ss, QStringLiteral("Style"));
        xml.writeAttribute(ss, QStringLiteral("ID"), id);
        xml.writeEmptyElement(ss, QStringLiteral("Alignment"));
        xml.writeAttribute(ss, QStringLiteral("Horizontal"),
                           (o.alignment & Qt::AlignRight)     ? QStringLiteral("Right")
                           : (o.alignment & Qt::AlignHCenter) ? QStringLiteral("Center")
                                                              : QStringLiteral("Left"));
        xml.writeAttribute(ss, QStringLiteral("Vertical"),
                           (o.alignment & Qt::AlignVCenter)  ? QStringLiteral("Center")
                           : (o.alignment & Qt::AlignBottom) ? QStringLiteral("Bottom")
                                                             : QStringLiteral("Top"));
        xml.writeEmptyElement(ss, QStringLiteral("Font"));
        xml.writeAttribute(ss, QStringLiteral("FontName"), o.fontFamily);
        xml.writeAttribute(ss, QStringLiteral("Size"), QString::number(o.fontSize));
        if (o.bold) xml.writeAttribute(ss, QStringLiteral("Bold"), QStringLiteral("1"));
        if (o.italic) xml.writeAttribute(ss, QStringLiteral("Italic"), QStringLiteral("1"));
        xml.writeAttribute(ss, QStringLiteral("Color"), cssColour(o.colour).toUpper());
        if (o.fill.isValid()) {
            xml.writeEmptyElement(ss, QStringLiteral("Interior"));
            xml.writeAttribute(ss, QStringLiteral("Color"), cssColour(o.fill).toUpper());
            xml.writeAttribute(ss, QStringLiteral("Pattern"), QStringLiteral("Solid"));
        }
        if (number) {
            xml.writeEmptyElement(ss, QStringLiteral("NumberFormat"));
            xml.writeAttribute(ss, QStringLiteral("Format"), QStringLiteral("#,##0.00"));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement(); // Styles

    xml.writeStartElement(ss, QStringLiteral("Worksheet"));
    xml.writeAttribute(ss, QStringLiteral("Name"), report.pageName);
    xml.writeStartElement(ss, QStringLiteral("Table"));
    xml.writeAttribute(ss, QStringLiteral("ExpandedColumnCount"), QString::number(grid.columns()));
    xml.writeAttribute(ss, QStringLiteral("ExpandedRowCount"), QString::number(grid.rows()));
    xml.writeAttribute(x, QStringLiteral("FullColumns"), QStringLiteral("1"));
    xml.writeAttribute(x, QStringLiteral("FullRows"), QStringLiteral("1"));
    for (int c = 0; c < grid.columns(); ++c) {
        xml.writeEmptyElement(ss, QStringLiteral("Column"));
        xml.writeAttribute(
            ss, QStringLiteral("Width"),
            QString::number(mmToPoints(grid.columnEdges[c + 1] - grid.columnEdges[c]), 'f', 2));
    }
    // Cursor into the sorted cells. It is not reset per row: each row takes the cells that belong
    // to it and leaves the cursor on the first cell of a later row.
    std::size_t next = 0;
    // Empty rows are written too; rows carry no index here, so leaving one out would move those
    // below it up.
    for (int r = 0; r < grid.rows(); ++r) {
        xml.writeStartElement(ss, QStringLiteral("Row"));
        xml.writeAttribute(ss, QStringLiteral("Height"),
                           QString::number(mmToPoints(grid.rowEdges[r + 1] - grid.rowEdges[r]), 'f', 2));
        int column = 0; // next column written without an index
        for (; next < grid.cells.size() && grid.cells[next].row == r; ++next) {
            const GridCell& cell = grid.cells[next];
            const ReportObject& o = *cell.object;
            xml.writeStartElement(ss, QStringLiteral("Cell"));
            // Index counts from 1 and is needed only after a gap, including one left by a merged
            // cell from above. After a cell at column 0 with a span of 3 the next column is 3; a
            // cell there needs no Index, one at column 5 gets Index 6.
            if (cell.column != column)
                xml.writeAttribute(ss, QStringLiteral("Index"), QString::number(cell.column + 1));
            // MergeAcross and MergeDown count the cells added to the first: a span of 3 is written
            // as 2.
            if (cell.columnSpan > 1)
                xml.writeAttribute(ss, QStringLiteral("MergeAcross"), QString::number(cell.columnSpan - 1));
            if (cell.rowSpan > 1)
                xml.writeAttribute(ss, QStringLiteral("MergeDown"), QString::number(cell.rowSpan - 1));
            xml.writeAttribute(ss, QStringLiteral("StyleID"), styleOf.value(&o));
            double value = 0;
            if (isFigure(o) && figureNumber(o.text, settings, value)) {
                xml.writeStartElement(ss, QStringLiteral("Data"));
                xml.writeAttribute(ss, QStringLiteral("Type"), QStringLiteral("Number"));
                // Written with a decimal point and as many digits as are needed to read back the
                // same value; the style's number format brings back the two decimals.
                xml.writeCharacters(QString::number(value, 'g', QLocale::FloatingPointShortest));
                xml.writeEndElement();
            } else if (!o.text.isEmpty()) {
                xml.writeStartElement(ss, QStringLiteral("Data"));
                xml.writeAttribute(ss, QStringLiteral("Type"), QStringLiteral("String"));
                xml.writeCharacters(o.text);
                xml.writeEndElement();
            }
            xml.writeEndElement(); // Cell
            column = cell.column + cell.columnSpan;
        }
        xml.writeEndElement(); // Row
    }
    xml.writeEndElement(); // Table
    xml.writeStartElement(x, QStringLiteral("WorksheetOptions"));
    xml.writeStartElement(x, QStringLiteral("PageSetup"));
    xml.writeEmptyElement(x, QStringLiteral("Layout"));
    xml.writeAttribute(x, QStringLiteral("Orientation"), QStringLiteral("Landscape"));
    xml.writeEmptyElement(x, QStringLiteral("PageMargins"));
    const double inch = 25.4;
    xml.writeAttribute(x, QStringLiteral("Left"), QString::number(report.margins.left() / inch, 'f', 3));
    xml.writeAttribute(x, QStringLiteral("Right"), QString::number(report.margins.right() / inch, 'f', 3));
    xml.writeAttribute(x, QStringLiteral("Top"), QString::number(report.margins.top() / inch, 'f', 3));
    xml.writeAttribute(x, QStringLiteral("Bottom"), QString::number(report.margins.bottom() / inch, 'f', 3));
    xml.writeEndElement(); // PageSetup
    xml.writeEndElement(); // WorksheetOptions
    xml.writeEndElement(); // Worksheet
    xml.writeEndElement(); // Workbook
    xml.writeEndDocument();
    writeSaved(path, bytes);
}

// ---- XLSX ----

namespace {

// Closes the workbook if exportXlsx() is left by an exception. workbook_close() also frees the
// book, so code that closes it by hand must set book to null, or it would be closed twice.
struct WorkbookCloser {
    lxw_workbook* book = nullptr;
    ~WorkbookCloser() {
        if (book) workbook_close(book);
    }
};

// Reads a little-endian number of up to four bytes, starting from the last byte: 50 4B gives 4B50
// in hexadecimal.
quint32 le(const unsigned char* p, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// A raw deflate stream of exactly size bytes once inflated; empty when it is not one.
std::optional<QByteArray> inflateRaw(const unsigned char* data, quint32 packed, quint32 size) {
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    z_stream z{};
    // Negative window bits tell zlib to expect bare deflate data without its own header and
    // checksum, which is how zip stores it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    z.next_in = const_cast<unsigned char*>(data);
    z.avail_in = packed;
    z.next_out = reinterpret_cast<unsigned char*>(out.data());
    z.avail_out = size;
    const int rc = inflate(&z, Z_FINISH);
    // Z_STREAM_END alone is not enough: a stream that ends early leaves avail_out above zero. One
    // that is too long does not reach its end within the buffer.
    const bool whole = rc == Z_STREAM_END && z.avail_out == 0;
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

// The workbook libxlsxwriter made is whole: a zip archive written to its end whose members
// unpack to their recorded size and checksum, every XML part well formed. libxlsxwriter does
// not check the writes of its own scratch files, so a full disk can leave a part cut off
// inside an otherwise valid archive.
bool completeWorkbook(const QByteArray& bytes) {
    // The end record without a comment is 22 bytes, and it is looked for just there, so an archive
    // with a trailing comment is refused.
    constexpr qsizetype kEnd = 22;
    const auto* base = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype total = bytes.size();
    if (total < kEnd) return false;
    const unsigned char* end = base + total - kEnd;
    if (le(end, 4) != 0x06054b50u) return false;
    const quint32 entries = le(end + 10, 2), dirSize = le(end + 12, 4), dirStart = le(end + 16, 4);
    // The directory must reach exactly to the end record. The sum is taken in 64 bits so that it
    // cannot wrap around.
    if (quint64(dirStart) + dirSize != quint64(total - kEnd) || entries == 0) return false;
    qsizetype at = dirStart;
    for (quint32 i = 0; i < entries; ++i) {
        // The fixed part of a directory entry is 46 bytes; it has to fit before its fields are
        // read, and the variable part is tested once its lengths are known.
        if (at + 46 > total - kEnd) return false;
        const unsigned char* e = base + at;
        if (le(e, 4) != 0x02014b50u) return false;
        const quint32 method = le(e + 10, 2), crc = le(e + 16, 4), packed = le(e + 20, 4),
                      size = le(e + 24, 4), nameLength = le(e + 28, 2),
                      skip = nameLength + le(e + 30, 2) + le(e + 32, 2), local = le(e + 42, 4);
        if (at + 46 + qsizetype(skip) > total - kEnd) return false;
        const QByteArray name(reinterpret_cast<const char*>(e + 46), qsizetype(nameLength));
        at += 46 + skip;
        if (qsizetype(local) + 30 > total) return false;
        const unsigned char* l = base + local;
        if (le(l, 4) != 0x04034b50u) return false;
        // The local header has name and extra lengths of its own, which may differ from those in
        // the directory, so the start of the data is worked out from here. The packed data must
        // then end before the directory begins.
        const qsizetype data = qsizetype(local) + 30 + le(l + 26, 2) + le(l + 28, 2);
        if (data + qsizetype(packed) > qsizetype(dirStart)) return false;
        std::optional<QByteArray> content;
        if (method == 0 && packed == size)
            content = QByteArray(reinterpret_cast<const char*>(base + data), qsizetype(size));
        else if (method == 8)
            content = inflateRaw(base + data, packed, size);
        if (!content) return false;
        if (crc32(0L, reinterpret_cast<const Bytef*>(content->constData()), uInt(content->size())) != crc)
            return false;
        if (name.endsWith(".xml") || name.endsWith(".rels")) {
            // A part cut off before it was packed has a matching size and checksum; parsing it to
            // the end is what reveals the cut.
            QXmlStreamReader xml(*content);
            while (!xml.atEnd())
                xml.readNext();
            if (xml.hasError()) return false;
        }
    }
    return true;
}

lxw_color_t lxwColour(const QColor& c) {
    return lxw_color_t((c.red() << 16) | (c.green() << 8) | c.blue());
}

} // namespace

void exportXlsx(const Report& report, const QString& path, const RegionalSettings& settings) {
    checkTarget(path);
    // libxlsxwriter writes the archive to a private scratch file; it is read back, checked
    // whole and then written to the target like every other export (libxlsxwriter does not
    // notice when the disk cuts its last write short).
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        fail(QStringLiteral(
                 "Não foi possível preparar a planilha: a pasta temporária não está disponível (%1).")
                 .arg(scratch.errorString()));
    const QString tempPath = scratch.filePath(QStringLiteral("book.xlsx"));

    const GridLayout grid = layoutGrid(report);
    const QByteArray tempName = QFile::encodeName(tempPath);
    // Declared after scratch, so on an exception the workbook is closed before its folder is
    // deleted.
    WorkbookCloser closer;
    closer.book = workbook_new(tempName.constData());
    if (!closer.book) fail(writeFailure(path, QFileDevice::OpenError, QStringLiteral("planilha")));
    lxw_workbook* book = closer.book;
    const QByteArray sheetName = report.pageName.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.constData());
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, 9); // A4
    worksheet_set_margins(sheet, report.margins.left() / 25.4, report.margins.right() / 25.4,
                          report.margins.top() / 25.4, report.margins.bottom() / 25.4);
    worksheet_fit_to_pages(sheet, 1, 1);
    worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);

    for (int c = 0; c < grid.columns(); ++c) {
        // Column widths are in characters of the default font, about 7 pixels (96 dpi) each.
        const double px = (grid.columnEdges[c + 1] - grid.columnEdges[c]) / 25.4 * 96.0;
        // A 25.4 mm column is 96 pixels, and (96 - 5) / 7 gives 13 characters, the 5 being cell
        // padding. The floor of 0.1 keeps columns of 5 pixels or less from getting a zero or
        // negative width.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(0.1, (px - 5.0) / 7.0), nullptr);
    }
    for (int r = 0; r < grid.rows(); ++r)
        worksheet_set_row(sheet, lxw_row_t(r), mmToPoints(grid.rowEdges[r + 1] - grid.rowEdges[r]), nullptr);

    std::map<QString, lxw_format*> formats;
    std::vector<QByteArray> keep; // font names outlive the formats' use
    // Returns the format for a look, creating it on first use. The workbook owns the formats, so
    // the pointers in the map are dead after workbook_close().
    const auto formatFor = [&](const ReportObject& o, bool number) {
        const QString key = lookKey(o, number);
        auto it = formats.find(key);
        if (it != formats.end()) return it->second;
        lxw_format* f = workbook_add_format(book);
        keep.push_back(o.fontFamily.toUtf8());
        format_set_font_name(f, keep.back().constData());
        format_set_font_size(f, o.fontSize);
        if (o.bold) format_set_bold(f);
        if (o.italic) format_set_italic(f);
        format_set_font_color(f, lxwColour(o.colour));
        if (o.fill.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxwColour(o.fill));
        }
        format_set_align(f, (o.alignment & Qt::AlignRight)     ? LXW_ALIGN_RIGHT
                            : (o.alignment & Qt::AlignHCenter) ? LXW_ALIGN_CENTER
                                                               : LXW_ALIGN_LEFT);
        format_set_align(f, (o.alignment & Qt::AlignVCenter)  ? LXW_ALIGN_VERTICAL_CENTER
                            : (o.alignment & Qt::AlignBottom) ? LXW_ALIGN_VERTICAL_BOTTOM
                                                              : LXW_ALIGN_VERTICAL_TOP);
        if (number) format_set_num_format(f, "#,##0.00");
        formats.emplace(key, f);
        return f;
    };

    // An error is remembered and the loop goes on, so the workbook is closed before the failure is
    // thrown. std::max keeps a real error because LXW_NO_ERROR is the lowest value.
    lxw_error err = LXW_NO_ERROR;
    for (const GridCell& cell : grid.cells) {
        const ReportObject& o = *cell.object;
        double value = 0;
        const bool number = isFigure(o) && figureNumber(o.text, settings, value);
        lxw_format* f = formatFor(o, number);
        const lxw_row_t r = lxw_row_t(cell.row);
        const lxw_col_t c = lxw_col_t(cell.column);
        const QByteArray text = o.text.toUtf8();
        if (cell.rowSpan > 1 || cell.columnSpan > 1) {
            // worksheet_merge_range() writes text, so a number is written over the first cell
            // afterwards with the same format. The end is inclusive: row 4 with a span of 3 ends
            // at 4 + 3 - 1 = 6. A single cell is not a valid range, which is why it takes the
            // branches below.
            const lxw_error e = worksheet_merge_range(sheet, r, c, lxw_row_t(cell.row + cell.rowSpan - 1),
                                                      lxw_col_t(cell.column + cell.columnSpan - 1),
                                                      number ? "" : text.constData(), f);
            if (e != LXW_NO_ERROR) err = e;
            if (number) worksheet_write_number(sheet, r, c, value, f);
        } else if (number) {
            err = std::max(err, worksheet_write_number(sheet, r, c, value, f));
        } else if (!text.isEmpty()) {
            err = std::max(err, worksheet_write_string(sheet, r, c, text.constData(), f));
        } else {
            err = std::max(err, worksheet_write_blank(sheet, r, c, f));
        }
    }
    // Closing is what writes the file, so its result counts as much as those of the cells. The
    // book is freed even on failure, hence the reset of closer.book right after.
    const lxw_error closed = workbook_close(book);
    closer.book = nullptr;
    if (err != LXW_NO_ERROR || closed != LXW_NO_ERROR)
        fail(QStringLiteral("Não foi possível gravar \"%1\": a planilha não foi gerada (%2).")
                 .arg(nativePath(path),
                      QString::fromUtf8(lxw_strerror(closed != LXW_NO_ERROR ? closed : err))));
    QFile made(tempPath);
    // If the scratch file cannot be opened, bytes stays empty and completeWorkbook() refuses it,
    // so this case needs no message of its own.
    const QByteArray bytes = made.open(QIODevice::ReadOnly) ? made.readAll() : QByteArray();
    if (!completeWorkbook(bytes))
        fail(QStringLiteral("Não foi possível gravar \"%1\": a planilha ficou incompleta (disco cheio?).")
                 .arg(nativePath(path)));
    writeSaved(path, bytes);
}

// ---- our own file ----

void saveReport(const Report& report, const QString& path) {
    const QByteArray bytes = report.toJson();
    writeSaved(path, bytes);
}

// Reads back what saveReport() wrote. The checks here throw ReportError and not ExportError, so a
// caller has to catch the other type. Existence is tested first to give a clearer message than a
// failed open.
Report openReport(const QString& path) {
    QFile file(path);
    if (!file.exists())
        throw ReportError(QStringLiteral("O arquivo \"%1\" não existe.").arg(nativePath(path)).toStdString());
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Não foi possível abrir \"%1\" (%2).")
                              .arg(nativePath(path), file.errorString())
                              .toStdString());
    if (file.size() > kMaxPreparedReportSize)
        throw ReportError(QStringLiteral("O arquivo \"%1\" não é um relatório do Balancete.")
                              .arg(nativePath(path))
                              .toStdString());
    return Report::fromJson(file.readAll());
}

void exportReport(const Report& report, ExportFormat format, const QString& path,
                  const RegionalSettings& settings) {
    // There is no default branch, so a compiler can warn when a new format has no case. The
    // settings go just to the two spreadsheet exports, which turn displayed figures back into
    // numbers.
    switch (format) {
    case ExportFormat::Pdf:
        return exportPdf(report, path);
    case ExportFormat::Jpeg:
        return exportJpeg(report, path);
    case ExportFormat::Xlsx:
        return exportXlsx(report, path, settings);
    case ExportFormat::Html:
        return exportHtml(report, path);
    case ExportFormat::Xml:
        return exportXml(report, path, settings);
    }
}

} // namespace sorvane::report
