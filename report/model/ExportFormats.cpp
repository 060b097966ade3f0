/*
 * Keeps one table of export formats and gives it out whole or one entry at a time. Both functions
 * refer to static data, so their results stay valid for the whole run.
 */
#include "report/model/ExportFormats.h"

namespace sorvane::report {

namespace {

constexpr ExportFormatInfo kFormats[] = {
    {ExportFormat::Pdf, "Arquivo PDF...", "Arquivo PDF (*.pdf)", "pdf", "PDF"},
    {ExportFormat::Jpeg, "Imagem JPEG...", "Imagem JPEG (*.jpg *.jpeg)", "jpg", "JPEG"},
    {ExportFormat::Xlsx, "Planilha Excel (XLSX)...", "Planilha Excel (*.xlsx)", "xlsx", "XLSX"},
    {ExportFormat::Html, "Página HTML...", "Página HTML (*.html *.htm)", "html", "HTML"},
    {ExportFormat::Xml, "Planilha XML (Excel 2003)...", "Planilha XML (*.xml)", "xml", "XML"},
};

} // namespace

std::span<const ExportFormatInfo> exportFormats() {
    return kFormats;
}

const ExportFormatInfo& exportFormatInfo(ExportFormat format) {
    for (const ExportFormatInfo& info : kFormats)
        if (info.format == format) return info;
    // Reached only by a value without a table entry, which gets the PDF row.
    return kFormats[0];
}

} // namespace sorvane::report
